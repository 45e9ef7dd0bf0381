// The page's opening on a phone, run by web_test.mjs: each opening frame redraws only what
// changed, every picture of it is drawn at a display frame (hidden or resized meanwhile too),
// and what the canvas shows then is what fitting the whole picture shows; the time to
// the blank-hole prompt at a pixel ratio of 3 with the CPU slowed 4 times, beside a pixel
// ratio of 1 at full speed and at the same slowdown, and the opening's longest task, printed
// (never a check).
import { execFileSync } from "node:child_process";
import { dirname, join } from "node:path";

// In the page: how far the canvas is from the screen it was drawn from (the picture's own
// copy), enlarged and fitted whole at once with the cursor over it, as channels that differ
// and the most they differ by. The smoothing of a part fitted through a clip may round a
// channel the other way at a fraction of a pixel's edge (by 1, in a few channels); anything
// more is a part drawn wrong.
function defineWholeFit() {
  const sized = (width, height) => Object.assign(document.createElement("canvas"), { width, height });
  window.unlikeWholeFit = () => {
    const canvas = document.getElementById("screen"), { picture } = window.zevra;
    const drawn = canvas.getContext("2d").getImageData(0, 0, canvas.width, canvas.height).data;
    const [px, py] = picture.enlargement();
    const native = sized(640, 350), prescaled = sized(640 * px, 350 * py), fitted = sized(canvas.width, canvas.height);
    native.getContext("2d").putImageData(new ImageData(picture.screenDrawn(), 640, 350), 0, 0);
    const enlarging = prescaled.getContext("2d");
    enlarging.imageSmoothingEnabled = false;
    enlarging.drawImage(native, 0, 0, prescaled.width, prescaled.height);
    const fitting = fitted.getContext("2d");
    fitting.imageSmoothingEnabled = true;
    fitting.imageSmoothingQuality = "high";
    fitting.drawImage(prescaled, 0, 0, fitted.width, fitted.height);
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
const drawnWrong = ({ differing, most }) => most > 1 || differing > 64;

export async function openingChecks({ browser, origin, fail }) {
  const errors = [];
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
                       fitted: counts.fittedPixels, area: canvas.width * canvas.height,
                       unseen: counts.unseen ?? 0 };
      // The canvas as the opening's frames left it.
      const { differing, most } = window.unlikeWholeFit();
      // And the screen it was drawn from is the game's.
      const screen = window.zevra.screen(), from = window.zevra.picture.screenDrawn();
      let unlike = 0;
      for (let i = 0; i < screen.indices.length; ++i) {
        const rgb = screen.palette[screen.indices[i]];
        if (from[4 * i] !== rgb >> 16 || from[4 * i + 1] !== ((rgb >> 8) & 255) || from[4 * i + 2] !== (rgb & 255)) ++unlike;
      }
      return { ...frames, differing, most, unlike, promptMs: window.zevra.firstPromptMs,
               frameMs: window.zevra.firstFrameMs, pictureMs: window.zevra.firstPictureMs,
               longest: window.longestTask };
    });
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
    // Each picture of the opening is drawn at a display frame of its own.
    if (run.unseen > 0) fail(`${what} ${run.unseen} of the opening's ${run.frames} frames were never drawn`);
    if (run.unlike > 0) fail(`${what} the picture was drawn from a screen unlike the game's at ${run.unlike} pixels`);
    if (drawnWrong(run)) fail(`${what} the opening's canvas differs from the whole picture fitted at ${run.differing} channels, by up to ${run.most}`);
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
        const look = () => {
          looking = false;
          const seen = window.unlikeWholeFit(), frame = window.zevra.counts.frames;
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
      const worst = await page.evaluate(() => window.worstFrame);
      if (drawnWrong(worst)) fail(`after frame ${worst.frame} of the page the canvas differs from the whole picture fitted at ${worst.differing} channels, by up to ${worst.most}`);
    }
    await page.close();
  }
}

// The page's enlargement is the game's: the bridge's reading of the game's answer for a few
// canvas sizes, and the picture's own after a layout, held to the game's prescaleFor as the
// build for this machine prints it (packaging/prescale_for).
export async function prescaleChecks({ browser, origin, zevraBinary, prompted, fail }) {
  const sizes = ["640x350", "641x351", "1280x960", "1440x1080", "100x50", "1170x877", "3840x2160",
                 "7680x4320", "32000x700", "700x32000"];
  const tool = join(dirname(zevraBinary), "packaging", "prescale_for");
  const game = (list) => new Map(execFileSync(tool, list).toString().trim().split("\n").map((line) => {
    const [width, height, x, y] = line.split(" ").map(Number);
    return [`${width}x${height}`, [x, y]];
  }));
  const expected = game(sizes);
  const page = await browser.newPage({ viewport: { width: 1000, height: 800 } });
  await page.goto(origin + "/");
  await prompted(page);
  const read = await page.evaluate((list) => list.map((size) => {
    const [width, height] = size.split("x").map(Number);
    return [size, window.zevra.game.prescale(width, height)];
  }), sizes);
  for (const [size, factor] of read)
    if (JSON.stringify(factor) !== JSON.stringify(expected.get(size)))
      fail(`for a canvas of ${size} the page enlarges by ${factor}, the game by ${expected.get(size)}`);
  const drawn = [];
  for (const viewport of [{ width: 1000, height: 800 }, { width: 1920, height: 1080 }, { width: 500, height: 1200 }]) {
    await page.setViewportSize(viewport);
    // The layout is the page's CSS: the canvas is laid out for the viewport once it has the
    // pixels of its new box.
    await page.waitForFunction((w) => {
      const canvas = document.getElementById("screen"), box = canvas.getBoundingClientRect();
      return window.innerWidth === w && window.zevra.counts.layouts > 0 && box.width > 0 &&
        canvas.width === Math.max(1, Math.round(box.width * window.devicePixelRatio));
    }, viewport.width);
    await page.waitForTimeout(200);
    drawn.push(await page.evaluate(() => {
      const canvas = document.getElementById("screen");
      return [`${canvas.width}x${canvas.height}`, window.zevra.picture.enlargement()];
    }));
  }
  const drawnExpected = game(drawn.map(([size]) => size));
  for (const [size, factor] of drawn)
    if (JSON.stringify(factor) !== JSON.stringify(drawnExpected.get(size)))
      fail(`a canvas of ${size} is drawn enlarged by ${factor}, the game's enlargement is ${drawnExpected.get(size)}`);
  await page.close();
  console.log(`web test: the page's enlargement is the game's for ${sizes.length} canvas sizes and ` +
              `${drawn.length} layouts (${drawn.map(([size, [x, y]]) => `${size}: ${x} x ${y}`).join(", ")})`);
}
