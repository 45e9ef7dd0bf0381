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

// A game kept across reloads: the keys the game received are kept as they are typed and
// replayed at once on load, with no sleep and one frame, to the very picture the player left.
export async function keptChecks({ browser, origin, headlessDump, waitForPicture, prompted, fail }) {
  const errors = [];
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const page = await context.newPage();
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.goto(origin + "/");
  await prompted(page);
  const reload = async () => { await page.reload(); await prompted(page); };
  const arrival = () => page.evaluate(() => window.zevra.beforeFirstPrompt);
  const replayed = async (what) => {
    const { sleeps, frames } = await arrival();
    if (sleeps !== 0 || frames > 1) fail(`${what}: the page slept ${sleeps} times and showed ${frames} frames before the prompt`);
  };
  const titled = async (what) => {
    const { sleeps, frames } = await arrival();
    if (sleeps === 0 || frames < 10) fail(`${what}: no title (${sleeps} sleeps, ${frames} frames)`);
  };
  const keptKeys = () => page.evaluate(() => localStorage.getItem("zevra-game-in-progress"));
  const codes = (keys) => Array.from(keys, (c) => (c === "\n" ? 13 : c.charCodeAt(0)));

  // Left in the middle of a move, half a line typed: the same picture and step, then on.
  const half = "1\n" + jump(4, 1) + "9\n2";
  await page.keyboard.type(half);
  await waitForPicture(headlessDump(half, "half"), "the half-typed move", page);
  const stored = JSON.parse(await keptKeys());
  if (JSON.stringify(stored.keys) !== JSON.stringify(codes(half))) fail(`the page kept ${JSON.stringify(stored)}`);
  await reload();
  await replayed("a reload mid-move");
  await waitForPicture(headlessDump(half, "half"), "the half-typed move after a reload", page);
  const said = await page.getAttribute("#screen", "aria-label");
  if (!said.endsWith("Moving the peg in hole 9.")) fail(`after a reload mid-move the picture is "${said}"`);
  const rest = "\n" + jump(11, 4) + jump(12, 5);
  await page.keyboard.type(rest);
  await waitForPicture(headlessDump(half + rest, "on"), "the game gone on after a reload", page);
  await reload();
  await replayed("a second reload");
  await waitForPicture(headlessDump(half + rest, "on"), "the game after a second reload", page);

  // Y starts the record afresh: a reload then shows the new game only, without the title.
  await page.keyboard.type("0\ny");
  await page.waitForFunction(() => window.zevra.game.state.step === 1);
  await reload();
  await replayed("a reload after Y");
  await waitForPicture(headlessDump("", "prompt"), "the blank-hole prompt after Y and a reload", page);
  await page.keyboard.type("3\n");
  await waitForPicture(headlessDump("5\n0\ny3\n", "again"), "a new game after Y", page);
  await reload();
  await waitForPicture(headlessDump("5\n0\ny3\n", "again"), "a new game after Y and a reload", page);

  // N ends it: nothing kept, and the next load is a fresh start with the title.
  await page.keyboard.type("0\nn");
  await page.waitForSelector("#ended", { state: "visible" });
  if (await keptKeys() !== null) fail(`after N the page still keeps ${await keptKeys()}`);
  await reload();
  await titled("a reload after N");

  // Stored data that is not a kept game of ours is ignored: a fresh start, no error.
  for (const foreign of ["not json", "null", "[]", '{"format":"other","keys":[49]}',
                         '{"format":"zevra-keys-1","keys":[-1]}', '{"format":"zevra-keys-1","keys":"49"}',
                         '{"format":"zevra-keys-1","keys":[1.5]}']) {
    await page.evaluate((text) => localStorage.setItem("zevra-game-in-progress", text), foreign);
    await reload();
    await titled(`with ${foreign} stored`);
    await waitForPicture(headlessDump("", "prompt"), `the blank-hole prompt with ${foreign} stored`, page);
  }
  const overscroll = await page.evaluate(() =>
    [document.documentElement, document.body].map((e) => getComputedStyle(e).overscrollBehaviorY));
  if (overscroll.some((value) => value !== "none")) fail(`the page's overscroll is ${overscroll}`);
  await context.close();
  if (errors.length > 0) fail("page errors: " + errors.join("; "));
  console.log("web test: a game kept across reloads, replayed with no sleep, mid-move and " +
              "after Y; nothing kept after N; foreign stored data ignored");
}
