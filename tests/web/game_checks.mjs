// A whole game on the page, run by web_test.mjs: typed with the keyboard and compared pixel for
// pixel with the headless runner's dump of the same keys, the visible canvas read back against
// the dump, played again by clicks; phones and tablets laid out and a game won by taps; offline
// after one visit; the one-file page from disk; keys typed while the page loads.
import { resolve } from "node:path";
import { winning, winningHoles } from "./harness.mjs";

const box = (p) => p.evaluate(() => {
  const r = document.getElementById("screen").getBoundingClientRect();
  return [r.left, r.top, r.width, r.height];
});

// The visible canvas, read back at its device pixels: its box worked out here from the numbers
// (the largest 4:3 box in the viewport, centred), and at the centre of every screen pixel's
// footprint the colour the dump holds there; flat areas exactly, thin features (numeral
// strokes, title glyphs) nearer their own colour than any other of the palette.
async function canvasAgrees(page, dump, viewport, fail) {
  await page.setViewportSize(viewport);
  // Above the controls' strip of 48 pixels, the largest 4:3 box, centred.
  const areaHeight = viewport.height - 48;
  const expectedWidth = Math.floor(Math.min(viewport.width, areaHeight * 4 / 3));
  const expectedHeight = Math.floor(expectedWidth * 3 / 4);
  const expectedBox = [Math.floor((viewport.width - expectedWidth) / 2),
                       Math.floor((areaHeight - expectedHeight) / 2), expectedWidth, expectedHeight];
  await page.waitForFunction(([w, h, width]) => {
    const c = document.getElementById("screen");
    return window.innerWidth === w && window.innerHeight === h &&
      c.width === Math.round(width * devicePixelRatio);
  }, [viewport.width, viewport.height, expectedWidth]);
  const result = await page.evaluate(([indices, palette]) => {
    const c = document.getElementById("screen"), rect = c.getBoundingClientRect();
    const data = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    const channels = (rgb) => [rgb >> 16, (rgb >> 8) & 255, rgb & 255];
    const distance = (o, rgb) => {
      const [r, g, b] = channels(rgb);
      return Math.max(Math.abs(data[o] - r), Math.abs(data[o + 1] - g), Math.abs(data[o + 2] - b));
    };
    let flat = 0, thin = 0, wrong = 0;
    const examples = [];
    for (let sy = 0; sy < 350; ++sy) for (let sx = 0; sx < 640; ++sx) {
      const index = indices[sy * 640 + sx];
      let uniform = true;
      for (let dy = -1; dy <= 1; ++dy) for (let dx = -1; dx <= 1; ++dx) {
        const nx = sx + dx, ny = sy + dy;
        if (nx >= 0 && ny >= 0 && nx < 640 && ny < 350 && indices[ny * 640 + nx] !== index) uniform = false;
      }
      const x = Math.floor((sx + 0.5) * c.width / 640), y = Math.floor((sy + 0.5) * c.height / 350);
      const o = (y * c.width + x) * 4;
      let bad;
      if (uniform) {
        ++flat;
        bad = distance(o, palette[index]) > 3;
      } else if (index !== 0) {
        ++thin;
        const own = distance(o, palette[index]);
        bad = palette.some((rgb, i) => i !== index && rgb !== palette[index] && distance(o, rgb) < own);
      } else {
        continue;
      }
      if (bad) {
        ++wrong;
        if (examples.length < 5) examples.push(`(${sx}, ${sy}) index ${index}: ${data[o]},${data[o + 1]},${data[o + 2]}`);
      }
    }
    return { box: [rect.left, rect.top, rect.width, rect.height],
             size: [c.width, c.height], ratio: devicePixelRatio, flat, thin, wrong, examples };
  }, [Array.from(dump.png.indices), dump.png.palette]);
  const [left, top, width, height] = result.box;
  if (left !== expectedBox[0] || top !== expectedBox[1] || width !== expectedBox[2] || height !== expectedBox[3])
    fail(`at ${viewport.width} x ${viewport.height} the canvas is ${width} x ${height} at (${left}, ${top}), ` +
         `not ${expectedBox[2]} x ${expectedBox[3]} at (${expectedBox[0]}, ${expectedBox[1]})`);
  if (result.size[0] !== Math.round(width * result.ratio) || result.size[1] !== Math.round(height * result.ratio))
    fail(`the canvas holds ${result.size.join(" x ")} pixels for a box of ${width} x ${height}`);
  if (result.wrong > 0) fail(`at ${viewport.width} x ${viewport.height} the canvas differs at ` +
                             `${result.wrong} samples: ${result.examples.join("; ")}`);
  return result;
}

// A winning game typed, its canvas read back in three viewports, N, then Play again and the
// same game won by clicks on the holes' discs (each image's point + (20, 20)).
export async function typedGameChecks({ browser, origin, headlessDump, waitForPicture, prompted,
                                        samePicture, screenOfPage, holePoint, shotsDir, fail }) {
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  const foreign = [];
  page.on("request", (request) => { if (!request.url().startsWith(origin)) foreign.push(request.url()); });
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));

  await page.goto(origin + "/");
  const prompt = headlessDump("", "prompt");
  await prompted(page);
  const promptMs = await page.evaluate(() => window.zevra.firstPromptMs);
  if (!samePicture(await screenOfPage(page), prompt)) fail("the first wait is not the blank-hole prompt");

  await page.keyboard.type(winning, { delay: 5 });
  const won = headlessDump(winning, "won");
  await waitForPicture(won, "the won game", page);
  if (!won.text.split("\n")[21].substring(29).startsWith("SUPER GENIUS!!!")) fail("no SUPER GENIUS!!! at row 22, column 30");

  const samples = [];
  for (const viewport of [{ width: 1280, height: 1008 }, { width: 1400, height: 900 }, { width: 800, height: 900 }])
    samples.push(await canvasAgrees(page, won, viewport, fail));
  const checked = samples.reduce((sum, s) => sum + s.flat + s.thin, 0);
  if (shotsDir) await page.screenshot({ path: resolve(shotsDir, "web-screenshot.png") });

  await page.keyboard.press("n");
  await page.waitForSelector("#ended", { state: "visible", timeout: 5000 });

  await page.setViewportSize({ width: 1400, height: 900 });
  await page.click("#again");
  await prompted(page);
  await waitForPicture(prompt, "the blank-hole prompt again", page);
  await page.keyboard.type("1\n");
  const [left, top, width, height] = await box(page);
  for (const hole of winningHoles) {
    const [x, y] = holePoint(hole);
    await page.mouse.click(left + (x + 20.5) * width / 640, top + (y + 20.5) * height / 350);
  }
  await waitForPicture(won, "the game won by clicks", page);
  if (foreign.length > 0) fail("requests beyond the page's own files: " + foreign.join(", "));
  if (errors.length > 0) fail("page errors: " + errors.join("; "));
  console.log(`web test: a winning game matches the headless dump exactly; ${checked} canvas ` +
              `samples at 4:3 agree in three viewports; the page ended; played again, the game ` +
              `won by clicks matches too`);
  // A measurement, not a check: how long the page took to reach the blank-hole prompt.
  console.log(`web test: measured: the blank-hole prompt came ${promptMs.toFixed(0)} ms after the page's start`);
  await page.close();
}

// Phones and tablets: the picture and the keypad wholly in the viewport, from 320 x 480 up,
// the picture at 4:3, every key a button of its exact name and a finger's size; then a phone
// plays a whole winning game by taps alone: the keypad for the blank hole, taps beside the
// holes for the moves, the keypad's N at the end; the picture is the headless runner's.
export async function phoneChecks({ browser, origin, headlessDump, waitForPicture, prompted,
                                    holePoint, shotsDir, fail }) {
  const padNames = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0", ".", "-", "Backspace",
                    "Clear", "Enter", "Y", "N"];
  for (const viewport of [{ width: 320, height: 480 }, { width: 390, height: 844 },
                          { width: 480, height: 320 }, { width: 844, height: 390 },
                          { width: 768, height: 1024 }, { width: 1024, height: 768 }]) {
    const touch = await browser.newContext({ viewport, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
    const p = await touch.newPage();
    await p.goto(origin + "/");
    await prompted(p);
    const looked = () => p.evaluate(() => {
      const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
      const c = document.getElementById("screen");
      return { canvas: box(c), pixels: [c.width, c.height], area: box(document.getElementById("picture")),
               keys: Array.from(document.querySelectorAll("#keypad button[aria-label]"))
                 .map((b) => ({ name: b.getAttribute("aria-label"), box: box(b) })),
               holes: Array.from(document.querySelectorAll("#board-pad button"))
                 .map((b) => ({ name: b.textContent, box: box(b) })) };
    });
    // At the first question the pad of holes stands in the keypad's place; its Keys key shows
    // the keypad.
    const holes = (await looked()).holes;
    await p.locator("#to-keys").tap();
    await p.waitForFunction(() => document.documentElement.dataset.panel === "keys");
    // The picture given its pixels anew for its new box.
    await p.waitForFunction(() => { const c = document.getElementById("screen"), r = c.getBoundingClientRect();
      return c.width === Math.round(r.width * 2) && c.height === Math.round(r.height * 2); });
    const layout = await looked();
    layout.keys.push({ name: "Holes", box: await p.evaluate(() => {
      const r = document.getElementById("to-holes").getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; }) });
    const inside = ([left, top, width, height]) => left >= 0 && top >= 0 &&
      left + width <= viewport.width + 0.5 && top + height <= viewport.height + 0.5;
    const where = `${viewport.width} x ${viewport.height}`;
    const [, , cw, ch] = layout.canvas;
    if (!inside(layout.canvas)) fail(`at ${where} the picture leaves the viewport: ${layout.canvas}`);
    if (Math.abs(ch - cw * 3 / 4) > 0.05) fail(`at ${where} the picture is ${cw} x ${ch}`);
    if (layout.pixels[0] !== Math.round(cw * 2) || layout.pixels[1] !== Math.round(ch * 2)) fail(`at ${where} the canvas is not at device pixels`);
    // Upright, the picture is the full width, or as tall as the room the band, the strip and
    // the keypad leave it.
    if (viewport.height > viewport.width && cw !== viewport.width && Math.abs(ch - layout.area[3]) > 0.5) fail(`at ${where} the picture is neither the full width nor its area's height: ${JSON.stringify(layout)}`);
    if (JSON.stringify(layout.keys.map((k) => k.name)) !== JSON.stringify([...padNames, "Holes"])) fail(`at ${where} the keypad is ${layout.keys.map((k) => k.name)}`);
    if (holes.length !== 16) fail(`at ${where} the pad has ${holes.length} keys`);
    for (const key of holes) {
      if (!inside(key.box) || key.box[2] < 44 || key.box[3] < 44) fail(`at ${where} the pad's key ${key.name} is ${key.box}`);
      const [kl, kt, kw, kh] = key.box, [pl, pt] = layout.canvas;
      if (kl < pl + cw && kl + kw > pl && kt < pt + ch && kt + kh > pt) fail(`at ${where} the pad's key ${key.name} covers the picture`);
    }
    // The keys are the grid's cells, all of a size: a key pushed into a row the grid does not
    // lay out would take a size of its own.
    const spread = (i) => Math.max(...layout.keys.map((k) => k.box[i])) - Math.min(...layout.keys.map((k) => k.box[i]));
    if (spread(2) > 1 || spread(3) > 1)
      fail(`at ${where} the keys are not all of a size: ${layout.keys.map((k) => `${k.name} ${k.box[2]}x${k.box[3]}`).join(", ")}`);
    for (const key of layout.keys) {
      if (!inside(key.box)) fail(`at ${where} the key ${key.name} leaves the viewport: ${key.box}`);
      if (key.box[2] < 44 || key.box[3] < 44) fail(`at ${where} the key ${key.name} is ${key.box[2]} x ${key.box[3]}`);
      const [kl, kt, kw, kh] = key.box, [pl, pt] = layout.canvas;
      if (kl < pl + cw && kl + kw > pl && kt < pt + ch && kt + kh > pt) fail(`at ${where} the key ${key.name} covers the picture`);
    }
    await touch.close();
  }

  const errors = [];
  const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true,
                                           hasTouch: true, deviceScaleFactor: 3 });
  const tapped = await phone.newPage();
  tapped.on("pageerror", (error) => errors.push(String(error)));
  await tapped.goto(origin + "/");
  await prompted(tapped);
  const key = (name) => tapped.getByRole("button", { name, exact: true });
  await tapped.locator("#to-keys").tap();
  // Each key of the keypad types its own: the line they type is the headless runner's of the
  // same keys, and Clear leaves the prompt as it was.
  for (const name of [..."1234567890.-YN", "Backspace"]) await key(name).tap();
  await waitForPicture(headlessDump("1234567890.-YN{Backspace}", "keypad"), "the keypad's keys", tapped);
  await key("Clear").tap();
  await key("1").tap();
  await key("Enter").tap();
  // One of a thing is said as one: "1 hole empty", and at the end "1 peg left".
  await tapped.waitForFunction(() => window.zevra.game.state.step === 2, null, { timeout: 10000 });
  const first = await tapped.getAttribute("#screen", "aria-label");
  if (!first.includes("Pegs in holes 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15; 1 hole empty."))
    fail(`the first board is described as "${first}"`);
  const [left, top, width, height] = await box(tapped);
  // Each tap beside its disc (off its edge, nearer it than any other): it counts for it.
  const beside = [[23, 0], [-23, 0], [0, 17], [0, -17]];
  for (const [i, hole] of winningHoles.entries()) {
    const [x, y] = holePoint(hole), [dx, dy] = beside[i % beside.length];
    await tapped.touchscreen.tap(left + (x + 20.5 + dx) * width / 640, top + (y + 20.5 + dy) * height / 350);
  }
  await key("N").tap();
  await tapped.waitForSelector("#ended", { state: "visible", timeout: 10000 });
  await waitForPicture(headlessDump(winning, "won"), "the game won by taps", tapped);
  const live = await tapped.textContent("#live");
  if (!live.includes("Play again <Y> or <N>") || !live.includes("into 13; 1 peg left."))
    fail(`the screen reader mirror says "${live}"`);
  const described = await tapped.getAttribute("#screen", "aria-label");
  if (!described.includes("Pegs in holes 13; 14 holes empty")) fail(`the picture is described as "${described}"`);
  if (shotsDir) await tapped.screenshot({ path: resolve(shotsDir, "web-phone.png") });
  await phone.close();
  if (errors.length > 0) fail("page errors: " + errors.join("; "));
  console.log("web test: phones and tablets lay out the picture and the keypad in view; a " +
              "phone won by taps alone");
}

// After one visit the page plays offline: it reloads, plays and starts another game; the
// one-file page plays from disk; keys typed while the page still loads wait for the game.
export async function offlineChecks({ browser, origin, distDir, headlessDump, waitForPicture,
                                      prompted, fail }) {
  const errors = [];
  const prompt = headlessDump("", "prompt");
  const visitor = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const visit = await visitor.newPage();
  visit.on("pageerror", (error) => errors.push(String(error)));
  await visit.goto(origin + "/");
  await prompted(visit);
  await visit.evaluate(() => navigator.serviceWorker.ready);
  await visitor.setOffline(true);
  await visit.reload();
  await prompted(visit);
  await waitForPicture(prompt, "the blank-hole prompt offline", visit);
  await visit.keyboard.type("5\n0\n");
  await waitForPicture(headlessDump("5\n0\n", "quit"), "an offline game's end", visit);
  await visit.keyboard.press("n");
  await visit.click("#again");
  await waitForPicture(prompt, "another game offline", visit);
  await visitor.close();

  const disk = await browser.newPage();
  await disk.goto("file://" + resolve(distDir, "..", "zevra.html"));
  await prompted(disk);
  await waitForPicture(prompt, "the blank-hole prompt of dist/zevra.html", disk);
  await disk.close();

  const eager = await browser.newPage({ viewport: { width: 1000, height: 800 } });
  eager.on("pageerror", (error) => errors.push(String(error)));
  await eager.addInitScript(() => window.addEventListener("DOMContentLoaded", () => {
    for (const key of ["5", "Enter"]) window.dispatchEvent(new KeyboardEvent("keydown", { key }));
  }));
  await eager.goto(origin + "/");
  await waitForPicture(headlessDump("5\n", "eager"), "the board after keys typed early", eager);
  await eager.close();
  if (errors.length > 0) fail("page errors: " + errors.join("; "));
  console.log("web test: offline play after one visit; dist/zevra.html from disk; keys typed " +
              "while the page loads kept");
}
