// The web version in Debian's headless Chromium: serves dist/web on 127.0.0.1, types a whole
// winning game with the keyboard, and compares the page's screen pixel for pixel with the
// headless runner's dump of the same keys; reads the visible canvas back and checks its box
// and colours against the dump; answers n and sees the page's end state.
//   node web_test.mjs ZEVRA DIST_DIR [SCREENSHOT.png]
import { execFileSync, spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, resolve } from "node:path";
import { inflateSync } from "node:zlib";
import { chromium } from "playwright-core";

const [zevra, distDir, screenshot] = process.argv.slice(2);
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
                ".png": "image/png" };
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

  const screenOfPage = () => page.evaluate(() => Module._zevraScreenPixels ? Module.zevraScreen() : null);
  const samePicture = (screen, dump) => screen !== null &&
    screen.indices.every((index, i) => index === dump.png.indices[i]) &&
    screen.palette.every((rgb, i) => rgb === dump.png.palette[i]);
  async function waitForPicture(dump, what) {
    for (let tries = 0; tries < 800; ++tries) {
      if (samePicture(await screenOfPage(), dump)) return;
      await page.waitForTimeout(25);
    }
    const screen = await screenOfPage();
    const wrong = screen ? screen.indices.filter((v, i) => v !== dump.png.indices[i]).length : -1;
    fail(`the page never showed ${what} (${wrong} pixels differ)`);
  }

  await page.goto(origin + "/");
  const prompt = headlessDump("", "prompt");
  await page.waitForFunction(() => window.zevraFirstPromptMs !== undefined, null, { timeout: 10000 });
  const promptMs = await page.evaluate(() => window.zevraFirstPromptMs);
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
  await page.waitForFunction(() => window.zevraFirstPromptMs !== undefined, null, { timeout: 10000 });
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
} finally {
  await browser.close();
  server.close();
  rmSync(work, { recursive: true, force: true });
}
