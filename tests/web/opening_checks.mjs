// The page's opening on a phone, run by web_test.mjs: each opening frame redraws only what
// changed, every picture of it is drawn at a display frame (hidden or resized meanwhile too),
// and what the canvas shows then is what fitting the whole picture shows; the time to
// the blank-hole prompt at a pixel ratio of 3 with the CPU slowed 4 times, beside a pixel
// ratio of 1 at full speed and at the same slowdown, and the opening's longest task, printed
// (never a check).
import { execFileSync } from "node:child_process";
import { dirname, join } from "node:path";

// In the page: how far the canvas is from the screen the game gave it last, fitted whole at
// once by the game with the cursor over it, as channels that differ and the most they differ
// by. A part fitted alone is that part of the whole: any difference is a part drawn wrong (or
// left undrawn). Null while a picture the game gave waits for its display frame.
function defineWholeFit() {
  window.unlikeWholeFit = () => {
    const canvas = document.getElementById("screen"), { picture, game } = window.zevra;
    if (picture.pending()) return null;
    const drawn = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const fitted = Object.assign(document.createElement("canvas"), { width: canvas.width, height: canvas.height });
    const fitting = fitted.getContext("2d");
    game.drawPicture(fitting, game.pictureArea(canvas.width, canvas.height, [0, 0, 640, 350]));
    const { boxes, colour } = picture.cursorDrawn();
    fitting.fillStyle = colour;
    for (const [x, y, w, h] of boxes) fitting.fillRect(x, y, w, h);
    const whole = fitting.getImageData(0, 0, canvas.width, canvas.height).data;
    let differing = 0, most = 0;
    for (let i = 0; i < whole.length; ++i) {
      const difference = Math.abs(whole[i] - drawn[i]);
      if (difference > 0) ++differing;
      most = Math.max(most, difference);
    }
    return { differing, most };
  };
}
const drawnWrong = ({ differing }) => differing > 0;

// The canvas of the page against the game's fit of the headless runner's screen (`dump`) at the
// canvas's size, as tools/fit_picture draws it in the build for this machine, the cursor's
// boxes painted over it as the page says it drew them: the pixels that differ, and the first.
async function unlikeTheFit(page, dump, zevraBinary) {
  const shown = await page.evaluate(() => {
    const canvas = document.getElementById("screen");
    const rgba = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    let text = "";
    for (let i = 0; i < rgba.length; i += 0x8000) text += String.fromCharCode(...rgba.subarray(i, i + 0x8000));
    return { width: canvas.width, height: canvas.height, rgba: btoa(text), cursor: window.zevra.picture.cursorDrawn() };
  });
  const screen = Buffer.alloc(48 + dump.png.indices.length);
  dump.png.palette.forEach((rgb, i) => screen.writeUIntBE(rgb, 3 * i, 3));
  screen.set(dump.png.indices, 48);
  const tool = join(dirname(zevraBinary), "packaging", "fit_picture");
  const fitted = execFileSync(tool, [`${shown.width}x${shown.height}`], { input: screen, maxBuffer: 1 << 28 });
  const rgba = Buffer.from(shown.rgba, "base64");
  const colour = Number.parseInt(shown.cursor.colour.slice(1), 16);
  const cursorAt = (x, y) => shown.cursor.boxes.some(([bx, by, w, h]) => x >= bx && x < bx + w && y >= by && y < by + h);
  let differing = 0, first = null;
  for (let y = 0, i = 0; y < shown.height; ++y) {
    for (let x = 0; x < shown.width; ++x, ++i) {
      const wanted = cursorAt(x, y) ? colour : fitted.readUIntBE(3 * i, 3);
      if (rgba.readUIntBE(4 * i, 3) !== wanted && differing++ === 0) first = `(${x}, ${y})`;
    }
  }
  return { size: `${shown.width}x${shown.height}`, differing, first };
}

export async function openingChecks({ browser, origin, zevraBinary, headlessDump, fail }) {
  const errors = [];
  const prompt = headlessDump("", "opening-prompt");
  const opening = async (deviceScaleFactor, slowdown) => {
    const context = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true,
                                               hasTouch: true, deviceScaleFactor });
    await context.addInitScript(defineWholeFit);
    await context.addInitScript(() => {
      window.longestTask = 0;
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) window.longestTask = Math.max(window.longestTask, entry.duration);
      }).observe({ type: "longtask", buffered: true });
    });
    const page = await context.newPage();
    page.on("pageerror", (error) => errors.push(String(error)));
    const cdp = await context.newCDPSession(page);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: slowdown });
    await page.goto(origin + "/");
    // Waited for from a timer of the page's own, not by Playwright's polling, whose injected
    // script and per-frame checks would be measured with the page, four times over.
    await page.evaluate(() => new Promise((reached) => {
      const look = () => (window.zevra?.firstPromptMs !== undefined ? reached() : setTimeout(look, 50));
      look();
    }));
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
    const result = await page.evaluate(async () => {
      // The prompt's picture is drawn at the display frame after the game showed it.
      await new Promise(requestAnimationFrame);
      const { counts } = window.zevra, canvas = document.getElementById("screen");
      const frames = { pictures: counts.pictures, layouts: counts.layouts, frames: counts.frames,
                       controlsBefore: window.zevra.beforeFirstPicture?.controls,
                       keys: document.querySelectorAll("#keypad button, #board-pad button").length,
                       fitted: counts.fittedPixels, area: canvas.width * canvas.height,
                       unseen: counts.unseen ?? 0 };
      // The canvas as the opening's frames left it.
      const { differing, most } = window.unlikeWholeFit() ?? { differing: -1, most: -1 };
      return { ...frames, differing, most, promptMs: window.zevra.firstPromptMs,
               frameMs: window.zevra.firstFrameMs, pictureMs: window.zevra.firstPictureMs,
               longest: window.longestTask };
    });
    // And what it shows is the headless runner's prompt, fitted as the window fits it.
    result.unlikeFit = await unlikeTheFit(page, prompt, zevraBinary);
    await context.close();
    return result;
  };
  // A first opening compiles the game and fills the caches; both measured ones come after it.
  await opening(1, 1);
  // Beside them, pixel ratio 1 slowed as much: what the slowdown alone costs, apart from the
  // phone's pixels.
  const desktopLike = await opening(1, 1), phone = await opening(3, 4), slowedOnly = await opening(1, 4);
  for (const [what, run] of [["at pixel ratio 1", desktopLike], ["at pixel ratio 3, 4x slower", phone],
                             ["at pixel ratio 1, 4x slower", slowedOnly]]) {
    // The whole picture is fitted at a layout only; every other frame redraws its change.
    if (run.pictures > run.layouts + 1) fail(`${what} the opening fitted the whole picture ${run.pictures} times in ${run.frames} frames`);
    if (run.fitted > run.area * (run.pictures + run.frames / 4))
      fail(`${what} the opening fitted ${run.fitted} pixels in ${run.frames} frames of ${run.area}`);
    // A first visit's first picture comes before the page's controls are made; by the prompt
    // they are there.
    if (run.controlsBefore !== false) fail(`${what} the page's controls were made before its first picture (${run.controlsBefore})`);
    if (run.keys === 0) fail(`${what} the keypad and the pad of holes have no keys at the prompt`);
    // Each picture of the opening is drawn at a display frame of its own.
    if (run.unseen > 0) fail(`${what} ${run.unseen} of the opening's ${run.frames} frames were never drawn`);
    if (run.unlikeFit.differing > 0)
      fail(`${what} the canvas of ${run.unlikeFit.size} differs from the fit of the headless runner's prompt at ${run.unlikeFit.differing} pixels, the first at ${run.unlikeFit.first}`);
    if (run.differing !== 0) fail(`${what} the opening's canvas differs from the whole picture fitted at ${run.differing} channels, by up to ${run.most}`);
  }
  if (errors.length > 0) fail("page errors: " + errors.join("; "));
  await unusualOpenings({ browser, origin, fail });
  const figures = (run) => `${run.promptMs.toFixed(0)} ms (the first frame handed over at ${run.frameMs.toFixed(0)} ms, ` +
    `shown at the display frame of ${run.pictureMs.toFixed(0)} ms, ` +
    `the longest task ${run.longest.toFixed(0)} ms)`;
  console.log(`web test: measured: the blank-hole prompt at 390 x 844 came ${figures(desktopLike)} after ` +
              `the start at pixel ratio 1, ${figures(phone)} at pixel ratio 3 with the CPU 4 times slower: ` +
              `${(phone.promptMs / desktopLike.promptMs).toFixed(2)} times; ${phone.frames} frames, the whole ` +
              `picture fitted ${phone.pictures} times. At pixel ratio 1 with the CPU 4 times slower, ` +
              `${figures(slowedOnly)}: the slowdown alone ${(slowedOnly.promptMs / desktopLike.promptMs).toFixed(2)} ` +
              `times, the phone's pixels under it ${(phone.promptMs / slowedOnly.promptMs).toFixed(2)} times`);
}

// A page hidden from its start, or hidden during the opening, draws no frames: its display
// frames are held back until it shows again, as a browser holds them. The game goes on to the
// prompt all the same. A page told of resizes all through its opening, with nothing to lay
// out anew, still draws every picture of it. And at every display frame of an opening, the
// canvas shows what fitting the whole picture shows.
async function unusualOpenings({ browser, origin, fail }) {
  for (const what of ["hidden from its start", "hidden during the opening", "resized all through the opening",
                      "looked at every display frame"]) {
    const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
    await page.addInitScript(defineWholeFit);
    await page.addInitScript((what) => {
      if (what.startsWith("looked")) {
        // After every frame's callbacks: the page's drawing, if it drew.
        const ask = window.requestAnimationFrame.bind(window);
        window.worstFrame = { differing: 0, most: 0, frame: 0 };
        let looking = false;
        window.framesLooked = 0;
        const look = () => {
          looking = false;
          const seen = window.unlikeWholeFit(), frame = window.zevra.counts.frames;
          if (seen === null) return;
          ++window.framesLooked;
          if (seen.most > window.worstFrame.most || seen.differing > window.worstFrame.differing) window.worstFrame = { ...seen, frame };
        };
        window.requestAnimationFrame = (callback) => ask((time) => {
          callback(time);
          if (!looking && window.zevra?.picture) { looking = true; queueMicrotask(look); }
        });
        return;
      }
      let hidden = what === "hidden from its start";
      const heldBack = [], ask = window.requestAnimationFrame.bind(window);
      Object.defineProperty(Document.prototype, "hidden", { get: () => hidden });
      Object.defineProperty(Document.prototype, "visibilityState", { get: () => (hidden ? "hidden" : "visible") });
      window.requestAnimationFrame = (callback) => ask((time) => (hidden ? heldBack.push(callback) : callback(time)));
      window.hidePage = () => { hidden = true; document.dispatchEvent(new Event("visibilitychange")); };
      if (what.startsWith("resized")) setInterval(() => window.dispatchEvent(new Event("resize")), 5);
    }, what);
    await page.goto(origin + "/");
    if (what === "hidden during the opening") {
      await page.waitForFunction(() => window.zevra?.counts.frames >= 5, null, { polling: 10 });
      await page.evaluate(() => window.hidePage());
    }
    // Polled by a timer: the page's display frames may be held back.
    const reached = await page.waitForFunction(() => window.zevra?.firstPromptMs !== undefined, null,
                                               { polling: 100, timeout: 10000 }).then(() => true, () => false);
    const { frames, unseen } = await page.evaluate(() => window.zevra.counts);
    if (!reached) fail(`a page ${what} stopped its opening after ${frames} frames`);
    if (what.startsWith("resized") && unseen > 0) fail(`a page ${what} never drew ${unseen} of its ${frames} frames`);
    if (what.startsWith("looked")) {
      // And, with the board drawn, whole again at two new sizes, from the parts the game told
      // since the picture it drew whole.
      await page.keyboard.type("1\n");
      await page.waitForFunction(() => window.zevra.game.state.step === 2); // the source hole
      for (const viewport of [{ width: 500, height: 700 }, { width: 900, height: 500 }]) {
        await page.setViewportSize(viewport);
        await page.waitForFunction((w) => window.innerWidth === w && window.zevra.counts.layouts > 1, viewport.width);
        await page.evaluate(() => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn))));
      }
      const { worst, looked, frames: all } = await page.evaluate(() => ({ worst: window.worstFrame, looked: window.framesLooked, frames: window.zevra.counts.frames }));
      if (drawnWrong(worst)) fail(`after frame ${worst.frame} of the page the canvas differs from the whole picture fitted at ${worst.differing} channels, by up to ${worst.most}`);
      if (looked < all / 4) fail(`only ${looked} display frames of the page's ${all} frames were looked at`);
    }
    await page.close();
  }
}

// The page's picture is the game's fit of the headless runner's screen, pixel for pixel, as the
// window shows it: at the prompt at three window sizes and two pixel ratios, laid out anew each
// time, and after moves redrawn in parts.
export async function fitChecks({ browser, origin, zevraBinary, headlessDump, waitForPicture, prompted, fail }) {
  const checked = [];
  const compare = async (page, dump, what) => {
    // The display frame after the one that drew the game's last picture.
    await page.evaluate(() => new Promise((drawn) => requestAnimationFrame(() => requestAnimationFrame(drawn))));
    const seen = await unlikeTheFit(page, dump, zevraBinary);
    if (seen.differing > 0) fail(`${what} the canvas of ${seen.size} differs from the fit of the headless runner's screen at ${seen.differing} pixels, the first at ${seen.first}`);
    checked.push(seen.size);
  };
  const prompt = headlessDump("", "fit-prompt");
  for (const deviceScaleFactor of [1, 2]) {
    const context = await browser.newContext({ viewport: { width: 1000, height: 800 }, deviceScaleFactor });
    const page = await context.newPage();
    await page.goto(origin + "/");
    await prompted(page);
    for (const viewport of [{ width: 1000, height: 800 }, { width: 1920, height: 1080 }, { width: 500, height: 1200 }]) {
      await page.setViewportSize(viewport);
      // The layout is the page's CSS: the canvas is laid out for the viewport once it has the
      // pixels of its new box.
      await page.waitForFunction((w) => {
        const canvas = document.getElementById("screen"), box = canvas.getBoundingClientRect();
        return window.innerWidth === w && window.zevra.counts.layouts > 0 && box.width > 0 &&
          canvas.width === Math.max(1, Math.round(box.width * window.devicePixelRatio));
      }, viewport.width);
      await compare(page, prompt, `at ${viewport.width} x ${viewport.height}, pixel ratio ${deviceScaleFactor},`);
    }
    if (deviceScaleFactor === 1) {
      const moves = "1\n4\n1\n9\n2\n";
      await page.keyboard.type(moves);
      const dump = headlessDump(moves, "fit-moves");
      await waitForPicture(dump, "two jumps", page);
      await compare(page, dump, "after two jumps drawn in parts");
    }
    await context.close();
  }
  console.log(`web test: the canvas is the game's fit of the headless runner's screen, pixel for pixel, at ${checked.join(", ")}`);
}
