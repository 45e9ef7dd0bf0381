// bench/web-idle-cpu.mjs [ZEVRA] [DIST_DIR]: what the page's waits cost, as the CPU time of all
// of Debian's Chromium's processes over 20 s (one core = 100 %): about:blank's for comparison,
// the blank-hole prompt while the cursor blinks (8 s) and once it has settled, and the replay
// question. Needs make web and tests/web's npm packages (make web-test installs them).
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { openHarness } from "../tests/web/harness.mjs";

const [zevra = "build/release/zevra", distDir = "dist/web"] = process.argv.slice(2);
// The browser's processes: everything this script started, but the script itself.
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

const harness = await openHarness({ part: "idle CPU", zevra, distDir });
const { browser, origin, prompted, headlessDump, waitForPicture } = harness;
try {
  const idle = await browser.newPage({ viewport: { width: 1000, height: 800 } });
  await idle.goto("about:blank");
  await idle.waitForTimeout(2000);
  const blankCpu = await measure(20);
  await idle.goto(origin + "/");
  await prompted(idle);
  await idle.waitForTimeout(1000);
  const blinkCpu = await measure(8);
  // The cursor settles 10 s after the prompt, at its next blink: the game then sleeps untimed.
  await idle.waitForFunction(() => window.zevra.sleepingFor === -1, null, { timeout: 30000 });
  const promptCpu = await measure(20);
  await idle.keyboard.type("5\n0\n");
  await waitForPicture(headlessDump("5\n0\n", "quit"), "the replay question", idle);
  await idle.waitForTimeout(1000);
  const replayCpu = await measure(20);
  console.log(`web idle CPU, % of one core, all the browser's processes, load ` +
              `${readFileSync("/proc/loadavg", "utf8").split(" ")[0]}: about:blank ${blankCpu}, ` +
              `the prompt while the cursor blinks ${blinkCpu}, the prompt once it has settled ` +
              `${promptCpu}, the replay question ${replayCpu}`);
} finally {
  await harness.close();
}
