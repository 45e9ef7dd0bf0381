// What a player who comes back meets, run by web_test.mjs: the end's answers and its notice.
const jump = (from, to) => `${from}\n${to}\n`;

// The replay question's <Y> on the screen: row 23, columns 46 to 48.
const yOfQuestion = [372, 315];

export async function returnChecks({ browser, origin, headlessDump, waitForPicture, prompted, fail }) {
  const errors = [];
  const desktop = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const open = async (context) => {
    const page = await context.newPage();
    page.on("pageerror", (error) => errors.push(String(error)));
    await page.goto(origin + "/");
    await prompted(page);
    return page;
  };
  const pictureAt = (page, [x, y]) => page.evaluate(([sx, sy]) => {
    const r = document.getElementById("screen").getBoundingClientRect();
    return [r.left + sx * r.width / 640, r.top + sy * r.height / 350];
  }, [x, y]);

  // The end answers: after N a notice covers the replay question (the picture itself stays as
  // the game left it), a key that is no answer does nothing, and Y, Enter, the keypad's Y or
  // Enter, or a tap on the picture's <Y> start another game.
  const quit = headlessDump("5\n0\n", "quit");
  const prompt = headlessDump("", "prompt");
  const ending = await open(desktop);
  for (const [how, answer] of [
    ["y", (p) => p.keyboard.press("y")],
    ["Y", (p) => p.keyboard.press("Shift+Y")],
    ["Enter", (p) => p.keyboard.press("Enter")],
    ["the keypad's Y", async (p) => {
      await p.click("#keypad-toggle");
      await p.click('#keypad button[aria-label="Y"]');
    }],
    ["the keypad's Enter", async (p) => {
      await p.click("#keypad-toggle");
      await p.click('#keypad button[aria-label="Enter"]');
    }],
    ["a click on <Y>", async (p) => {
      const [x, y] = await pictureAt(p, yOfQuestion);
      await p.mouse.click(x, y);
    }],
  ]) {
    await ending.keyboard.type("5\n0\n");
    await waitForPicture(quit, "the replay question", ending);
    await ending.keyboard.press("n");
    await ending.waitForSelector("#ended", { state: "visible", timeout: 5000 });
    const [x, y] = await pictureAt(ending, yOfQuestion);
    const covered = await ending.evaluate(([px, py]) =>
      document.getElementById("ended").contains(document.elementFromPoint(px, py)), [x, y]);
    if (!covered) fail("after N the replay question's <Y> is not covered by the end notice");
    await waitForPicture(quit, "the picture as the game left it after N", ending);
    await ending.evaluate(() => { window.stillHere = true; });
    await ending.keyboard.press("x");
    await ending.waitForTimeout(200);
    if (!(await ending.evaluate(() => window.stillHere === true))) fail("after N the key x started another game");
    await Promise.all([ending.waitForEvent("load"), answer(ending)]);
    await prompted(ending);
    await waitForPicture(prompt, `the blank-hole prompt after N and ${how}`, ending);
    if (await ending.isVisible("#ended")) fail(`after N and ${how} the end notice stays`);
  }
  await ending.close();
  await desktop.close();
  if (errors.length > 0) fail("page errors: " + errors.join("; "));
  console.log("web test: after N the notice covers the question; y, Y, Enter, the keypad's Y " +
              "and Enter and a click on <Y> start another game, x does not");
}
