// The page for those who do not see it or use no mouse, run by web_test.mjs: every rule of
// axe-core at the first prompt and after the end, on a desktop and on a phone, finds nothing.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";

const axeSource = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

// Every rule axe-core has, its best practices and experimental ones too, not only a standard's.
const audit = (page) => page.evaluate(async (source) => {
  if (!window.axe) {
    new Function(source)();
    // The picture fills most of the window, which axe-core takes for an open modal dialog, and
    // then it excuses the page from having a main landmark and a level-one heading. The page has
    // no dialog: those rules are run as on any page.
    window.axe.configure({
      checks: Object.values(window.axe._audit.checks).filter((check) => check.options?.passForModal)
        .map((check) => ({ id: check.id, options: { ...check.options, passForModal: false } })),
    });
  }
  const ids = window.axe.getRules().map((rule) => rule.ruleId);
  const results = await window.axe.run(document, {
    runOnly: { type: "rule", values: ids },
    rules: Object.fromEntries(ids.map((id) => [id, { enabled: true }])),
    resultTypes: ["violations", "incomplete"],
  });
  const found = (list) => list.map((result) => `${result.id} (${result.nodes.map((node) => node.target.join(" ")).join(", ")})`);
  return { rules: ids.length, violations: found(results.violations), incomplete: found(results.incomplete) };
}, axeSource);

export async function a11yChecks({ browser, origin, prompted, fail }) {
  const seen = [], found = [];
  for (const [device, options] of [
    ["a desktop", { viewport: { width: 1000, height: 800 } }],
    ["a phone", { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 2 }],
  ]) {
    const context = await browser.newContext(options);
    const page = await context.newPage();
    await page.addInitScript(() => localStorage.removeItem("zevra-game-in-progress"));
    await page.goto(origin + "/");
    await prompted(page);
    const atPrompt = await audit(page);
    await page.keyboard.type("5\n0\n");
    await page.keyboard.press("n");
    await page.waitForSelector("#ended", { state: "visible", timeout: 10000 });
    const atEnd = await audit(page);
    for (const [when, result] of [["at the first prompt", atPrompt], ["after the end", atEnd]]) {
      seen.push(`${device} ${when}: ${result.rules} rules, to review: ${result.incomplete.join("; ") || "none"}`);
      if (result.violations.length > 0) found.push(`on ${device} ${when}: ${result.violations.join("; ")}`);
    }
    await context.close();
  }
  if (found.length > 0) fail(`axe-core finds ${found.join(" | ")}`);
  console.log(`web test: axe-core finds nothing: ${seen.join(" | ")}`);
}
