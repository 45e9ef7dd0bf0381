// What a browser offers to install, run by web_test.mjs: the manifest as Chromium reads it (no
// error, installable, its id), its icons and screenshots at the sizes it declares, the maskable
// icon's board within the safe zone, the screenshots the headless runner's game in progress,
// and every file of the page kept by the service worker.
import { spawnSync } from "node:child_process";
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { dirname, extname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const screenshotKeys = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "packaging", "web",
                            "screenshot.keys");

// The pictures' pixels, decoded by the browser: width, height and RGBA bytes.
const decodeInPage = (page, src) => page.evaluate(async (name) => {
  const image = new Image();
  image.src = name;
  await image.decode();
  const canvas = document.createElement("canvas");
  canvas.width = image.naturalWidth; canvas.height = image.naturalHeight;
  const context = canvas.getContext("2d");
  context.drawImage(image, 0, 0);
  window.decoded = context.getImageData(0, 0, canvas.width, canvas.height);
  return [canvas.width, canvas.height];
}, src);

export async function installChecks({ executablePath, origin, distDir, zevraBinary, readIndexedPng, fail }) {
  // A profile of its own: a private window installs nothing.
  const profile = mkdtempSync(join(tmpdir(), "zevra-profile-"));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath, viewport: { width: 1000, height: 800 },
    args: ["--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-sync"],
  });
  const page = await context.newPage();
  await page.goto(origin + "/");
  await page.waitForFunction(() => window.zevra && window.zevra.firstPromptMs !== undefined, null, { timeout: 20000 });
  const manifest = JSON.parse(readFileSync(join(distDir, "manifest.webmanifest"), "utf8"));

  // Chromium's own reading: no error in the manifest, nothing that stops an install, the id.
  const cdp = await context.newCDPSession(page);
  const read = await cdp.send("Page.getAppManifest");
  if (read.errors.length > 0) fail("the manifest's errors: " + JSON.stringify(read.errors));
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  if (installabilityErrors.length > 0) fail("not installable: " + JSON.stringify(installabilityErrors));
  const { appId } = await cdp.send("Page.getAppId");
  if (appId !== `${origin}/zevra`) fail(`the app's id is ${appId}`);

  // Every icon and screenshot at the size it declares; icons for any use at 192 and 512 and
  // a maskable one; one screenshot upright for phones, one wide.
  const purposes = manifest.icons.map((icon) => `${icon.purpose} ${icon.sizes}`).sort();
  if (JSON.stringify(purposes) !== JSON.stringify(["any 192x192", "any 512x512", "maskable 512x512"]))
    fail(`the icons are ${purposes.join(", ")}`);
  const forms = manifest.screenshots.map((shot) => shot.form_factor).sort();
  if (JSON.stringify(forms) !== JSON.stringify(["narrow", "wide"])) fail(`the screenshots are ${forms}`);
  for (const picture of [...manifest.icons, ...manifest.screenshots]) {
    const [width, height] = await decodeInPage(page, picture.src);
    if (`${width}x${height}` !== picture.sizes) fail(`${picture.src} is ${width}x${height}, not ${picture.sizes}`);
    if (picture.form_factor === "narrow" && !(height > width)) fail(`${picture.src} is not upright`);
    if (picture.form_factor === "wide" && !(width > height)) fail(`${picture.src} is not wide`);
  }

  // The maskable icon: opaque, the background alone beyond the safe zone (the circle of 0.4
  // times its size about its middle), and the board reaching out to near that circle.
  const maskable = manifest.icons.find((icon) => icon.purpose === "maskable");
  await decodeInPage(page, maskable.src);
  const zone = await page.evaluate(() => {
    const { width, height, data } = window.decoded;
    const [r0, g0, b0] = data;
    let clear = 0, outside = 0, reach = 0;
    for (let y = 0; y < height; ++y) for (let x = 0; x < width; ++x) {
      const o = (y * width + x) * 4;
      if (data[o + 3] !== 255) ++clear;
      const board = data[o] !== r0 || data[o + 1] !== g0 || data[o + 2] !== b0;
      const distance = Math.hypot(x + 0.5 - width / 2, y + 0.5 - height / 2) / width;
      if (board && distance > 0.4) ++outside;
      if (board) reach = Math.max(reach, distance);
    }
    return { clear, outside, reach };
  });
  if (zone.clear > 0) fail(`the maskable icon has ${zone.clear} pixels that are not opaque`);
  if (zone.outside > 0) fail(`the maskable icon has ${zone.outside} pixels of the board beyond its safe zone`);
  if (zone.reach < 0.35) fail(`the maskable icon's board reaches only ${zone.reach.toFixed(2)} of its size from the middle`);

  // The screenshots: the headless runner's picture of a game in progress at the destination
  // prompt, at 4:3, as large as the screenshot allows and in its middle, on black.
  const work = mkdtempSync(join(tmpdir(), "zevra-shots-"));
  spawnSync(zevraBinary, ["--headless", "--keys", screenshotKeys, "--dump-each", work]);
  const waits = readdirSync(work).filter((name) => name.endsWith(".txt")).sort()
    .filter((name) => readFileSync(join(work, name), "utf8").includes("Enter # to move to"));
  if (waits.length === 0) fail("screenshot.keys never reaches the destination prompt");
  const shown = readIndexedPng(join(work, waits[waits.length - 1].replace(".txt", ".png")));
  rmSync(work, { recursive: true, force: true });
  for (const shot of manifest.screenshots) {
    await decodeInPage(page, shot.src);
    const result = await page.evaluate(([indices, palette]) => {
      const { width, height, data } = window.decoded;
      const boxWidth = Math.min(width, Math.floor(height * 4 / 3)), boxHeight = Math.floor(boxWidth * 3 / 4);
      const left = Math.floor((width - boxWidth) / 2), top = Math.floor((height - boxHeight) / 2);
      const far = (o, rgb) => Math.max(Math.abs(data[o] - (rgb >> 16)), Math.abs(data[o + 1] - ((rgb >> 8) & 255)),
                                       Math.abs(data[o + 2] - (rgb & 255))) > 3;
      // Each text cell of the screen (8 x 14 pixels) against its footprint in the screenshot:
      // their mean colours agree however the enlargement smooths the strokes within.
      let cells = 0, wrong = 0, framed = 0;
      const examples = [];
      for (let row = 0; row < 25; ++row) for (let column = 0; column < 80; ++column) {
        const want = [0, 0, 0], got = [0, 0, 0];
        for (let y = row * 14; y < row * 14 + 14; ++y) for (let x = column * 8; x < column * 8 + 8; ++x) {
          const rgb = palette[indices[y * 640 + x]];
          want[0] += (rgb >> 16) / 112; want[1] += ((rgb >> 8) & 255) / 112; want[2] += (rgb & 255) / 112;
        }
        const x0 = left + Math.round(column * 8 * boxWidth / 640), x1 = left + Math.round((column + 1) * 8 * boxWidth / 640);
        const y0 = top + Math.round(row * 14 * boxHeight / 350), y1 = top + Math.round((row + 1) * 14 * boxHeight / 350);
        const area = (x1 - x0) * (y1 - y0);
        for (let y = y0; y < y1; ++y) for (let x = x0; x < x1; ++x)
          for (let k = 0; k < 3; ++k) got[k] += data[(y * width + x) * 4 + k] / area;
        ++cells;
        if (want.some((value, k) => Math.abs(value - got[k]) > 16)) {
          ++wrong;
          if (examples.length < 3) examples.push(`row ${row + 1} column ${column + 1}`);
        }
      }
      // Beyond the box: black all round.
      for (let y = 0; y < height; y += 4) for (let x = 0; x < width; x += 4)
        if ((x < left || x >= left + boxWidth || y < top || y >= top + boxHeight) && far((y * width + x) * 4, 0)) ++framed;
      return { cells, wrong, framed, examples };
    }, [Array.from(shown.indices), shown.palette]);
    if (result.wrong > 0) fail(`${shot.src} differs from the game in progress in ${result.wrong} of ${result.cells} text cells: ${result.examples.join(", ")}`);
    if (result.framed > 0) fail(`${shot.src} is not black around the picture at ${result.framed} samples`);
  }

  // Every file of the page is kept by the service worker, so its cache's name follows it too.
  const worker = readFileSync(join(distDir, "sw.js"), "utf8");
  const kept = JSON.parse(/const FILES = (\[[^\]]*\]);/.exec(worker)[1]).sort();
  const served = ["./", ...readdirSync(distDir).filter((name) => name !== "sw.js")].sort();
  if (JSON.stringify(kept) !== JSON.stringify(served))
    fail(`the service worker keeps ${kept.join(", ")}; the page has ${served.join(", ")}`);
  // A damaged copy is fetched again past the browser's cache: every page, script and wasm.
  const script = readFileSync(join(distDir, "index.html"), "utf8");
  const refetched = JSON.parse(/const FILES = (\[[^\]]*\]);/.exec(script)[1].replace(/\s+/g, " "));
  const code = served.filter((name) => name === "./" || /\.(html|js|wasm)$/.test(name));
  const missed = code.filter((name) => !refetched.includes(name));
  if (missed.length > 0) fail(`a damaged copy of ${missed.join(", ")} would not be fetched again`);
  await context.close();
  rmSync(profile, { recursive: true, force: true });
  console.log(`web test: the manifest installs as ${appId}: icons for any use and a maskable one ` +
              `within its safe zone, a narrow and a wide screenshot of the headless runner's game, ` +
              `every file kept by the service worker`);
}

// A server of dist/web as a plain server serves it (no cache headers) that logs each request
// as it comes. `held(url)` may give a promise the answer to that URL waits for.
async function loggingServer(distDir, held = () => null) {
  const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                  ".png": "image/png", ".webmanifest": "application/manifest+json" };
  const asked = [];
  let bytes = 0;
  const server = createServer(async (request, response) => {
    const url = new URL(request.url, "http://x").pathname;
    asked.push(url);
    const path = resolve(distDir, "." + (url === "/" ? "/index.html" : url));
    if (!path.startsWith(resolve(distDir)) || !existsSync(path)) { response.writeHead(404); response.end(); return; }
    await held(url);
    const body = readFileSync(path);
    bytes += body.length;
    response.writeHead(200, { "Content-Type": types[extname(path)] || "application/octet-stream" });
    response.end(body);
  });
  await new Promise((ready) => server.listen(0, "127.0.0.1", ready));
  return { origin: `http://127.0.0.1:${server.address().port}`, asked, get bytes() { return bytes; },
           close: () => server.close() };
}

// A first visit downloads the page's files once: the worker's first install takes what the
// page has just loaded from the browser's HTTP cache. Served as a plain server does (no
// cache headers); every file the worker keeps comes from the network once, counted here.
export async function firstVisitChecks({ browser, distDir, prompted, fail }) {
  const server = await loggingServer(distDir);
  try {
    const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
    const page = await context.newPage();
    await page.goto(server.origin + "/");
    await prompted(page);
    const worker = readFileSync(join(distDir, "sw.js"), "utf8");
    const files = JSON.parse(/const FILES = (\[[^\]]*\]);/.exec(worker)[1]);
    const cached = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.ready;
      while (registration.installing) await new Promise((later) => setTimeout(later, 50));
      const names = await caches.keys();
      return names.length === 1 ? (await (await caches.open(names[0])).keys()).length : -names.length;
    });
    if (cached !== files.length) fail(`after a first visit the worker keeps ${cached} files of ${files.length}`);
    await context.close();
    const urls = files.map((file) => "/" + file.replace(/^\.\//, ""));
    const fetched = new Map();
    for (const url of server.asked) fetched.set(url, (fetched.get(url) ?? 0) + 1);
    const twice = [...fetched].filter(([url, times]) => urls.includes(url) && times > 1)
      .map(([url, times]) => `${url} ${times} times`);
    if (twice.length > 0) fail(`a first visit downloaded ${twice.join(", ")}`);
    const missed = urls.filter((url) => !fetched.has(url));
    if (missed.length > 0) fail(`a first visit never fetched ${missed.join(", ")}`);
    const total = files.reduce((sum, file) => sum + statSync(join(distDir, file === "./" ? "index.html" : file)).size, 0);
    console.log(`web test: measured: a first visit downloaded ${server.bytes} bytes of bodies (the worker too); ` +
                `the ${files.length} files it keeps are ${total} bytes; each file fetched once`);
  } finally {
    server.close();
  }
}

// The page asks for its files at once, not in a chain: with page.js held back by the server,
// every module it imports (however deep) and the game's WebAssembly are asked for all the same,
// from the page's head; and once it comes, the game starts from that one fetch of the wasm.
export async function parallelFetchChecks({ browser, distDir, headlessDump, waitForPicture, prompted, fail }) {
  const modules = new Set();
  const imports = (file) => {
    for (const [, name] of readFileSync(join(distDir, file), "utf8").matchAll(/^import \{[^}]*\} from "\.\/([\w-]+\.js)";$/gm))
      if (!modules.has(name)) { modules.add(name); imports(name); }
  };
  imports("page.js");
  const expected = [...modules, "zevra.wasm"].map((name) => "/" + name);
  let release;
  const pageScript = new Promise((released) => { release = released; });
  // The wait for the others is bounded: a page that asks for them only after page.js would
  // otherwise wait for ever.
  const bound = setTimeout(() => release(), 20000);
  const server = await loggingServer(distDir, (url) => {
    if (expected.every((asked) => server.asked.includes(asked))) release();
    return url === "/page.js" ? pageScript : null;
  });
  try {
    const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
    const page = await context.newPage();
    // Not to its load event, which waits for page.js.
    await page.goto(server.origin + "/", { waitUntil: "commit" });
    await pageScript;
    clearTimeout(bound);
    const beforePage = [...server.asked];
    const late = expected.filter((url) => !beforePage.includes(url));
    if (late.length > 0) fail(`while page.js was on its way the page had not asked for ${late.join(", ")}`);
    await prompted(page);
    await waitForPicture(headlessDump("", "fetched-prompt"), "the blank-hole prompt from the head's wasm", page);
    const wasmFetches = server.asked.filter((url) => url === "/zevra.wasm").length;
    if (wasmFetches !== 1) fail(`the page fetched zevra.wasm ${wasmFetches} times`);
    // The page's modules come bundled as one: its scripts are the game's and page.js, once each.
    // (The page's own requests: the worker's install may ask for them again.)
    const scripts = await page.evaluate(() => performance.getEntriesByType("resource")
      .map((entry) => new URL(entry.name).pathname).filter((path) => path.endsWith(".js") && path !== "/sw.js"));
    if (scripts.join(" ") !== "/zevra.js /page.js") fail(`the page fetched the scripts ${scripts.join(", ")}`);
    await context.close();
    console.log(`web test: with page.js held back the page asked for its ${modules.size} modules and ` +
                `zevra.wasm all the same; the game started from one fetch of the wasm`);
  } finally {
    clearTimeout(bound);
    server.close();
  }
}
