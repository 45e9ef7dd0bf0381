// bench/web-trace.mjs [ZEVRA] [DIST_DIR] [LOADS] [SLOWDOWN]: where the page's main thread
// spends its time from the navigation to the first picture, beside the minimal canvas page's
// (bench/minimal-page.mjs), in Debian's Chromium traced through CDP (the timeline's and V8's
// categories): each load a first visit in a fresh browser context, LOADS of each (5 unless
// told) interleaved, the CPU SLOWDOWN times slower (4 unless told). For each page, the median
// over its loads of each kind of work's own time (an event's time less its children's) on the
// renderer's main thread before the first picture, the largest first, and the main thread's
// idle time there. Prints figures; asserts nothing.
import { readFileSync } from "node:fs";
import { openHarness } from "../tests/web/harness.mjs";
import { minimalPage } from "./minimal-page.mjs";

const [zevra = "build/release/zevra", distDir = "dist/web", loadsText = "5", slowdownText = "4"] =
  process.argv.slice(2);
const loads = Number(loadsText), slowdown = Number(slowdownText);
const load = () => readFileSync("/proc/loadavg", "utf8").split(" ").slice(0, 3).join(" ");
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b), middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const CATEGORIES = ["devtools.timeline", "disabled-by-default-devtools.timeline", "v8", "v8.execute",
  "disabled-by-default-v8.compile", "blink", "blink.user_timing", "loading", "toplevel", "v8.wasm",
  "disabled-by-default-v8.wasm.detailed", "navigation", "cc", "gpu"];

const harness = await openHarness({ part: "trace", zevra, distDir, pages: { "/minimal.html": minimalPage } });
const { browser, origin } = harness;

// One traced first visit: the events, and the first picture by the page's clock.
async function traced(path) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Emulation.setCPUThrottlingRate", { rate: slowdown });
  const events = [];
  cdp.on("Tracing.dataCollected", ({ value }) => events.push(...value));
  const complete = new Promise((done) => cdp.once("Tracing.tracingComplete", done));
  await cdp.send("Tracing.start", { traceConfig: { includedCategories: CATEGORIES }, transferMode: "ReportEvents" });
  await page.goto(origin + path);
  const ms = await page.evaluate(() => new Promise((shown) => {
    const look = () => {
      const at = window.zevra ? window.zevra.firstPictureMs : window.firstPictureMs;
      if (at === undefined) { setTimeout(look, 20); return; }
      shown(at);
    };
    look();
  }));
  await cdp.send("Tracing.end");
  await complete;
  await context.close();
  return { ms, events };
}

// Each kind of work's own time on the renderer's main thread (the thread that ran the page's
// navigationStart mark) from the navigation to the first picture, in ms, and the thread's idle
// time there.
function ownTimes({ ms, events }) {
  const start = events.find((event) => event.name === "navigationStart" && event.cat.includes("blink.user_timing"));
  if (!start) throw new Error("web-trace: the trace has no navigationStart");
  const { pid, tid } = start, from = start.ts, to = from + ms * 1000;
  const own = new Map(), add = (name, us) => own.set(name, (own.get(name) ?? 0) + us);
  // Complete events (and begin-end pairs) on that thread, clipped to the span, nested by time.
  const spans = [];
  const open = [];
  for (const event of events.filter((e) => e.pid === pid && e.tid === tid).sort((a, b) => a.ts - b.ts)) {
    if (event.ph === "X") spans.push({ name: event.name, begin: event.ts, end: event.ts + (event.dur ?? 0) });
    else if (event.ph === "B") open.push(event);
    else if (event.ph === "E") {
      const begun = open.pop();
      if (begun) spans.push({ name: begun.name, begin: begun.ts, end: event.ts });
    }
  }
  spans.sort((a, b) => a.begin - b.begin || b.end - a.end);
  const stack = [];
  let busy = 0;
  const close = (span) => {
    const length = Math.max(0, Math.min(span.end, to) - Math.max(span.begin, from));
    add(span.name, length - span.children);
    if (stack.length === 0) busy += length;
    else stack.at(-1).children += length;
  };
  for (const span of spans) {
    if (span.end <= from || span.begin >= to) continue;
    while (stack.length > 0 && stack.at(-1).end <= span.begin) close(stack.pop());
    stack.push({ ...span, children: 0 });
  }
  while (stack.length > 0) close(stack.pop());
  const times = new Map([...own].map(([name, us]) => [name, us / 1000]));
  times.set("(idle: no task on the main thread)", (to - from - busy) / 1000);
  return { ms, times };
}

function summary(what, runs) {
  const names = new Set(runs.flatMap((run) => [...run.times.keys()]));
  const rows = [...names].map((name) => [name, median(runs.map((run) => run.times.get(name) ?? 0))])
    .filter(([, ms]) => ms >= 0.5).sort((a, b) => b[1] - a[1]);
  console.log(`web trace: ${what}: the first picture median ${median(runs.map((run) => run.ms)).toFixed(0)} ms ` +
              `(${runs.map((run) => run.ms.toFixed(0)).join(", ")}); the main thread's own time before it, medians:`);
  for (const [name, ms] of rows) console.log(`  ${ms.toFixed(1).padStart(7)} ms  ${name}`);
}

try {
  console.log(`web trace: ${loads} loads of each, CPU ${slowdown} times slower; load ${load()} at the start`);
  // One visit of each first, untraced: the browser's own first start.
  await traced("/minimal.html");
  await traced("/");
  const page = [], floor = [];
  for (let i = 0; i < loads; ++i) {
    floor.push(ownTimes(await traced("/minimal.html")));
    page.push(ownTimes(await traced("/")));
  }
  summary("the minimal page", floor);
  summary("the page", page);
  console.log(`web trace: load ${load()} at the end`);
} finally {
  await harness.close();
}
