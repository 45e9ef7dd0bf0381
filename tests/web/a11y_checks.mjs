// The page for those who do not see it or use no mouse, run by web_test.mjs: every rule of
// axe-core at the first prompt and after the end, on a desktop and on a phone, finds nothing;
// a keyboard reaches every control and the picture, each with a visible ring, and after a
// control is used the focus is back on the game.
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

// What has the focus, and the ring drawn around it.
const focusRing = (page) => page.evaluate(() => {
  const element = document.activeElement, style = getComputedStyle(element);
  return { name: element.id || element.getAttribute("aria-label") || element.tagName,
           ring: style.outlineStyle !== "none" && parseFloat(style.outlineWidth) >= 2 };
});

// Tab from the game round every control back to it: the names met, in order, and those
// without a ring.
async function tabRound(page) {
  const met = [], ringless = [];
  for (let presses = 0; presses < 60; ++presses) {
    await page.keyboard.press("Tab");
    const { name, ring } = await focusRing(page);
    if (name === "BODY") continue;
    if (name === "screen") break;
    met.push(name);
    if (!ring) ringless.push(name);
  }
  return { met, ringless };
}

async function keyboardChecks({ browser, origin, headlessDump, waitForPicture, prompted, fail }) {
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const page = await context.newPage();
  await page.addInitScript(() => localStorage.removeItem("zevra-game-in-progress"));
  await page.goto(origin + "/");
  await prompted(page);
  const shownButtons = () => page.evaluate(() => Array.from(document.querySelectorAll("button"))
    .filter((button) => button.getClientRects().length > 0)
    .map((button) => button.id || button.getAttribute("aria-label")));
  const round = async (what) => {
    const { met, ringless } = await tabRound(page);
    const buttons = await shownButtons();
    if (JSON.stringify(met) !== JSON.stringify(buttons)) fail(`Tab ${what} meets ${met.join(", ")}, not ${buttons.join(", ")}`);
    if (ringless.length > 0) fail(`${what}, no focus ring on ${ringless.join(", ")}`);
    const back = await focusRing(page);
    if (back.name !== "screen" || !back.ring) fail(`${what}, the game's picture has the focus ${back.name === "screen"} and a ring ${back.ring}`);
  };
  // The game has the focus from the start, with no ring: the ring is for the keyboard, and a
  // click on the picture takes it away again.
  const first = await focusRing(page);
  if (first.name !== "screen" || first.ring) fail(`at the start the focus is on ${first.name}, ring ${first.ring}`);
  await round("at the first prompt");
  const box = await page.locator("#screen").boundingBox();
  await page.mouse.click(box.x + 5, box.y + 5);
  if ((await focusRing(page)).ring) fail("a click on the picture leaves a focus ring");
  // The keypad toggle pressed with the keyboard: the focus is back on the game, ringed, and
  // the keys typed next reach it; the keypad's keys are in the round.
  while ((await focusRing(page)).name !== "keypad-toggle") await page.keyboard.press("Tab");
  await page.keyboard.press("Enter");
  const afterToggle = await focusRing(page);
  if (afterToggle.name !== "screen" || !afterToggle.ring) fail(`after the keypad toggle the focus is on ${afterToggle.name}, ring ${afterToggle.ring}`);
  await page.keyboard.type("5\n");
  await waitForPicture(headlessDump("5\n", "keyboard"), "keys typed after the keypad toggle by keyboard", page);
  await round("with the keypad shown");
  // After the end the focus is on Play again, ringed.
  await page.keyboard.type("0\n");
  await page.keyboard.press("n");
  await page.waitForSelector("#ended", { state: "visible", timeout: 10000 });
  const atEnd = await focusRing(page);
  if (atEnd.name !== "again" || !atEnd.ring) fail(`after the end the focus is on ${atEnd.name}, ring ${atEnd.ring}`);
  await context.close();
}

export async function a11yChecks({ browser, origin, headlessDump, waitForPicture, prompted, fail }) {
  await keyboardChecks({ browser, origin, headlessDump, waitForPicture, prompted, fail });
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
  console.log("web test: Tab reaches every control and the picture, each with a focus ring; the " +
              "keypad toggle pressed by keyboard gives the focus back to the game");
}
