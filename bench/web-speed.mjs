// bench/web-speed.mjs [--starts-only] [ZEVRA] [DIST_DIR] [LOADS] [EARLIER_DIST_DIR]: the page's start
// and a key's cost on it (--starts-only: the start alone), in Debian's Chromium, each beside its floor in the same run:
// - the first picture (the display frame that shows it, `firstPictureMs`) beside a minimal
//   canvas page's (bench/minimal-page.mjs), both served by the same server on 127.0.0.1, each
//   load a fresh browser context (a first visit), LOADS of each (12 unless told) interleaved,
//   at full speed and with the CPU 4 times slower; medians, and when the page asked for its
//   files (the fetch rounds); and, given an earlier build's dist/web, that build's page too,
//   served beside it (under /earlier/) and interleaved with it, for a before and after in one
//   run;
// - a burst of keys (x and Enter) through the page's bridge at the blank-hole prompt, per key,
//   beside the headless runner's CPU for the same keys (bench/cpu_time), per key.
// Needs make web, the release build's bench/cpu_time and tests/web's npm packages (make web-test
// installs them). Prints figures; asserts nothing.
import { spawnSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, dirname, join } from "node:path";
import { openHarness } from "../tests/web/harness.mjs";
import { minimalPage } from "./minimal-page.mjs";

// --starts-only: the first pictures alone, no burst of keys.
const startsOnly = process.argv[2] === "--starts-only";
const [zevra = "build/release/zevra", distDir = "dist/web", loadsText = "12", earlierDir] =
  process.argv.slice(startsOnly ? 3 : 2);
const loads = Number(loadsText);
const load = () => readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ");
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b), middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const range = (values) => `${Math.min(...values).toFixed(0)}–${Math.max(...values).toFixed(0)}`;


// The earlier build's files, served under /earlier/.
const pages = { "/minimal.html": minimalPage };
if (earlierDir) {
  for (const name of readdirSync(earlierDir)) pages[`/earlier/${name}`] = readFileSync(join(earlierDir, name));
  pages["/earlier/"] = pages["/earlier/index.html"];
}
const harness = await openHarness({ part: "speed", zevra, distDir, pages });
const { browser, origin, prompted } = harness;

// One first visit: the first picture's time and, for the page, when each file was asked for
// and came (ms from the navigation's start).
async function firstPicture(path, slowdown) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: slowdown });
  await page.goto(origin + path);
  // Waited for from a timer of the page's own: Playwright's polling would be measured too.
  const result = await page.evaluate(() => new Promise((shown) => {
    const look = () => {
      const ms = window.zevra ? window.zevra.firstPictureMs : window.firstPictureMs;
      if (ms === undefined) { setTimeout(look, 20); return; }
      const files = performance.getEntriesByType("resource").map((entry) => ({
        name: entry.name.split("/").pop(), asked: entry.startTime, came: entry.responseEnd }));
      shown({ ms, files });
    };
    look();
  }));
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: 1 });
  await context.close();
  return result;
}

function rounds(files) {
  const of = (name) => files.find((file) => file.name === name);
  const modules = files.filter((file) => file.name.endsWith(".js") && !["zevra.js", "page.js"].includes(file.name));
  const wasm = of("zevra.wasm"), page = of("page.js");
  return { wasmAsked: wasm?.asked ?? NaN, pageCame: page?.came ?? NaN,
           modulesAsked: Math.min(...modules.map((file) => file.asked)),
           modulesCame: Math.max(...modules.map((file) => file.came)) };
}

const starts = [];
try {
  console.log(`web speed: load ${load()} at the start`);
  const builds = earlierDir ? [["this build", "/"], ["the earlier build", "/earlier/"]] : [["the page", "/"]];
  for (const [what, slowdown] of [["desktop", 1], ["4x slowdown", 4]]) {
    // One visit of each first, unmeasured: the browser's own first start.
    await firstPicture("/minimal.html", slowdown);
    for (const [, path] of builds) await firstPicture(path, slowdown);
    const floor = [], runs = builds.map(() => ({ page: [], chains: [] }));
    for (let i = 0; i < loads; ++i) {
      floor.push((await firstPicture("/minimal.html", slowdown)).ms);
      for (const [b, [, path]] of builds.entries()) {
        const run = await firstPicture(path, slowdown);
        runs[b].page.push(run.ms);
        runs[b].chains.push(rounds(run.files));
      }
    }
    for (const [b, [build]] of builds.entries()) {
      const { page, chains } = runs[b];
      const m = (key) => median(chains.map((chain) => chain[key])).toFixed(0);
      // (A page.js bundled with its modules has none of its own to ask for.)
      const modules = Number.isFinite(median(chains.map((chain) => chain.modulesAsked)))
        ? `its modules asked for from ${m("modulesAsked")} ms and all came by ${m("modulesCame")} ms`
        : "no modules of its own";
      starts.push(`${what}, ${build}: the first picture median ${median(page).toFixed(0)} ms (${range(page)}), ` +
                  `the minimal page's ${median(floor).toFixed(0)} ms (${range(floor)}): ` +
                  `${(median(page) / median(floor)).toFixed(2)} times; page.js came at ${m("pageCame")} ms, ` +
                  `${modules}, zevra.wasm asked for at ${m("wasmAsked")} ms (medians)`);
      console.log(`web speed: ${starts.at(-1)}; load ${load()}`);
    }
  }
  if (startsOnly) {
    console.log(`web speed (${basename(distDir)}), in all:\n  ${starts.join("\n  ")}`);
  } else {
    // A burst through the bridge at the blank-hole prompt: from the first key given to the last
    // key the game took, as the page hears each key taken.
    const keyCount = 30000;
    const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
    const page = await context.newPage();
    await page.goto(origin + "/");
    await prompted(page);
    const pageKeys = [];
    for (let i = 0; i < 5; ++i) {
      await page.evaluate(() => localStorage.clear());
      await page.reload();
      await prompted(page);
      pageKeys.push(await page.evaluate((count) => new Promise((done) => {
        const { kept, game } = window.zevra, received = kept.received.bind(kept);
        const start = performance.now();
        kept.received = (...key) => {
          received(...key);
          if (kept.keys.length === count) done((performance.now() - start) * 1000 / count);
        };
        for (let k = 0; k < count / 2; ++k) { game.key([120, 0]); game.key([13, 0]); }
      }), keyCount));
    }
    await context.close();
    // The headless runner: the same keys, less the run without them, as the kernel counts its CPU
    // (each run ends where its keys do).
    const work = mkdtempSync(join(tmpdir(), "zevra-speed-"));
    const cpuTime = join(dirname(zevra), "bench", "cpu_time");
    const cpuUs = (keys) => {
      writeFileSync(join(work, "keys"), keys);
      const [user, system] = spawnSync(cpuTime, [zevra, "--headless", "--keys", join(work, "keys")])
        .stdout.toString().trim().split("\n").pop().split(" ").map(Number);
      return user + system;
    };
    const headlessKeys = [];
    for (let i = 0; i < 5; ++i) headlessKeys.push((cpuUs("x\n".repeat(keyCount / 2)) - cpuUs("")) / keyCount);
    rmSync(work, { recursive: true, force: true });
    console.log(`web speed: a burst of ${keyCount} keys through the bridge ${median(pageKeys).toFixed(1)} µs a key ` +
                `(${pageKeys.map((us) => us.toFixed(1)).join(", ")}), the headless runner ` +
                `${median(headlessKeys).toFixed(2)} µs a key of CPU (${headlessKeys.map((us) => us.toFixed(2)).join(", ")}): ` +
                `${(median(pageKeys) / median(headlessKeys)).toFixed(1)} times; load ${load()}`);
    console.log(`web speed (${basename(distDir)}), in all:\n  ${starts.join("\n  ")}`);
  }
} finally {
  await harness.close();
}
