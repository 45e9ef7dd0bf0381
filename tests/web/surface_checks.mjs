// The same game on every surface, time included, run by web_test.mjs: each key script of
// tests/surfaces typed on the page, in a browser context of its own (no kept game), ends on the
// headless runner's last picture of the same keys, the pauses the game asked the page for are
// the runner's --pauses, number for number, and the page waited each one out in full. The Windows build is held to the same scripts
// under Wine (tests/windows/windows_test.sh).
import { spawnSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

export const surfaceScripts = resolve(dirname(fileURLToPath(import.meta.url)), "..", "surfaces");

export async function surfaceChecks({ browser, origin, zevraBinary, work, readIndexedPng,
                                      waitForPicture, prompted, fail }) {
  const names = readdirSync(surfaceScripts).filter((name) => name.endsWith(".keys")).sort();
  if (names.length === 0) fail(`no key scripts in ${surfaceScripts}`);
  const errors = [];
  const refusals = [];
  for (const name of names) {
    const script = join(surfaceScripts, name), base = join(work, "surface-" + name);
    spawnSync(zevraBinary, ["--headless", "--keys", script, "--dump", base, "--pauses", base + ".pauses"]);
    const dump = { png: readIndexedPng(base + ".png") };
    const asked = readFileSync(base + ".pauses", "utf8").split("\n").filter(Boolean).map(Number);
    const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
    const page = await context.newPage();
    page.on("pageerror", (error) => errors.push(String(error)));
    await page.goto(origin + "/");
    await prompted(page);
    await page.keyboard.type(readFileSync(script, "utf8"));
    await waitForPicture(dump, `the last picture of ${name}`, page);
    const pauses = await page.evaluate(() => window.zevra.counts.pauses);
    const askedOfPage = pauses.map((pause) => pause.asked);
    if (JSON.stringify(askedOfPage) !== JSON.stringify(asked))
      fail(`${name}: the page was asked for pauses of ${askedOfPage.join(", ")} µs, the ` +
           `headless runner for ${asked.join(", ")}`);
    // A pause may last longer on a busy machine, never shorter than asked.
    for (const [i, pause] of pauses.entries())
      if (pause.waited < pause.asked)
        fail(`${name}: pause ${i + 1} was asked to last ${pause.asked} µs and lasted ${pause.waited}`);
    refusals.push(...pauses.filter((pause) => pause.asked === 950000).map((pause) => pause.waited));
    await context.close();
  }
  if (errors.length > 0) fail("page errors: " + errors.join("; "));
  console.log(`web test: ${names.length} key scripts of tests/surfaces end on the headless ` +
              `runner's picture, with the runner's pauses`);
  // A measurement, not a check: how long the page's pauses after a refusal lasted.
  if (refusals.length > 0)
    console.log(`web test: measured: ${refusals.length} pauses after a refusal lasted ` +
                `${(Math.min(...refusals) / 1000).toFixed(1)} to ${(Math.max(...refusals) / 1000).toFixed(1)} ms`);
}
