// A phone player's first hour, run by web_test.mjs: the pad of holes (one tap for any hole, on
// a key a finger's size, lit while the finger is down, typing what the number and Enter type), a
// finger that slides away or a touch the browser cancels choosing nothing on the pad, the
// picture and the keypad; the band whole on the smallest phones with every notice showing; and
// what a screen reader hears against what the screen shows.
import { join } from "node:path";
import { fingers } from "./harness.mjs";

// The phones of the pad's promise, a large one and the smallest, each at pixel ratios 3 and 2.
const PHONES = [[390, 844, 3], [320, 568, 2], [390, 844, 2], [320, 568, 3]];
const NO_WHERE = "No where to jump!";

async function openPhone(browser, origin, prompted, [width, height, ratio], init = null) {
  const context = await browser.newContext({ viewport: { width, height }, isMobile: true,
                                             hasTouch: true, deviceScaleFactor: ratio });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.addInitScript(() => { try { localStorage.removeItem("zevra-game-in-progress"); } catch { /* refused */ } });
  if (init) await page.addInitScript(init);
  await page.goto(origin + "/");
  await prompted(page);
  return { context, page, errors, cdp: await context.newCDPSession(page) };
}

const box = (page, selector) => page.evaluate((s) => {
  const e = document.querySelector(s);
  if (!e || e.getClientRects().length === 0) return null;
  const r = e.getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height,
           x: r.left + r.width / 2, y: r.top + r.height / 2 };
}, selector);
const holeKey = (hole) => `#board-pad button:nth-child(${hole})`;
const keysReceived = (page) => page.evaluate(() => window.zevra.kept.keys.slice());
// The keys the game received, as a key script.
const script = (keys) => keys.map((key) => ({ 27: "{Esc}", 13: "\n", 8: "{Backspace}" })[key] ?? String.fromCharCode(key)).join("");
// The keys that choose a hole, as typing them would: a fresh line, its number, Enter.
const holeKeys = (hole) => [27, ...String(hole).split("").map((d) => d.charCodeAt(0)), 13];
const atStep = (page, step) => page.waitForFunction((s) => window.zevra.game.state.step === s, step, { timeout: 20000 });

export async function padChecks({ browser, origin, prompted, headlessDump, waitForPicture, fail, shotsDir }) {
  const shots = [];
  for (const phone of PHONES) {
    const where = `${phone[0]} x ${phone[1]} at pixel ratio ${phone[2]}`;
    const { context, page, errors, cdp } = await openPhone(browser, origin, prompted, phone);
    const tap = async (selector) => {
      const b = await box(page, selector);
      if (b === null) fail(`at ${where} ${selector} is not shown`);
      await fingers(cdp, [[[b.x, b.y]], []]);
    };
    // The blank hole, then every hole at the source prompt, each by one tap.
    await tap(holeKey(1));
    await atStep(page, 2);
    const picture = await box(page, "#screen");
    for (let hole = 1; hole <= 15; ++hole) {
      await atStep(page, 2);
      const key = await box(page, holeKey(hole));
      if (key === null || key.width < 44 || key.height < 44) fail(`at ${where} hole ${hole}'s key is ${key && `${key.width} x ${key.height}`}`);
      if (key.left < -0.5 || key.top < -0.5 || key.right > phone[0] + 0.5 || key.bottom > phone[1] + 0.5) fail(`at ${where} hole ${hole}'s key leaves the screen: ${JSON.stringify(key)}`);
      if (key.left < picture.right && picture.left < key.right && key.top < picture.bottom && picture.top < key.bottom) fail(`at ${where} hole ${hole}'s key covers the picture`);
      const before = await keysReceived(page);
      const pauses = await page.evaluate(() => window.zevra.counts.pauses.length);
      // Lit while the finger is down, and only then.
      await fingers(cdp, [[[key.x, key.y]]]);
      const lit = await page.evaluate((s) => document.querySelector(s).classList.contains("touched"), holeKey(hole));
      await fingers(cdp, [[[key.x + 3, key.y - 2]], []]);
      if (!lit) fail(`at ${where} hole ${hole}'s key is not lit while the finger is on it`);
      const want = holeKeys(hole);
      await page.waitForFunction((n) => window.zevra.kept.keys.length >= n, before.length + want.length, { timeout: 10000 })
        .catch(() => fail(`at ${where} a tap on hole ${hole} typed nothing`));
      const typed = (await keysReceived(page)).slice(before.length, before.length + want.length);
      if (JSON.stringify(typed) !== JSON.stringify(want)) fail(`at ${where} a tap on hole ${hole} typed ${JSON.stringify(typed)}`);
      const unlit = await page.evaluate((s) => document.querySelector(s).classList.contains("touched"), holeKey(hole));
      if (unlit) fail(`at ${where} hole ${hole}'s key stays lit after the finger lifted`);
      // The destination prompt, or the message's pause over and the source asked again.
      await page.waitForFunction((n) => window.zevra.game.state.step === 3 || window.zevra.counts.pauses.length > n,
                                 pauses, { timeout: 20000 });
      const { step, sourceHole } = await page.evaluate(() => window.zevra.game.state);
      if (step === 3) {
        if (sourceHole !== hole) fail(`at ${where} a tap on hole ${hole} chose ${sourceHole}`);
        await page.keyboard.type("0\n");
      }
    }
    // The game so chosen is the one typed: the same picture as the headless runner's.
    await atStep(page, 2);
    await waitForPicture(headlessDump(script(await keysReceived(page)), `pad-${phone[0]}`), `at ${where} the holes chosen by taps`, page);

    // A finger that slides off the key it went down on, or that the browser takes back,
    // chooses nothing: on the pad, on the picture, on the keypad.
    const band = await box(page, "#band");
    const nothing = async (what, steps) => {
      const before = (await keysReceived(page)).length;
      await fingers(cdp, steps);
      // A press is typed in the task of the lift, and the game takes it in the same task: two
      // display frames later, whatever it typed is in.
      await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
      const after = (await keysReceived(page)).length;
      if (after !== before) fail(`at ${where} ${what} typed ${after - before} keys`);
      const left = await page.evaluate(() => window.zevra.touchesNow());
      if (left.touching !== 0 || left.waiting !== 0) fail(`at ${where} after ${what} the page counts ${JSON.stringify(left)}`);
      const lit = await page.evaluate(() => document.querySelectorAll(".touched").length);
      if (lit !== 0) fail(`at ${where} after ${what} ${lit} keys stay lit`);
    };
    const four = await box(page, holeKey(4)), five = await box(page, holeKey(5));
    const disc = (hole) => page.evaluate((h) => {
      let row = 1;
      while (row * (row + 1) / 2 < h) ++row;
      const k = h - row * (row - 1) / 2, r = document.getElementById("screen").getBoundingClientRect();
      return [r.left + (345 - 25 * row + 50 * (k - 1) + 20.5) * r.width / 640, r.top + (15 + 35 * row + 20.5) * r.height / 350];
    }, hole);
    const [d5x, d5y] = await disc(5), [d4x, d4y] = await disc(4);
    await nothing("a finger slid from hole 4's key onto the band", [[[four.x, four.y]], [[four.x, (four.y + band.y) / 2]], [[four.x, band.y]], []]);
    await nothing("a finger slid from hole 4's key onto hole 5's", [[[four.x, four.y]], [[five.x, five.y]], []]);
    await nothing("a touch the browser cancels on hole 4's key", [[[four.x, four.y]], "cancel"]);
    // A system gesture may only say touchcancel, and then the finger's lift still comes.
    const takenBack = async (what, [x, y]) => {
      await fingers(cdp, [[[x, y]]]);
      await page.evaluate(() => window.dispatchEvent(new TouchEvent("touchcancel")));
      await nothing(what, [[]]);
    };
    await takenBack("a touch a system gesture takes back on hole 4's key", [four.x, four.y]);
    await nothing("a finger slid from hole 5's disc onto the band", [[[d5x, d5y]], [[d5x, band.y]], []]);
    await nothing("a finger slid from hole 4's disc onto hole 5's", [[[d4x, d4y]], [[(d4x + d5x) / 2, d4y]], [[d5x, d5y]], []]);
    await takenBack("a touch a system gesture takes back on hole 4's disc", [d4x, d4y]);
    await tap("#to-keys");
    await page.waitForFunction(() => document.documentElement.dataset.panel === "keys");
    const one = await box(page, '#keypad button[aria-label="1"]');
    await nothing("a finger slid from the keypad's 1 onto the band", [[[one.x, one.y]], [[one.x, band.y]], []]);
    await nothing("a touch the browser cancels on the keypad's 1", [[[one.x, one.y]], "cancel"]);
    await takenBack("a touch a system gesture takes back on the keypad's 1", [one.x, one.y]);
    // The keypad's Holes key brings the pad back.
    await tap("#to-holes");
    await page.waitForFunction(() => document.documentElement.dataset.panel === "holes", null, { timeout: 5000 })
      .catch(() => fail(`at ${where} the keypad's Holes key did not bring the pad back`));
    if (shotsDir) {
      const shot = join(shotsDir, `web-pad-${phone[0]}x${phone[1]}-${phone[2]}.png`);
      await page.screenshot({ path: shot });
      shots.push(shot);
    }
    if (errors.length > 0) fail(`at ${where} page errors: ${errors.join("; ")}`);
    await context.close();
  }
  console.log(`web test: at ${PHONES.map(([w, h, r]) => `${w} x ${h} (ratio ${r})`).join(" and ")} one tap on a ` +
              "key of 44 x 44 or more chooses each hole as typing it does, lit while down; a slide away " +
              "or a cancelled touch on the pad, the picture or the keypad chooses nothing" +
              (shots.length > 0 ? "; screenshots: " + shots.join(" ") : ""));
}

// The band's words, each line as laid out: whole when every line lies in the band, on the
// screen and uncovered, in text of 16 px or more.
const bandSeen = (page) => page.evaluate(() => {
  const band = document.getElementById("band"), b = band.getBoundingClientRect();
  const lines = [], cut = [];
  for (const p of band.querySelectorAll("p")) {
    if (p.textContent === "") continue;
    const range = document.createRange();
    range.selectNodeContents(p);
    for (const r of range.getClientRects()) {
      if (r.width === 0) continue;
      lines.push(p.id);
      const x = r.left + Math.min(r.width / 2, 8), y = r.top + r.height / 2;
      const inside = r.top >= b.top - 0.5 && r.bottom <= b.bottom + 0.5 && r.bottom <= innerHeight + 0.5 && r.top >= -0.5;
      const on = document.elementFromPoint(x, y);
      if (!inside || !on || !band.contains(on)) cut.push(`${p.id} "${p.textContent}" at ${r.top}..${r.bottom} (band ${b.top}..${b.bottom}, over it ${on?.id || on?.tagName})`);
    }
  }
  const size = Math.min(...[...band.querySelectorAll("p")].map((p) => parseFloat(getComputedStyle(p).fontSize)));
  return { prompt: document.getElementById("band-prompt").textContent,
           message: document.getElementById("band-message").textContent,
           moving: document.getElementById("band-moving").textContent, lines, cut, size };
});

export async function bandChecks({ browser, origin, prompted, fail, shotsDir }) {
  const shots = [];
  // Storage refused: the strip stands with its notice; the coach on: its line too.
  const refused = () => Object.defineProperty(window, "localStorage", { get() { throw new DOMException("refused", "SecurityError"); } });
  for (const phone of [[320, 568, 2], [320, 480, 2], [568, 320, 2]]) {
    const where = `${phone[0]} x ${phone[1]} with storage refused and the coach on`;
    const { context, page, errors } = await openPhone(browser, origin, prompted, phone, refused);
    await page.evaluate(() => document.getElementById("coach-toggle").click());
    const whole = async (keys, want, what) => {
      await page.keyboard.type(keys);
      const ok = await page.waitForFunction((w) => Object.entries(w).every(([k, v]) =>
        document.getElementById(`band-${k}`).textContent === v) && document.getElementById("coach-line").textContent !== "",
      want, { timeout: 20000 }).then(() => true, () => false);
      const seen = await bandSeen(page);
      if (!ok) fail(`at ${where} ${what} the band says ${JSON.stringify(seen)}, not ${JSON.stringify(want)}`);
      if (seen.cut.length > 0) fail(`at ${where} ${what} the band is cut: ${seen.cut.join("; ")}`);
      if (seen.size < 16) fail(`at ${where} ${what} the band's text is ${seen.size} px`);
      const notice = await page.evaluate(() => [document.getElementById("notice").textContent, document.getElementById("coach-line").textContent]);
      if (!notice[0].includes("cannot be kept") || notice[1] === "") fail(`at ${where} ${what} the strip shows ${JSON.stringify(notice)}`);
      return seen;
    };
    await whole("1\n7\n", { prompt: "enter number of block to move from. 0 to quit?  ", message: NO_WHERE }, "after 7");
    await whole("4\n", { prompt: "Enter # to move to?  ", moving: "Moving the peg in hole 4." }, "at the destination");
    await whole("1\n0\n", { prompt: "Play again <Y> or <N>", message: "GIVE IT UP WHILE YOU HAVE YOUR DIGNITY!" }, "at the end");
    if (shotsDir && phone[1] !== 480) {
      const shot = join(shotsDir, `web-band-${phone[0]}x${phone[1]}.png`);
      await page.screenshot({ path: shot });
      shots.push(shot);
    }
    if (errors.length > 0) fail(`at ${where} page errors: ${errors.join("; ")}`);
    await context.close();
  }
  // A kept game brought back by a reload: the band says at once where it stands (the game
  // replays it and tells its lines before the page's controls are made).
  {
    const context = await browser.newContext({ viewport: { width: 320, height: 568 }, isMobile: true,
                                               hasTouch: true, deviceScaleFactor: 2 });
    const page = await context.newPage();
    await page.goto(origin + "/");
    await prompted(page);
    await page.keyboard.type("1\n4\n");
    const want = { prompt: "Enter # to move to?  ", moving: "Moving the peg in hole 4." };
    const says = (w) => Object.entries(w).every(([k, v]) => document.getElementById(`band-${k}`).textContent === v);
    await page.waitForFunction(says, want);
    await page.reload();
    await prompted(page);
    const ok = await page.waitForFunction(says, want, { timeout: 10000 }).then(() => true, () => false);
    if (!ok) fail(`after a reload of a kept game the band says ${JSON.stringify(await bandSeen(page))}, not ${JSON.stringify(want)}`);
    await context.close();
  }
  console.log("web test: at 320 x 568, 320 x 480 and 568 x 320, with storage refused and the coach " +
              "on, the band keeps whole the source prompt, \"No where to jump!\", the moving peg and " +
              "the rating in text of 16 px or more, and after a reload of a kept game at once" +
              (shots.length > 0 ? "; screenshots: " + shots.join(" ") : ""));
}

export async function hearingChecks({ browser, origin, prompted, fail }) {
  // What the live region says, one text after another, and the picture's text alternative.
  const listen = () => {
    window.said = [];
    addEventListener("DOMContentLoaded", () => new MutationObserver(() => window.said.push(document.getElementById("live").textContent))
      .observe(document.getElementById("live"), { childList: true, characterData: true, subtree: true }));
  };
  const { context, page, cdp } = await openPhone(browser, origin, prompted, [390, 844, 2], listen);
  const settle = (count) => page.waitForFunction((n) => window.zevra.kept.keys.length >= n &&
    window.zevra.game.state.step === 3 && window.zevra.sleepingFor !== null, count, { timeout: 20000 });
  // Texts as a screen reader hears them: a change of the region's text is heard, the same text
  // set again is not.
  const heard = () => page.evaluate(() => window.said.filter((text, i) => text !== "" && text !== window.said[i - 1]));

  // A source without a peg that the game still asks a destination for.
  await page.keyboard.type("1\n4\n1\n11\n4\n7\n");
  await settle(12);
  const [moving, label] = await page.evaluate(() => [document.getElementById("band-moving").textContent,
                                                    document.getElementById("screen").getAttribute("aria-label")]);
  const fromEmpty = "Moving from hole 7, which holds no peg.";
  if (moving !== fromEmpty) fail(`from the empty hole 7 the band says "${moving}"`);
  if (!label.includes(fromEmpty) || label.includes("Moving the peg")) fail(`from the empty hole 7 the picture is described as "${label}"`);
  // Three lines that are no number: three "Redo from start" on the screen, three heard.
  const before = (await heard()).length;
  await page.keyboard.type("abc\nabc\nabc\n");
  await settle(24);
  await page.waitForFunction(() => window.zevra.game.screenText().split("Redo from start").length === 4, null, { timeout: 20000 })
    .catch(() => {});
  // Each time the message and the question asked again, and nothing else: the lines a scroll
  // moved up were said before.
  const redone = (await heard()).slice(before).map((text) => text.trim());
  const redo = redone.filter((text) => text === "Redo from start. Enter # to move to?").length;
  const shown = (await page.evaluate(() => window.zevra.game.screenText())).split("Redo from start").length - 1;
  if (redo !== 3 || shown !== 3 || redone.length !== 3) fail(`three lines that are no number: the screen shows "Redo from start" ${shown} times, a screen reader hears it ${redo} times: ${JSON.stringify((await heard()).slice(before))}`);
  // The end by a tap on <N>: the notice's button has the focus and no ring.
  await page.keyboard.type("0\n0\n");
  await page.waitForFunction(() => window.zevra.game.state.step === 4, null, { timeout: 20000 });
  const n = await page.evaluate(() => { const r = document.getElementById("screen").getBoundingClientRect();
    return [r.left + 428 * r.width / 640, r.top + 315 * r.height / 350]; });
  await fingers(cdp, [[n], []]);
  await page.waitForSelector("#ended", { state: "visible", timeout: 5000 });
  const ring = await page.evaluate(() => {
    const again = document.getElementById("again"), style = getComputedStyle(again);
    return { focused: document.activeElement === again, visible: again.matches(":focus-visible"), outline: style.outlineStyle };
  });
  if (!ring.focused || ring.visible || ring.outline !== "none") fail(`after a tap on <N> Play again shows ${JSON.stringify(ring)}`);
  await context.close();

  // A game won: "1 peg left", never "1 pegs".
  {
    const { context: won, page: winning } = await openPhone(browser, origin, prompted, [390, 844, 2], listen);
    const jumps = [[4, 1], [9, 2], [11, 4], [12, 5], [2, 7], [3, 8], [10, 3], [1, 6], [7, 9], [14, 12], [6, 13], [12, 14], [15, 13]];
    await winning.keyboard.type("1\n" + jumps.map(([a, b]) => `${a}\n${b}\n`).join(""));
    await winning.waitForFunction(() => window.zevra.game.state.step === 4, null, { timeout: 20000 });
    const all = await winning.evaluate(() => window.said.join(" | "));
    if (!all.includes("1 peg left.") || /\b1 pegs\b|\b1 holes\b/.test(all)) fail(`over a game won the live region says: ${all}`);
    await won.close();
  }

  // Forced colours: the pressed toggle unlike the one not pressed, the band's cursor unlike the
  // band; voice names: every button's visible label is part of its name, on every phone.
  for (const [width, height] of [[320, 568], [390, 844], [844, 390]]) {
    const { context: looked, page: p } = await openPhone(browser, origin, prompted, [width, height, 2]);
    const names = await p.evaluate(() => [...document.querySelectorAll("button")].filter((b) => b.getClientRects().length > 0)
      .map((b) => [b.innerText.trim().toLowerCase(), (b.getAttribute("aria-label") ?? b.textContent).trim().toLowerCase()])
      .filter(([shown, name]) => !name.includes(shown)));
    if (names.length > 0) fail(`at ${width} x ${height} buttons whose label is not in their name: ${JSON.stringify(names)}`);
    await p.emulateMedia({ forcedColors: "active" });
    const looks = await p.evaluate(() => {
      const look = (e) => { const s = getComputedStyle(e); return `${s.backgroundColor} ${s.color} ${s.borderTopColor}`; };
      const caret = document.querySelector("#band .caret");
      return { pressed: look(document.getElementById("keypad-toggle")), plain: look(document.getElementById("coach-toggle")),
               caret: caret && getComputedStyle(caret).backgroundColor,
               // What shows behind the band: its own colour or the first one under it.
               band: (() => {
                 for (let e = document.getElementById("band"); e; e = e.parentElement) {
                   const colour = getComputedStyle(e).backgroundColor;
                   if (!/^rgba\(.*, 0\)$/.test(colour)) return colour;
                 }
                 return "rgba(0, 0, 0, 0)";
               })(),
               text: getComputedStyle(document.getElementById("band-prompt")).color };
    });
    if (looks.pressed === looks.plain) fail(`at ${width} x ${height} in forced colours the pressed Keypad looks as the Coach not pressed: ${looks.pressed}`);
    if (looks.caret === null || looks.caret === looks.band || /^rgba\(.*, 0\)$/.test(looks.caret)) fail(`at ${width} x ${height} in forced colours the band's cursor is ${looks.caret} on ${looks.band}`);
    await looked.close();
  }
  console.log("web test: a destination asked from an empty hole said as such, three \"Redo from start\" " +
              "heard three times, \"1 peg left\", no focus ring after a tap on <N>, forced colours keep " +
              "the pressed toggle and the band's cursor, every button's label part of its name");
}
