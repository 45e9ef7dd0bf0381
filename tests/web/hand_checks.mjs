// The page in a player's hand, run by web_test.mjs: real touches through the browser's own
// touch input (one finger, two fingers, a pinch, a two-finger scroll), a tap on <N>; a phone
// turned on one page and back, the narrowest screen, the strip with every notice at once; the
// band of readable text on a phone and none on a desktop; the toggles' look; the picture's
// focus ring; no layout shift from the load to the first prompt; and what the live region
// says over a game.
import { join } from "node:path";
import { fingers } from "./harness.mjs";

const jump = (from, to) => `${from}\n${to}\n`;
// The replay question's <N> on the screen: row 23, columns 53 to 55.
const nOfQuestion = [428, 315];
// The rating's row, 22: its cells end at this screen line.
const ratingBottom = 22 * 14;
// The sizes the layout test knows, each turned.
const SIZES = [[320, 480], [360, 640], [390, 844], [768, 1024], [1024, 768], [280, 653]];

export async function handChecks({ browser, origin, holePoint, headlessDump, waitForPicture, prompted, fail, shotsDir }) {
  const errors = [];
  const phone = async (width, height, context) => {
    const touch = context ?? await browser.newContext({ viewport: { width, height }, isMobile: true,
                                                        hasTouch: true, deviceScaleFactor: 2 });
    const page = await touch.newPage();
    page.on("pageerror", (error) => errors.push(String(error)));
    await page.addInitScript(() => localStorage.removeItem("zevra-game-in-progress"));
    await page.goto(origin + "/");
    await prompted(page);
    return { touch, page, cdp: await touch.newCDPSession(page) };
  };
  // A point of the screen (640 x 350) where the picture shows it, in CSS pixels.
  const pictureAt = (page, [x, y]) => page.evaluate(([sx, sy]) => {
    const r = document.getElementById("screen").getBoundingClientRect();
    return [r.left + sx * r.width / 640, r.top + sy * r.height / 350];
  }, [x, y]);
  const disc = async (page, hole) => {
    const [x, y] = holePoint(hole);
    return pictureAt(page, [x + 20.5, y + 20.5]);
  };
  const keyAt = (page, name, selector = `#keypad button[aria-label="${name}"]`) => page.evaluate((s) => {
    const r = document.querySelector(s).getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  }, selector);
  const keysReceived = (page) => page.evaluate(() => window.zevra.kept.keys.length);
  const settled = (page) => page.waitForTimeout(300);

  // ---- Touch. One finger through the touch input types; a second finger, a pinch on the
  // picture or the keypad, and a two-finger scroll type nothing; a tap on <N> ends the game and
  // leaves the notice up until a tap that begins on it.
  {
    const { touch, page, cdp } = await phone(390, 844);
    // The keypad stands behind the pad of holes' Keys key while the game asks for a hole.
    const [ex, ey] = await keyAt(page, "Keys", "#to-keys");
    await fingers(cdp, [[[ex, ey]], []]);
    const [fx, fy] = await keyAt(page, "1");
    await fingers(cdp, [[[fx, fy]], []]);
    await page.keyboard.press("Enter");
    await waitForPicture(headlessDump("1\n", "touched"), "the blank hole typed by a finger", page);
    const before = await keysReceived(page);
    const [ax, ay] = await disc(page, 9), [bx, by] = await disc(page, 10);
    const [kx, ky] = await keyAt(page, "9"), [lx, ly] = await keyAt(page, "0");
    for (const [what, steps] of [
      ["two fingers on the picture", [[[ax, ay], [bx, by]], []]],
      ["a pinch on the picture", [[[ax, ay], [bx, by]], [[ax - 20, ay - 10], [bx + 20, by + 10]],
                                  [[ax - 40, ay - 20], [bx + 40, by + 20]], []]],
      ["a second finger on the picture", [[[ax, ay]], [[ax, ay], [bx, by]], [[ax, ay]], []]],
      ["a two-finger scroll on the picture", [[[ax, ay]], [[ax, ay], [bx, by]],
                                              [[ax, ay - 30], [bx, by - 30]], [[ax, ay - 60], [bx, by - 60]], []]],
      ["a pinch on the keypad", [[[kx, ky], [lx, ly]], [[kx - 10, ky], [lx + 10, ly]], []]],
      ["a second finger on the keypad", [[[kx, ky]], [[kx, ky], [lx, ly]], []]],
      ["a touch the browser cancels on the picture", [[[ax, ay]], "cancel"]],
      ["a touch the browser cancels on the keypad", [[[kx, ky]], "cancel"]],
    ]) {
      await fingers(cdp, steps);
      await settled(page);
      const received = await keysReceived(page);
      if (received !== before) fail(`${what} typed ${received - before} keys`);
      const left = await page.evaluate(() => window.zevra.touchesNow());
      if (left.touching !== 0 || left.waiting !== 0) fail(`after ${what} the page counts ${JSON.stringify(left)}`);
    }
    await waitForPicture(headlessDump("1\n", "touched"), "the board after the multi-finger touches", page);
    // A finger that goes down on 4 and slides to 5 before it lifts chooses nothing; one that
    // stays on 4 chooses 4.
    const [cx, cy] = await disc(page, 4), [dx, dy] = await disc(page, 5);
    await fingers(cdp, [[[cx, cy]], [[(cx + dx) / 2, cy]], [[dx, dy]], []]);
    await settled(page);
    if (await keysReceived(page) !== before) fail(`a finger down on 4 and up on 5 typed ${await keysReceived(page) - before} keys`);
    await fingers(cdp, [[[cx, cy]], [[cx + 2, cy + 1]], []]);
    await page.waitForFunction(() => window.zevra.game.state.step === 3, null, { timeout: 5000 }).catch(() => {});
    const chosen = await page.evaluate(() => window.zevra.game.state.sourceHole);
    if (chosen !== 4) fail(`a finger down on 4 that stayed there chose ${chosen}`);
    await page.keyboard.type("0\n0\n");
    await waitForPicture(headlessDump("1\n{Esc}4\n0\n0\n", "quit-touched"), "the replay question", page);
    await page.evaluate(() => { window.stillHere = true; });
    const [nx, ny] = await pictureAt(page, nOfQuestion);
    await fingers(cdp, [[[nx, ny]], []]);
    await page.waitForSelector("#ended", { state: "visible", timeout: 5000 })
      .catch(() => fail("a tap on <N> never showed the end notice (it started another game?)"));
    await page.waitForTimeout(500);
    const after = await page.evaluate(() => [window.stillHere === true, window.zevra.game.state.step]);
    if (!after[0] || after[1] !== 5) fail(`a tap on <N> left the page ${after[0] ? "there" : "reloaded"} at step ${after[1]}`);
    const box = await page.evaluate(() => {
      const r = document.getElementById("ended").getBoundingClientRect();
      return [r.left + r.width / 2, r.top + r.height / 2];
    });
    await Promise.all([page.waitForEvent("load"), fingers(cdp, [[box], []])]);
    await prompted(page);
    await touch.close();
  }

  // ---- Turning. One page, mid-game, turned and turned back at every size: at scale 1, as
  // wide as the screen, nothing outside it, no label out of its key; the end notice clear of
  // the rating above it.
  const cut = (seen, width, height) => {
    const problems = [];
    if (seen.scale !== 1) problems.push(`scale ${seen.scale}`);
    if (seen.inner[0] !== width || seen.inner[1] !== height) problems.push(`innerWidth x innerHeight ${seen.inner}`);
    if (seen.scrolled[0] > width || seen.scrolled[1] > height) problems.push(`the page scrolls to ${seen.scrolled}`);
    // The band shows exactly where a text cell of the picture is under 9 CSS px.
    const canvas = seen.parts.find((part) => part.name === "screen");
    const small = (canvas.box[2] - canvas.box[0]) / 80 < 9;
    if (seen.band !== small) problems.push(`the band ${seen.band ? "shown" : "hidden"} with a cell ${((canvas.box[2] - canvas.box[0]) / 80).toFixed(2)} px wide`);
    for (const part of seen.parts) {
      const [l, t, r, b] = part.box;
      if (l < -0.5 || t < -0.5 || r > width + 0.5 || b > height + 0.5) problems.push(`${part.name} at ${part.box}`);
      if (part.spills) problems.push(`the label of ${part.name} spills`);
    }
    return problems;
  };
  const look = (page) => page.evaluate(() => {
    const shown = (element) => element.getClientRects().length > 0;
    const box = (element) => { const r = element.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
    return {
      scale: visualViewport.scale, inner: [innerWidth, innerHeight],
      band: getComputedStyle(document.getElementById("band")).display !== "none",
      scrolled: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
      parts: [document.getElementById("screen"), document.getElementById("band"), ...document.querySelectorAll("button")]
        .filter(shown).map((element) => ({
          name: element.id || `key ${element.getAttribute("aria-label")}`, box: box(element),
          spills: element.tagName === "BUTTON" && (element.scrollWidth > element.clientWidth ||
                                                   element.scrollHeight > element.clientHeight),
        })),
    };
  });
  const shots = [];
  for (const [width, height] of SIZES) {
    const { touch, page } = await phone(width, height);
    await page.keyboard.type("1\n4\n");
    await page.waitForFunction(() => window.zevra.game.state.step === 3);
    for (const [i, [w, h]] of [[width, height], [height, width], [width, height]].entries()) {
      await page.setViewportSize({ width: w, height: h });
      await page.waitForFunction(([pw, ph]) => innerWidth === pw && innerHeight === ph &&
        Math.abs(document.getElementById("screen").width - document.getElementById("screen").getBoundingClientRect().width * 2) <= 1,
        [w, h], { timeout: 5000 }).catch(() => {});
      await settled(page);
      const problems = cut(await look(page), w, h);
      if (problems.length > 0) fail(`turned from ${width} x ${height} to ${w} x ${h} (turn ${i}): ${problems.join("; ")}`);
      if (shotsDir && width === 390) {
        const shot = join(shotsDir, `web-turned-${i}-${w}x${h}.png`);
        await page.screenshot({ path: shot });
        shots.push(shot);
      }
    }
    // The end, with a rating: the notice begins below the rating's row.
    await page.keyboard.type("1\n0\nn");
    await page.waitForSelector("#ended", { state: "visible", timeout: 5000 });
    const [notice, rating] = await page.evaluate((bottom) => {
      const canvas = document.getElementById("screen").getBoundingClientRect();
      return [document.getElementById("ended").getBoundingClientRect().top, canvas.top + bottom * canvas.height / 350];
    }, ratingBottom);
    if (notice < rating) fail(`at ${width} x ${height} the end notice begins at ${notice}, over the rating ending at ${rating}`);
    if (shotsDir && width === 280) {
      const shot = join(shotsDir, `web-ended-${width}x${height}.png`);
      await page.screenshot({ path: shot });
      shots.push(shot);
    }
    await touch.close();
  }

  // ---- The strip with every notice it may show at once: every button still on the screen,
  // none over another or over the picture.
  for (const [width, height] of [[390, 844], [280, 653], [844, 390]]) {
    const { touch, page } = await phone(width, height);
    await page.evaluate(() => {
      document.getElementById("update").hidden = false;
      document.getElementById("notice").textContent =
        "The kept copy of the game was damaged (TypeError: Failed to fetch): loaded again from the network.";
      document.getElementById("coach-line").textContent = "Can still be won: 1,234 ways";
    });
    await settled(page);
    const seen = await look(page);
    const problems = cut(seen, width, height);
    const buttons = seen.parts.filter((part) => part.name !== "band");
    const meet = (a, b) => a[0] < b[2] - 0.5 && b[0] < a[2] - 0.5 && a[1] < b[3] - 0.5 && b[1] < a[3] - 0.5;
    for (const [i, part] of buttons.entries())
      for (const other of buttons.slice(i + 1)) if (meet(part.box, other.box)) problems.push(`${part.name} over ${other.name}`);
    if (problems.length > 0) fail(`at ${width} x ${height} with every notice in the strip: ${problems.join("; ")}`);
    if (shotsDir && width === 390) {
      const shot = join(shotsDir, `web-notices-${width}x${height}.png`);
      await page.screenshot({ path: shot });
      shots.push(shot);
    }
    await touch.close();
  }

  // ---- The band: on a phone, under the picture and above the strip, in text of 16 CSS px or
  // more, the question with the line typed and its cursor, the message, and the peg that
  // moves; on a desktop, none.
  {
    const { touch, page } = await phone(390, 844);
    const band = () => page.evaluate(() => {
      const part = (id) => document.getElementById(id);
      const box = (id) => part(id).getBoundingClientRect();
      return { prompt: part("band-prompt").textContent, caret: part("band-prompt").querySelector(".caret")?.textContent ?? null,
               caretAt: part("band-prompt").firstChild?.textContent?.length ?? 0,
               message: part("band-message").textContent, moving: part("band-moving").textContent,
               size: Math.min(...["band-prompt", "band-message", "band-moving"].map((id) => parseFloat(getComputedStyle(part(id)).fontSize))),
               top: box("band").top, bottom: box("band").bottom, pictureBottom: box("screen").bottom,
               stripTop: box("controls").top, shown: getComputedStyle(part("band")).display !== "none" };
    });
    const expect = async (keys, want, what) => {
      if (keys) await page.keyboard.type(keys);
      const got = await page.waitForFunction((w) => {
        const p = document.getElementById("band-prompt"), caret = p.querySelector(".caret");
        const seen = { prompt: p.textContent, caretAt: caret ? p.firstChild.textContent.length : -1,
                       message: document.getElementById("band-message").textContent,
                       moving: document.getElementById("band-moving").textContent };
        return Object.entries(w).every(([k, v]) => seen[k] === v) ? seen : false;
      }, want, { timeout: 5000 }).then(() => null, async () => JSON.stringify(await band()));
      if (got !== null) fail(`the band ${what} is ${got}, not ${JSON.stringify(want)}`);
    };
    await expect("", { prompt: "Enter number of circle to leave blank?  ", caretAt: 39, message: "", moving: "" }, "at the start");
    await expect("1", { prompt: "Enter number of circle to leave blank? 1 ", caretAt: 40 }, "with 1 typed");
    await expect("\n7\n", { message: "No where to jump!" }, "after 7");
    await expect("4\n", { prompt: "Enter # to move to?  ", caretAt: 20, message: "", moving: "Moving the peg in hole 4." }, "at the destination");
    await expect("1\n0\n", { prompt: "Play again <Y> or <N>", caretAt: -1, message: "GIVE IT UP WHILE YOU HAVE YOUR DIGNITY!", moving: "" }, "at the end");
    const seen = await band();
    if (!seen.shown || seen.size < 16) fail(`on a 390 px phone the band is shown ${seen.shown} in ${seen.size} px text`);
    if (seen.top < seen.pictureBottom - 0.5 || seen.bottom > seen.stripTop + 0.5) fail(`the band lies at ${seen.top} to ${seen.bottom}, not between the picture and the strip`);
    await touch.close();
    const desktop = await browser.newContext({ viewport: { width: 1000, height: 800 } });
    const wide = await desktop.newPage();
    await wide.goto(origin + "/");
    await prompted(wide);
    if (await wide.isVisible("#band")) fail("on a desktop the band is shown");
    // The toggles look pressed when pressed, not only to a screen reader.
    const looks = () => wide.evaluate(() => ["coach-toggle", "keypad-toggle"].map((id) => {
      const style = getComputedStyle(document.getElementById(id));
      return `${style.backgroundColor} ${style.color} ${style.borderColor}`;
    }));
    const off = await looks();
    await wide.click("#coach-toggle");
    await wide.click("#keypad-toggle");
    const on = await looks();
    for (const [i, name] of ["Coach", "Keypad"].entries())
      if (on[i] === off[i]) fail(`${name} looks the same pressed and not: ${on[i]}`);
    await wide.click("#coach-toggle");
    await desktop.close();
  }

  // ---- The picture's focus ring, for keyboard users, lies outside the picture: its edges,
  // where the prompts begin, show the same with the ring as without.
  {
    const context = await browser.newContext({ viewport: { width: 1200, height: 800 } });
    const page = await context.newPage();
    await page.addInitScript(() => localStorage.removeItem("zevra-game-in-progress"));
    await page.goto(origin + "/");
    await prompted(page);
    await page.keyboard.type("1\n");
    await waitForPicture(headlessDump("1\n", "ringed"), "the source prompt", page);
    const edges = async () => {
      const r = await page.evaluate(() => {
        const b = document.getElementById("screen").getBoundingClientRect();
        return { x: Math.ceil(b.left), y: Math.ceil(b.top), right: Math.floor(b.right), bottom: Math.floor(b.bottom) };
      });
      const strip = (clip) => page.screenshot({ clip });
      return Buffer.concat([
        await strip({ x: r.x, y: r.y, width: 12, height: r.bottom - r.y }),
        await strip({ x: r.x, y: r.y, width: r.right - r.x, height: 12 }),
        await strip({ x: r.right - 12, y: r.y, width: 12, height: r.bottom - r.y }),
        await strip({ x: r.x, y: r.bottom - 12, width: r.right - r.x, height: 12 })]);
    };
    const plain = await edges();
    await page.keyboard.press("Shift+Tab");
    await page.keyboard.press("Tab");
    if (!(await page.evaluate(() => document.getElementById("screen").matches(":focus-visible"))))
      fail("the picture, reached by Tab, shows no focus ring");
    if (!plain.equals(await edges())) fail("the picture's focus ring is drawn over the picture's edges");
    await context.close();
  }

  // ---- No layout shift from the load to the first prompt, on a desktop and on a phone; nor,
  // on a phone, as the band's words come and go over a turn.
  for (const [width, height, mobile] of [[1000, 800, false], [390, 844, true], [844, 390, true]]) {
    const context = await browser.newContext({ viewport: { width, height }, isMobile: mobile, hasTouch: mobile });
    const page = await context.newPage();
    await page.addInitScript(() => {
      window.shifts = [];
      new PerformanceObserver((list) => window.shifts.push(...list.getEntries().map((entry) => ({
        value: entry.value, sources: (entry.sources || []).map((s) => s.node?.id || s.node?.nodeName || "?") }))))
        .observe({ type: "layout-shift", buffered: true });
    });
    await page.goto(origin + "/");
    await prompted(page);
    await page.waitForTimeout(200);
    const shifts = await page.evaluate(() => window.shifts);
    if (shifts.length !== 0) fail(`at ${width} x ${height} the layout shifted ${shifts.length} times before the first prompt: ${JSON.stringify(shifts)}`);
    if (mobile) {
      await page.keyboard.type("1\n7\n4\n");
      await page.waitForFunction(() => window.zevra.game.state.step === 3);
      await page.waitForTimeout(200);
      const later = await page.evaluate(() => window.shifts);
      if (later.length !== 0) fail(`at ${width} x ${height} the layout shifted during a turn: ${JSON.stringify(later)}`);
    }
    await context.close();
  }

  // ---- What the live region says over a game: no doubled stop, no run of spaces, a question
  // asked again over a typed line not said again, each jump said with the pegs left.
  {
    const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
    const page = await context.newPage();
    await page.addInitScript(() => {
      localStorage.removeItem("zevra-game-in-progress");
      window.said = [];
      addEventListener("DOMContentLoaded", () => new MutationObserver(() => window.said.push(document.getElementById("live").textContent))
        .observe(document.getElementById("live"), { childList: true, characterData: true, subtree: true }));
    });
    await page.goto(origin + "/");
    await prompted(page);
    const sayings = async (keys, until) => {
      const from = await page.evaluate(() => window.said.length);
      await page.keyboard.type(keys);
      await page.waitForFunction(([n, text]) => window.said.slice(n).some((s) => s.includes(text)), [from, until], { timeout: 5000 })
        .catch(async () => fail(`after ${JSON.stringify(keys)} the live region never said "${until}": ${JSON.stringify(await page.evaluate((n) => window.said.slice(n), from))}`));
      return page.evaluate((n) => window.said.slice(n), from);
    };
    await sayings("1\n", "quit?");
    await sayings("4\n", "Enter # to move to?");
    // 3 is no jump from 4: the question comes again, silently, over the 3.
    const before = await page.evaluate(() => window.said.length);
    await page.keyboard.type("3\n");
    await page.waitForFunction(() => window.zevra.game.state.step === 3 && window.zevra.kept.keys.length >= 6);
    await page.waitForTimeout(300);
    const again = await page.evaluate((n) => window.said.slice(n), before);
    if (again.length > 0) fail(`a question asked again is said again: ${JSON.stringify(again)}`);
    const jumped = await sayings("1\n", "The peg in 4 jumped over 2 into 1; 13 pegs left.");
    // The message stands on the destination's row, many cells after the line typed there.
    await sayings("7\n2\n", "No peg to jump!!!");
    await sayings("0\n", "Play again <Y> or <N>");
    const all = await page.evaluate(() => window.said);
    for (const text of all) {
      if (/[.?!:;]\./.test(text)) fail(`the live region said a doubled stop: "${text}"`);
      if (/\s\s/.test(text)) fail(`the live region said a run of spaces: "${text}"`);
    }
    if (!jumped.some((text) => text.startsWith("The peg in 4 jumped over 2 into 1; 13 pegs left. enter number")))
      fail(`the jump was not said before the next question: ${JSON.stringify(jumped)}`);
    await context.close();
  }
  if (errors.length > 0) fail("page errors: " + errors.join("; "));
  console.log("web test: one finger types, two fingers, a pinch and a two-finger scroll type " +
              "nothing; a tap on <N> ends the game; turned mid-game and back at " +
              `${SIZES.map(([w, h]) => `${w} x ${h}`).join(", ")}: scale 1, nothing cut, the end ` +
              "notice below the rating; every notice in the strip at once, every button on the " +
              "screen; the band on a phone, none on a desktop; the toggles look pressed; no " +
              "layout shift before the first prompt; the focus ring off the picture; the live region " +
              "tidy, a jump said" +
              (shots.length > 0 ? "; screenshots: " + shots.join(" ") : ""));
}
