// The page's own behaviour around the game, run by web_test.mjs: what the picture is said to
// show, where the focus goes after the page's controls, a click on the board scrolled up, the
// coach, the full-screen button and the keypad toggle's state, a flood of keys, a storm of
// resize events, and a game that fails to start from a damaged kept copy.
import { execFileSync } from "node:child_process";

const jump = (from, to) => `${from}\n${to}\n`;

export async function pageChecks({ browser, origin, zevraBinary, headlessDump, waitForPicture, prompted, fail }) {
  const errors = [];
  // Each page here starts afresh at every load: none takes up a game another left.
  const open = async (context) => {
    const page = await context.newPage();
    await page.addInitScript(() => localStorage.removeItem("zevra-game-in-progress"));
    page.on("pageerror", (error) => errors.push(String(error)));
    await page.goto(origin + "/");
    await prompted(page);
    return page;
  };
  const desktop = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const label = (page) => page.getAttribute("#screen", "aria-label");
  const focused = (page) => page.evaluate(() => document.activeElement.id);
  // A fresh start: the page keeps a game in progress across reloads, so it is dropped first.
  const restart = async (page) => {
    await page.evaluate(() => localStorage.removeItem("zevra-game-in-progress"));
    await page.reload();
    await prompted(page);
  };

  // What the picture is said to show at each step, as the keys reach it.
  const board = await open(desktop);
  const holes = (from, to, without = []) => Array.from({ length: to - from + 1 }, (_, i) => from + i)
    .filter((hole) => !without.includes(hole)).join(", ");
  for (const [keys, said] of [
    ["", "The Zevra Game"],
    ["1\n", `The Zevra Game. Pegs in holes ${holes(2, 15)}; 1 hole empty.`],
    ["4\n", `The Zevra Game. Pegs in holes ${holes(2, 15)}; 1 hole empty. Moving the peg in hole 4.`],
    ["1\n", `The Zevra Game. Pegs in holes ${holes(1, 15, [2, 4])}; 2 holes empty.`],
    [jump(9, 2), `The Zevra Game. Pegs in holes ${holes(1, 15, [4, 5, 9])}; 3 holes empty.`],
    ["11\n", `The Zevra Game. Pegs in holes ${holes(1, 15, [4, 5, 9])}; 3 holes empty. Moving the peg in hole 11.`],
  ]) {
    await board.keyboard.type(keys);
    await board.waitForFunction((text) => document.getElementById("screen").getAttribute("aria-label") === text,
                                said, { timeout: 5000 })
      .catch(async () => fail(`after ${JSON.stringify(keys)} the picture is "${await label(board)}", not "${said}"`));
  }

  // On a first visit the live region's first words are the blank-hole question; characters
  // typed with Ctrl, Alt or Meta held are the browser's and type nothing.
  const firstVisit = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const fresh = await open(firstVisit);
  const live = await fresh.textContent("#live");
  if (!live.trim().startsWith("Enter number of circle to leave blank?")) fail(`the live region begins "${live}"`);
  for (const chord of ["Control+5", "Alt+5", "Meta+5"]) await fresh.keyboard.press(chord);
  await fresh.keyboard.type("5\n");
  await waitForPicture(headlessDump("5\n", "focus"), "5 typed after Ctrl+5, Alt+5 and Meta+5", fresh);
  await firstVisit.close();

  // The page's controls give the focus back to the game: keys typed next reach it.
  await restart(board);
  for (const control of ["#keypad-toggle", "#keypad-toggle", "#full"]) {
    await board.click(control);
    if (await focused(board) !== "screen") fail(`after ${control} the focus is on "${await focused(board)}"`);
  }
  await board.keyboard.type("5\n");
  await waitForPicture(headlessDump("5\n", "focus"), "keys typed after the page's controls", board);
  await board.keyboard.type("0\n");
  await board.keyboard.press("n");
  await board.waitForSelector("#ended", { state: "visible" });
  await board.click("#again");
  await prompted(board);
  if (await focused(board) !== "screen") fail(`after Play again the focus is on "${await focused(board)}"`);
  await board.keyboard.type("5\n");
  await waitForPicture(headlessDump("5\n", "focus"), "keys typed after Play again", board);

  // After two lines that are no number scroll the board up two text rows, a click on hole 1's
  // disc as shown makes the jump 4 over 2 into 1.
  await restart(board);
  await board.keyboard.type("1\n4\nabc\nxyz\n");
  await waitForPicture(headlessDump("1\n4\nabc\nxyz\n", "scroll"), "the scrolled board", board);
  const box = await board.evaluate(() => {
    const r = document.getElementById("screen").getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  });
  // Hole 1's image stands at (320, 50); its disc's middle is 20 pixels in, two rows of 14 up.
  await board.mouse.click(box[0] + (320 + 20.5) * box[2] / 640, box[1] + (50 + 20.5 - 28) * box[3] / 350);
  await waitForPicture(headlessDump("1\n4\nabc\nxyz\n1\n", "scrolled-jump"),
                       "the jump made by a click on the scrolled disc", board);

  // Every key of the keypad types its own key: a game typed on it alone shows what the same
  // keys typed show.
  await restart(board);
  await board.click("#keypad-toggle");
  // The keypad stands behind the pad of holes' Keys key while the game asks for a hole.
  await board.click("#to-keys");
  const pad = async (...names) => {
    for (const name of names) await board.click(`#keypad button[aria-label="${name}"]`);
  };
  await pad("1", "2", "3", "4", "5", "6", "7", "8", "9", "0", ".", "-", "Backspace", "Clear", "1", "Enter");
  await pad("4", "Enter", "1", "Enter", "0", "Enter", "N");
  await waitForPicture(headlessDump("1234567890.-{Backspace}{Esc}1\n4\n1\n0\nn", "keypad"),
                       "the game typed on the keypad", board);

  // The coach, off at first: turned on, the strip and the live region say what the board can
  // come to (the start's count as --solve gives it), the picture the same; remembered across a
  // reload; turned off, it says nothing.
  await restart(board);
  const coachLine = () => board.textContent("#coach-line");
  if (await coachLine() !== "") fail(`the coach speaks unasked: "${await coachLine()}"`);
  const solved = execFileSync(zevraBinary, ["--solve", "5"], { encoding: "utf8" });
  const ways = solved.match(/empty: ([0-9,]+) ways/)[1];
  await board.click("#coach-toggle");
  if (await focused(board) !== "screen") fail("after Coach the focus is not on the game");
  await board.keyboard.type("5\n");
  // The line names a jump too, the game's own words ("14 over 9 into 5").
  const named = / - [0-9]+ over [0-9]+ into [0-9]+$/.source;
  await board.waitForFunction(([text, jump]) => {
    const line = document.getElementById("coach-line").textContent;
    return line.startsWith(text) && new RegExp(`^${jump}`).test(line.slice(text.length));
  }, [`Can still be won: ${ways} ways`, named], { timeout: 5000 })
    .catch(async () => fail(`the coach at the start says "${await coachLine()}"`));
  const first = await coachLine();
  await board.keyboard.type("14\n5\n");
  await board.waitForFunction(([before, jump]) => {
    const line = document.getElementById("coach-line").textContent;
    return new RegExp(`^Can still be won: [0-9,]+ ways?${jump}`).test(line) && line !== before;
  }, [first, named], { timeout: 5000 })
    .catch(async () => fail(`the coach after a move says "${await coachLine()}"`));
  if (!(await board.textContent("#live")).includes("Can still be won"))
    fail(`the live region says "${await board.textContent("#live")}" with the coach on`);
  await waitForPicture(headlessDump("5\n14\n5\n", "coached"), "the picture with the coach on", board);
  await restart(board);
  if (await board.getAttribute("#coach-toggle", "aria-pressed") !== "true") fail("the coach was not remembered");
  await board.click("#coach-toggle");
  await board.keyboard.type("5\n");
  await waitForPicture(headlessDump("5\n", "focus"), "the prompt with the coach off", board);
  if (await coachLine() !== "") fail(`the coach, off, says "${await coachLine()}"`);

  // The keypad toggle's state follows the keypad, on a desktop (hidden at first) and on a phone
  // (shown at first).
  const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true });
  for (const [page, shownFirst] of [[board, false], [await open(phone), true]]) {
    await page.reload();
    await prompted(page);
    for (const shown of [shownFirst, !shownFirst, shownFirst]) {
      const state = await page.evaluate(() => [document.getElementById("keypad-toggle").getAttribute("aria-pressed"),
                                               // The keypad, or the pad of holes in its place.
                                               ["keypad", "board-pad"].some((id) => getComputedStyle(document.getElementById(id)).display !== "none")]);
      if (state[0] !== String(shown) || state[1] !== shown) fail(`the keypad toggle says ${state[0]} with the keypad shown: ${state[1]}`);
      await page.click("#keypad-toggle");
    }
  }

  // No full-screen button where the browser has no Fullscreen API; the prefixed one will do.
  for (const [hidden, buttons] of [[["requestFullscreen", "webkitRequestFullscreen"], 0], [["requestFullscreen"], 1], [[], 1]]) {
    const page = await desktop.newPage();
    await page.addInitScript((names) => { for (const name of names) delete Element.prototype[name]; }, hidden);
    await page.goto(origin + "/");
    await prompted(page);
    const count = await page.locator("#full").count();
    if (count !== buttons) fail(`without ${hidden.join(" and ") || "nothing"} the page has ${count} full-screen buttons`);
    await page.close();
  }

  // A flood of keys no hand types: the game's type-ahead takes the first 262,144, the page
  // refuses the rest and says so, once; the game goes on reading them, and keys typed once it
  // has room again are taken.
  const flood = await open(desktop);
  const sent = 262144 + 5000;
  const refused = await flood.evaluate((count) => {
    for (let i = 0; i < count; ++i) window.dispatchEvent(new KeyboardEvent("keydown", { key: "-" }));
    return window.zevra.counts.refused;
  }, sent);
  if (refused !== sent - 262144) fail(`of ${sent} keys in a flood the page refused ${refused}`);
  const said = await flood.textContent("#notice");
  if (!said.includes("Too many keys at once")) fail(`after a flood the page says "${said}"`);
  const sleeps = await flood.evaluate(() => window.zevra.sleeps);
  await flood.waitForFunction((before) => window.zevra.sleeps > before + 10, sleeps, { timeout: 20000 })
    .catch(() => fail("the game stopped after a flood"));
  await flood.waitForFunction(() => {
    const before = window.zevra.counts.refused;
    window.dispatchEvent(new KeyboardEvent("keydown", { key: "-" }));
    return window.zevra.counts.refused === before;
  }, null, { polling: 100, timeout: 60000 }).catch(() => fail("keys after a flood were never taken again"));
  await flood.close();

  // A storm of resize events: one layout, at the next display frame, and the picture in place.
  const storm = await open(desktop);
  const layouts = await storm.evaluate(async () => {
    const before = window.zevra.counts.layouts;
    for (let i = 0; i < 200; ++i) window.dispatchEvent(new Event("resize"));
    const during = window.zevra.counts.layouts - before;
    for (let i = 0; i < 3; ++i) await new Promise((frame) => requestAnimationFrame(frame));
    return [during, window.zevra.counts.layouts - before];
  });
  if (layouts[0] !== 0 || layouts[1] !== 1) fail(`200 resize events made ${layouts[0]} layouts at once and ${layouts[1]} in all`);
  await storm.setViewportSize({ width: 800, height: 700 });
  await storm.waitForFunction(() => document.getElementById("screen").width === Math.round(800 * devicePixelRatio));
  await waitForPicture(headlessDump("", "prompt"), "the prompt after the resizes", storm);
  await storm.close();
  await desktop.close();
  await phone.close();
  if (errors.length > 0) fail("page errors: " + errors.join("; "));

  // A damaged kept copy of the game's files: the page drops the kept files, says so, loads them
  // again from the network and plays.
  for (const [file, type, damage] of [["zevra.wasm", "application/wasm", "not a module"],
                                      ["zevra.js", "text/javascript", "this is not ( a script"]]) {
    const visitor = await browser.newContext({ viewport: { width: 1000, height: 800 } });
    const visit = await visitor.newPage();
    await visit.goto(origin + "/");
    await prompted(visit);
    await visit.evaluate(() => navigator.serviceWorker.ready);
    await visit.reload();
    await prompted(visit);
    await visit.evaluate(async ([name, contentType, body]) => {
      for (const key of await caches.keys()) {
        const cache = await caches.open(key);
        await cache.put(name, new Response(body, { headers: { "Content-Type": contentType } }));
      }
    }, [file, type, damage]);
    await visit.reload();
    await visit.waitForFunction(() => window.zevra && window.zevra.firstPromptMs !== undefined &&
                                      document.getElementById("notice").textContent.includes("damaged"),
                                null, { timeout: 20000 })
      .catch(async () => fail(`a damaged ${file} kept: the page says "${await visit.textContent("#notice")}"`));
    await waitForPicture(headlessDump("", "prompt"), `the prompt after a damaged ${file}`, visit);
    await visitor.close();
  }
}
