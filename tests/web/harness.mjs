// What every part of the web test shares: a server of dist/web on 127.0.0.1, Debian's Chromium
// through playwright-core, the headless runner's dumps of the same keys, and the waits for
// what the page shows. web_test.mjs runs one part on it.
import { execFileSync, spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, resolve } from "node:path";
import { inflateSync } from "node:zlib";
import { chromium } from "playwright-core";

export const jump = (from, to) => `${from}\n${to}\n`;
export const winning = "1\n" + jump(4, 1) + jump(9, 2) + jump(11, 4) + jump(12, 5) + jump(2, 7) +
  jump(3, 8) + jump(10, 3) + jump(1, 6) + jump(7, 9) + jump(14, 12) + jump(6, 13) +
  jump(12, 14) + jump(15, 13);
// The holes the winning game moves from and to, in order, for the hands that click or tap them.
export const winningHoles = [4, 1, 9, 2, 11, 4, 12, 5, 2, 7, 3, 8, 10, 3, 1, 6, 7, 9, 14, 12, 6, 13,
  12, 14, 15, 13];

// A hole's image's top-left point on the screen: row r holds holes r(r-1)/2 + 1 onward.
export const holePoint = (hole) => {
  let row = 1;
  while (row * (row + 1) / 2 < hole) ++row;
  const k = hole - row * (row - 1) / 2;
  return [345 - 25 * row + 50 * (k - 1), 15 + 35 * row];
};

// Fingers through the browser's touch input (a CDP session of the page): each step a list of
// the points down then, or "cancel": the browser takes the touch back (a system gesture)
// instead of its lift.
export async function fingers(cdp, steps) {
  let down = 0;
  for (const points of steps) {
    if (points === "cancel") {
      await cdp.send("Input.dispatchTouchEvent", { type: "touchCancel", touchPoints: [] });
      down = 0;
      continue;
    }
    const type = points.length === 0 ? "touchEnd" : points.length > down ? "touchStart" : "touchMove";
    await cdp.send("Input.dispatchTouchEvent", {
      type, touchPoints: points.map(([x, y], id) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 })) });
    down = points.length;
  }
}

// The indexed PNG the headless runner writes: 8-bit palette, the five row filters.
export function readIndexedPng(path) {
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

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".png": "image/png", ".webmanifest": "application/manifest+json" };

// Opens the harness for the part named: the server, the browser and the helpers every check
// module takes (each destructures what it needs). close() ends them all. `pages` are served
// beside dist/web by the same server, by path ({ "/minimal.html": text or bytes }; a path
// ending in / is a page).
export async function openHarness({ part, zevra, distDir, shotsDir, pages = {} }) {
  const work = mkdtempSync(join(tmpdir(), "zevra-web-"));
  const fail = (message) => { throw new Error(`web test, ${part}: ${message}`); };
  const headlessDump = (keys, name) => {
    writeFileSync(join(work, name + ".keys"), keys);
    spawnSync(zevra, ["--headless", "--keys", join(work, name + ".keys"), "--dump", join(work, name)]);
    return { png: readIndexedPng(join(work, name + ".png")),
             text: readFileSync(join(work, name + ".txt"), "utf8") };
  };
  const server = createServer((request, response) => {
    if (Object.hasOwn(pages, request.url)) {
      const type = request.url.endsWith("/") ? "text/html" : types[extname(request.url)];
      response.writeHead(200, { "Content-Type": type || "application/octet-stream" });
      response.end(pages[request.url]);
      return;
    }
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

  const screenOfPage = (p) => p.evaluate(() => window.zevra ? window.zevra.screen() : null);
  const samePicture = (screen, dump) => screen !== null &&
    screen.indices.every((index, i) => index === dump.png.indices[i]) &&
    screen.palette.every((rgb, i) => rgb === dump.png.palette[i]);
  // The expected picture goes into the page once, and the page compares it with the game's
  // screen at every display frame: reading the whole screen out each time is slow.
  async function waitForPicture(dump, what, p) {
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
  const prompted = (p) => p.waitForFunction(() => window.zevra && window.zevra.firstPromptMs !== undefined,
                                            null, { timeout: 20000 });
  const close = async () => {
    await browser.close();
    server.close();
    rmSync(work, { recursive: true, force: true });
  };
  return { part, browser, origin, distDir, executablePath, zevraBinary: zevra, shotsDir, work,
           fail, headlessDump, readIndexedPng, screenOfPage, samePicture, waitForPicture, prompted,
           holePoint, close };
}
