// The web version in Debian's headless Chromium: serves dist/web on 127.0.0.1, types a whole
// winning game with the keyboard, and compares the page's screen pixel for pixel with the
// headless runner's dump of the same keys; reads the visible canvas back and checks its box
// and colours against the dump; answers n and sees the page's end state.
// Then lays it out on phones and tablets, wins a game by taps alone, plays offline after one
// visit, opens dist/zevra.html from disk, checks the page around the game (page_checks.mjs),
// what a browser offers to install (install_checks.mjs), the page without eyes or a mouse
// (a11y_checks.mjs) and its layouts with a notch (layout_checks.mjs),
// types a burst of 1,000 lines, and measures the CPU the page costs while it waits.
//   node web_test.mjs ZEVRA DIST_DIR [SCREENSHOT.png [PHONE.png]]
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync, existsSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { dirname, extname, join, resolve } from "node:path";
import { inflateSync } from "node:zlib";
import { chromium } from "playwright-core";
import { pageChecks } from "./page_checks.mjs";
import { keptChecks, returnChecks, updateChecks } from "./return_checks.mjs";
import { storageChecks } from "./keep_checks.mjs";
import { firstVisitChecks, installChecks } from "./install_checks.mjs";
import { a11yChecks } from "./a11y_checks.mjs";
import { layoutChecks } from "./layout_checks.mjs";
import { openingChecks, prescaleChecks } from "./opening_checks.mjs";
import { handChecks } from "./hand_checks.mjs";

const [zevra, distDir, screenshot, phoneShot] = process.argv.slice(2);
const work = mkdtempSync(join(tmpdir(), "zevra-web-"));
const fail = (message) => { throw new Error(message); };

// The indexed PNG the headless runner writes: 8-bit palette, the five row filters.
function readIndexedPng(path) {
  const data = readFileSync(path);
  let at = 8, width = 0, height = 0, palette = [], idat = [];
  while (at < data.length) {
    const length = data.readUInt32BE(at), type = data.toString("ascii", at + 4, at + 8);
    const body = data.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") { width = body.readUInt32BE(0); height = body.readUInt32BE(4); }
    if (type === "PLTE") for (let i = 0; i < body.length; i += 3)
      palette.push((body[i] << 16) | (body[i + 1] << 8) | body[i + 2]);
    if (type === "IDAT") idat.push(body);
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(idat));
  const indices = new Uint8Array(width * height);
  for (let y = 0, k = 0; y < height; ++y) {
    const filter = raw[k++];
    for (let x = 0; x < width; ++x, ++k) {
      const a = x ? indices[y * width + x - 1] : 0, b = y ? indices[(y - 1) * width + x] : 0;
      const c = x && y ? indices[(y - 1) * width + x - 1] : 0;
      const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
      const predictor = [0, a, b, (a + b) >> 1, pa <= pb && pa <= pc ? a : pb <= pc ? b : c][filter];
      indices[y * width + x] = (raw[k] + predictor) & 255;
    }
  }
  return { width, height, palette, indices };
}

function headlessDump(keys, name) {
  writeFileSync(join(work, name + ".keys"), keys);
  spawnSync(zevra, ["--headless", "--keys", join(work, name + ".keys"), "--dump", join(work, name)]);
  return { png: readIndexedPng(join(work, name + ".png")),
           text: readFileSync(join(work, name + ".txt"), "utf8") };
}

const jump = (from, to) => `${from}\n${to}\n`;
const winning = "1\n" + jump(4, 1) + jump(9, 2) + jump(11, 4) + jump(12, 5) + jump(2, 7) +
  jump(3, 8) + jump(10, 3) + jump(1, 6) + jump(7, 9) + jump(14, 12) + jump(6, 13) +
  jump(12, 14) + jump(15, 13);

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".png": "image/png", ".webmanifest": "application/manifest+json" };
const server = createServer((request, response) => {
  const path = resolve(distDir, "." + (request.url === "/" ? "/index.html" : request.url));
  if (!path.startsWith(resolve(distDir)) || !existsSync(path)) {
    response.writeHead(404); response.end(); return;
  }
  response.writeHead(200, { "Content-Type": types[extname(path)] || "application/octet-stream" });
  response.end(readFileSync(path));
});
await new Promise((ready) => server.listen(0, "127.0.0.1", ready));
const origin = `http://127.0.0.1:${server.address().port}`;

const executablePath = execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
const browser = await chromium.launch({
  executablePath,
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync"],
});
try {
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  const foreign = [];
  page.on("request", (request) => { if (!request.url().startsWith(origin)) foreign.push(request.url()); });
  const errors = [];
  page.on("pageerror", (error) => errors.push(String(error)));

  const screenOfPage = (p = page) =>
    p.evaluate(() => window.zevra ? window.zevra.screen() : null);
  const samePicture = (screen, dump) => screen !== null &&
    screen.indices.every((index, i) => index === dump.png.indices[i]) &&
    screen.palette.every((rgb, i) => rgb === dump.png.palette[i]);
  // The expected picture goes into the page once, and the page compares it with the game's
  // screen at every display frame: reading the whole screen out each time is slow.
  async function waitForPicture(dump, what, p = page) {
    const expected = { indices: Array.from(dump.png.indices), palette: Array.from(dump.png.palette) };
    const shown = await p.waitForFunction((want) => {
      const screen = window.zevra ? window.zevra.screen() : null;
      if (screen === null) return false;
      for (let i = 0; i < want.palette.length; ++i) if (screen.palette[i] !== want.palette[i]) return false;
      for (let i = 0; i < want.indices.length; ++i) if (screen.indices[i] !== want.indices[i]) return false;
      return true;
    }, expected, { polling: 50, timeout: 60000 }).then(() => true, () => false);
    if (shown) return;
    const screen = await screenOfPage(p);
    const wrong = screen ? screen.indices.filter((v, i) => v !== dump.png.indices[i]).length : -1;
    fail(`the page never showed ${what} (${wrong} pixels differ)`);
  }
  const prompted = (p) => p.waitForFunction(() => window.zevra && window.zevra.firstPromptMs !== undefined, null, { timeout: 20000 });

  await page.goto(origin + "/");
  const prompt = headlessDump("", "prompt");
  await page.waitForFunction(() => window.zevra && window.zevra.firstPromptMs !== undefined, null, { timeout: 10000 });
  const promptMs = await page.evaluate(() => window.zevra.firstPromptMs);
  if (!samePicture(await screenOfPage(), prompt)) fail("the first wait is not the blank-hole prompt");

  await page.keyboard.type(winning, { delay: 5 });
  const won = headlessDump(winning, "won");
  await waitForPicture(won, "the won game");
  if (!won.text.split("\n")[21].substring(29).startsWith("SUPER GENIUS!!!")) fail("no SUPER GENIUS!!! at row 22, column 30");

  // The visible canvas, read back at its device pixels: its box worked out here from the
  // numbers (the largest 4:3 box in the viewport, centred), and at the centre of every screen
  // pixel's footprint the colour the dump holds there; flat areas exactly, thin features
  // (numeral strokes, title glyphs) nearer their own colour than any other of the palette.
  async function canvasAgrees(dump, viewport) {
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
  const samples = [];
  for (const viewport of [{ width: 1280, height: 1008 }, { width: 1400, height: 900 }, { width: 800, height: 900 }])
    samples.push(await canvasAgrees(won, viewport));
  const checked = samples.reduce((sum, s) => sum + s.flat + s.thin, 0);
  if (screenshot) await page.screenshot({ path: screenshot });

  await page.keyboard.press("n");
  await page.waitForSelector("#ended", { state: "visible", timeout: 5000 });

  // Play again, by clicks: the blank hole typed, then every move a click on a hole's disc (its
  // image's point + (20, 20)), and the game ends as the typed one did.
  await page.setViewportSize({ width: 1400, height: 900 });
  await page.click("#again");
  await page.waitForFunction(() => window.zevra && window.zevra.firstPromptMs !== undefined, null, { timeout: 10000 });
  await waitForPicture(prompt, "the blank-hole prompt again");
  await page.keyboard.type("1\n");
  const holePoint = (hole) => {
    let row = 1;
    while (row * (row + 1) / 2 < hole) ++row;
    const k = hole - row * (row - 1) / 2;
    return [345 - 25 * row + 50 * (k - 1), 15 + 35 * row];
  };
  const box = await page.evaluate(() => {
    const r = document.getElementById("screen").getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  });
  const clicked = [4, 1, 9, 2, 11, 4, 12, 5, 2, 7, 3, 8, 10, 3, 1, 6, 7, 9, 14, 12, 6, 13, 12, 14, 15, 13];
  for (const hole of clicked) {
    const [x, y] = holePoint(hole);
    await page.mouse.click(box[0] + (x + 20.5) * box[2] / 640, box[1] + (y + 20.5) * box[3] / 350);
  }
  await waitForPicture(won, "the game won by clicks");
  if (foreign.length > 0) fail("requests beyond the page's own files: " + foreign.join(", "));
  if (errors.length > 0) fail("page errors: " + errors.join("; "));
  // A measurement, not a check: how long the page took to reach the blank-hole prompt.
  console.log(`web test: a winning game matches the headless dump exactly; ${checked} canvas ` +
              `samples at 4:3 agree in three viewports; the page ended; played again, the game ` +
              `won by clicks matches too`);
  console.log(`web test: measured: the blank-hole prompt came ${promptMs.toFixed(0)} ms after the page's start`);
  await page.close();

  // Phones and tablets: the picture and the keypad wholly in the viewport, from 320 x 480 up,
  // the picture at 4:3, every key a button of its exact name and a finger's size.
  const padNames = ["1", "2", "3", "4", "5", "6", "7", "8", "9", "0", ".", "-", "Backspace",
                    "Clear", "Enter", "Y", "N"];
  for (const viewport of [{ width: 320, height: 480 }, { width: 390, height: 844 },
                          { width: 480, height: 320 }, { width: 844, height: 390 },
                          { width: 768, height: 1024 }, { width: 1024, height: 768 }]) {
    const touch = await browser.newContext({ viewport, isMobile: true, hasTouch: true, deviceScaleFactor: 2 });
    const p = await touch.newPage();
    await p.goto(origin + "/");
    await prompted(p);
    const layout = await p.evaluate(() => {
      const box = (e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; };
      const c = document.getElementById("screen");
      return { canvas: box(c), pixels: [c.width, c.height],
               keys: Array.from(document.querySelectorAll("#keypad button"))
                 .map((b) => ({ name: b.getAttribute("aria-label"), box: box(b) })) };
    });
    const inside = ([left, top, width, height]) => left >= 0 && top >= 0 &&
      left + width <= viewport.width + 0.5 && top + height <= viewport.height + 0.5;
    const where = `${viewport.width} x ${viewport.height}`;
    const [, , cw, ch] = layout.canvas;
    if (!inside(layout.canvas)) fail(`at ${where} the picture leaves the viewport: ${layout.canvas}`);
    if (Math.abs(ch - cw * 3 / 4) > 0.05) fail(`at ${where} the picture is ${cw} x ${ch}`);
    if (layout.pixels[0] !== Math.round(cw * 2) || layout.pixels[1] !== Math.round(ch * 2)) fail(`at ${where} the canvas is not at device pixels`);
    if (viewport.height > viewport.width && cw !== viewport.width) fail(`at ${where} the picture is not the full width: ${JSON.stringify(layout)}`);
    if (JSON.stringify(layout.keys.map((k) => k.name)) !== JSON.stringify(padNames)) fail(`at ${where} the keypad is ${layout.keys.map((k) => k.name)}`);
    for (const key of layout.keys) {
      if (!inside(key.box)) fail(`at ${where} the key ${key.name} leaves the viewport: ${key.box}`);
      if (key.box[2] < 44 || key.box[3] < 44) fail(`at ${where} the key ${key.name} is ${key.box[2]} x ${key.box[3]}`);
      const [kl, kt, kw, kh] = key.box, [pl, pt] = layout.canvas;
      if (kl < pl + cw && kl + kw > pl && kt < pt + ch && kt + kh > pt) fail(`at ${where} the key ${key.name} covers the picture`);
    }
    await touch.close();
  }

  // A phone plays a whole winning game by taps alone: the keypad for the blank hole, taps
  // beside the holes for the moves, the keypad's N at the end; the picture is the headless runner's.
  const phone = await browser.newContext({ viewport: { width: 390, height: 844 }, isMobile: true,
                                           hasTouch: true, deviceScaleFactor: 3 });
  const tapped = await phone.newPage();
  tapped.on("pageerror", (error) => errors.push(String(error)));
  await tapped.goto(origin + "/");
  await prompted(tapped);
  const key = (name) => tapped.getByRole("button", { name, exact: true });
  // Each key of the keypad types its own: the line they type is the headless runner's of the
  // same keys, and Clear leaves the prompt as it was.
  for (const name of [..."1234567890.-YN", "Backspace"]) await key(name).tap();
  await waitForPicture(headlessDump("1234567890.-YN{Backspace}", "keypad"), "the keypad's keys", tapped);
  await key("Clear").tap();
  await key("1").tap();
  await key("Enter").tap();
  const canvasBox = await tapped.evaluate(() => {
    const r = document.getElementById("screen").getBoundingClientRect();
    return [r.left, r.top, r.width, r.height];
  });
  // Each tap beside its disc (off its edge, nearer it than any other): it counts for it.
  const beside = [[23, 0], [-23, 0], [0, 17], [0, -17]];
  for (const [i, hole] of clicked.entries()) {
    const [x, y] = holePoint(hole), [dx, dy] = beside[i % beside.length];
    await tapped.touchscreen.tap(canvasBox[0] + (x + 20.5 + dx) * canvasBox[2] / 640,
                                 canvasBox[1] + (y + 20.5 + dy) * canvasBox[3] / 350);
  }
  await key("N").tap();
  await tapped.waitForSelector("#ended", { state: "visible", timeout: 10000 });
  await waitForPicture(won, "the game won by taps", tapped);
  const live = await tapped.textContent("#live");
  if (!live.includes("Play again <Y> or <N>")) fail(`the screen reader mirror says "${live}"`);
  const described = await tapped.getAttribute("#screen", "aria-label");
  if (!described.includes("Pegs in holes 13; 14 holes empty")) fail(`the picture is described as "${described}"`);
  if (phoneShot) await tapped.screenshot({ path: phoneShot });
  await phone.close();

  // After one visit the page plays offline: it reloads, plays and starts another game.
  const visitor = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const visit = await visitor.newPage();
  await visit.goto(origin + "/");
  await prompted(visit);
  await visit.evaluate(() => navigator.serviceWorker.ready);
  await visitor.setOffline(true);
  await visit.reload();
  await prompted(visit);
  await waitForPicture(prompt, "the blank-hole prompt offline", visit);
  await visit.keyboard.type("5\n0\n");
  const quit = headlessDump("5\n0\n", "quit");
  await waitForPicture(quit, "an offline game's end", visit);
  await visit.keyboard.press("n");
  await visit.click("#again");
  await waitForPicture(prompt, "another game offline", visit);
  await visitor.close();

  // The one-file page, opened from disk.
  const disk = await browser.newPage();
  await disk.goto("file://" + resolve(distDir, "..", "zevra.html"));
  await prompted(disk);
  await waitForPicture(prompt, "the blank-hole prompt of dist/zevra.html", disk);
  await disk.close();

  // Keys typed while the page still loads wait for the game: none is lost.
  const eager = await browser.newPage({ viewport: { width: 1000, height: 800 } });
  eager.on("pageerror", (error) => errors.push(String(error)));
  await eager.addInitScript(() => window.addEventListener("DOMContentLoaded", () => {
    for (const key of ["5", "Enter"]) window.dispatchEvent(new KeyboardEvent("keydown", { key }));
  }));
  await eager.goto(origin + "/");
  await waitForPicture(headlessDump("5\n", "eager"), "the board after keys typed early", eager);
  await eager.close();

  await pageChecks({ browser, origin, zevraBinary: zevra, headlessDump, waitForPicture, prompted, fail });
  await returnChecks({ browser, origin, headlessDump, waitForPicture, prompted, fail });
  await keptChecks({ browser, origin, headlessDump, waitForPicture, prompted, fail });
  await storageChecks({ browser, origin, headlessDump, waitForPicture, prompted, fail });
  await updateChecks({ browser, distDir, headlessDump, waitForPicture, prompted, fail });
  await firstVisitChecks({ browser, distDir, prompted, fail });
  await installChecks({ executablePath, origin, distDir, zevraBinary: zevra, readIndexedPng, fail });
  await a11yChecks({ browser, origin, headlessDump, waitForPicture, prompted, fail });
  await openingChecks({ browser, origin, fail });
  await prescaleChecks({ browser, origin, zevraBinary: zevra, prompted, fail });
  await layoutChecks({ browser, origin, prompted, fail, shotsDir: screenshot && dirname(screenshot) });
  await handChecks({ browser, origin, holePoint, headlessDump, waitForPicture, prompted, fail,
                     shotsDir: screenshot && dirname(screenshot) });

  // 1,000 keys of x and Enter at once: every one handled, and the page given its turn at
  // least every 319 keys (every 256 keys taken, or sooner, and one game queue of 64 at most
  // past it), counted by the game; the longest task is a figure, printed, not a check; and
  // Alt+Enter during a half-typed line does not submit it.
  const burst = await browser.newPage({ viewport: { width: 1000, height: 800 } });
  await burst.goto(origin + "/");
  await prompted(burst);
  await burst.evaluate(() => {
    window.longestTask = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longestTask = Math.max(window.longestTask, entry.duration);
    }).observe({ type: "longtask", buffered: false });
    for (let i = 0; i < 1000; ++i) {
      window.dispatchEvent(new KeyboardEvent("keydown", { key: "x" }));
      window.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter" }));
    }
  });
  await waitForPicture(headlessDump("x\n".repeat(1000), "burst"), "the screen after 1,000 lines", burst);
  const [longest, keyRun] = await burst.evaluate(() => [window.longestTask, window.zevra.longestKeyRun()]);
  // How few keys a turn takes depends on the machine's speed (the 30 ms rule): only the most
  // is a check.
  if (keyRun < 1 || keyRun > 319) fail(`the game took ${keyRun} keys between two turns of the page`);
  console.log(`web test: measured: a burst of 2,000 keys, the longest task of the page ` +
              `${longest.toFixed(0)} ms (0: none over 50 ms); at most ${keyRun} keys between turns`);
  // Afresh: the page would take up the game of the burst after a reload. The screen of the
  // last lines is that of the lines before, so the game may still be reading: first every key.
  await burst.waitForFunction(() => window.zevra.kept.keys.length === 2000, null, { timeout: 60000 });
  await burst.evaluate(() => localStorage.removeItem("zevra-game-in-progress"));
  await burst.reload();
  await prompted(burst);
  await burst.keyboard.type("1");
  await burst.keyboard.press("Alt+Enter");
  await burst.waitForTimeout(300);
  await waitForPicture(headlessDump("1", "half-typed"), "the half-typed line kept after Alt+Enter", burst);
  await burst.close();

  // Waits that cost nothing: the CPU time of all the browser's processes over 20 s, at a
  // prompt once the cursor has settled and at the replay question, beside about:blank's.
  // The browser's processes: everything this test started, but the test itself.
  const cpuTicks = () => {
    const stats = readdirSync("/proc").filter((name) => /^[0-9]+$/.test(name)).map((name) => {
      try {
        const fields = readFileSync(`/proc/${name}/stat`, "utf8").replace(/^.*\) /, "").split(" ");
        return { pid: +name, parent: +fields[1], ticks: +fields[11] + +fields[12] };
      } catch { return null; }
    }).filter(Boolean);
    const family = new Set([process.pid]);
    for (let grown = true; grown;) {
      grown = false;
      for (const s of stats) if (!family.has(s.pid) && family.has(s.parent)) { family.add(s.pid); grown = true; }
    }
    return stats.filter((s) => s.pid !== process.pid && family.has(s.pid)).reduce((sum, s) => sum + s.ticks, 0);
  };
  const ticksPerSecond = +execFileSync("getconf", ["CLK_TCK"]).toString();
  const measure = async (seconds) => {
    const before = cpuTicks();
    await new Promise((done) => setTimeout(done, seconds * 1000));
    return (100 * (cpuTicks() - before) / ticksPerSecond / seconds).toFixed(2);
  };
  const idle = await browser.newPage({ viewport: { width: 1000, height: 800 } });
  await idle.goto("about:blank");
  await idle.waitForTimeout(2000);
  const blankCpu = await measure(20);
  await idle.goto(origin + "/");
  await prompted(idle);
  await idle.waitForTimeout(1000);
  const blinkCpu = await measure(8);
  // The cursor settles 10 s after the prompt, at its next blink.
  await idle.waitForTimeout(3000);
  const sleepsBefore = await idle.evaluate(() => window.zevra.sleeps);
  const promptCpu = await measure(20);
  const wakes = (await idle.evaluate(() => window.zevra.sleeps)) - sleepsBefore;
  if (wakes !== 0) fail(`the game woke ${wakes} times at a settled prompt: something polls`);
  await idle.keyboard.type("5\n0\n");
  await waitForPicture(quit, "the replay question", idle);
  await idle.waitForTimeout(1000);
  const replayCpu = await measure(20);
  await idle.close();
  console.log(`web test: measured: % of one core, all the browser's processes: about:blank ` +
              `${blankCpu}, the prompt while the cursor blinks ${blinkCpu}, the prompt once ` +
              `it has settled ${promptCpu}, the replay question ${replayCpu}`);
  if (errors.length > 0) fail("page errors: " + errors.join("; "));
  console.log("web test: phones and tablets lay out the picture and the keypad in view; a " +
              "phone won by taps alone; offline play after one visit; dist/zevra.html from " +
              "disk; a burst of 1,000 lines with the page's turns; Alt+Enter kept the line");
} finally {
  await browser.close();
  server.close();
  rmSync(work, { recursive: true, force: true });
}
