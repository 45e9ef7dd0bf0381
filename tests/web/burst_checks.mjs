// Typed ahead and left waiting, run by web_test.mjs: a burst of keys the page keeps answering
// through, Alt+Enter during a half-typed line, and a settled prompt at which nothing wakes.

// 1,000 keys of x and Enter at once: every one handled, and the page given its turn at least
// every 319 keys (every 256 keys taken, or sooner, and one game queue of 64 at most past it),
// counted by the game, and a picture handed over at most once a turn; the longest task is a figure, printed, not a check; and Alt+Enter
// during a half-typed line does not submit it.
export async function burstChecks({ browser, origin, headlessDump, waitForPicture, prompted, fail }) {
  const burst = await browser.newPage({ viewport: { width: 1000, height: 800 } });
  await burst.goto(origin + "/");
  await prompted(burst);
  const before = await burst.evaluate(() => ({ frames: window.zevra.counts.frames, sleeps: window.zevra.sleeps }));
  await burst.evaluate(() => {
    window.longestTask = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) window.longestTask = Math.max(window.longestTask, entry.duration);
    }).observe({ type: "longtask", buffered: false });
    for (let i = 0; i < 1000; ++i) {
      window.dispatchEvent(new KeyboardEvent("keydown", { key: "x" }));
      window.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter" }));
    }
  });
  await waitForPicture(headlessDump("x\n".repeat(1000), "burst"), "the screen after 1,000 lines", burst);
  const [longest, keyRun] = await burst.evaluate(() => [window.longestTask, window.zevra.longestKeyRun()]);
  // The page draws only at its turns, so the game hands it a picture or two a turn (17 in 9
  // turns when this was written), not one at each of the thousand prompts it read on past.
  const handed = await burst.evaluate(() => ({ frames: window.zevra.counts.frames, sleeps: window.zevra.sleeps }));
  const frames = handed.frames - before.frames, turns = handed.sleeps - before.sleeps;
  if (frames > 2 * turns + 4) fail(`the game handed over ${frames} pictures in a burst of ${turns} turns`);
  // How few keys a turn takes depends on the machine's speed (the 30 ms rule): only the most
  // is a check.
  if (keyRun < 1 || keyRun > 319) fail(`the game took ${keyRun} keys between two turns of the page`);
  console.log(`web test: measured: a burst of 2,000 keys, the longest task of the page ` +
              `${longest.toFixed(0)} ms (0: none over 50 ms); at most ${keyRun} keys between turns`);
  // Afresh: the page would take up the game of the burst after a reload. The screen of the
  // last lines is that of the lines before, so the game may still be reading: first every key.
  await burst.waitForFunction(() => window.zevra.kept.keys.length === 2000, null, { timeout: 60000 });
  await burst.evaluate(() => localStorage.removeItem("zevra-game-in-progress"));
  await burst.reload();
  await prompted(burst);
  await burst.keyboard.type("1");
  await burst.keyboard.press("Alt+Enter");
  // Keys reach the game in order: once the 2 typed after it shows beside the 1, Alt+Enter has
  // been handled, and had it typed Enter the line would have been taken.
  await burst.keyboard.type("2");
  await waitForPicture(headlessDump("12", "half-typed"), "the half-typed line kept after Alt+Enter", burst);
  await burst.close();
  console.log("web test: a burst of 1,000 lines with the page's turns; Alt+Enter kept the line");
}

// Once the cursor has settled the game sleeps with no timer at all, and nothing wakes it
// while nothing happens: at the blank-hole prompt and at the replay question. (What the waits
// cost the machine is bench/web-idle-cpu's to measure.)
export async function idleChecks({ browser, origin, headlessDump, waitForPicture, prompted, fail }) {
  const idle = await browser.newPage({ viewport: { width: 1000, height: 800 } });
  await idle.goto(origin + "/");
  await prompted(idle);
  const untimed = (what) => idle.waitForFunction(() => window.zevra.sleepingFor === -1, null,
                                                 { timeout: 30000 })
    .catch(() => fail(`at ${what} the game never slept without a timer`));
  // Nothing the page does wakes the game for a while: the game's sleeps stay as they were.
  const stillAsleep = async (what) => {
    const before = await idle.evaluate(() => window.zevra.sleeps);
    await idle.waitForTimeout(2000);
    const wakes = (await idle.evaluate(() => window.zevra.sleeps)) - before;
    if (wakes !== 0) fail(`the game woke ${wakes} times at ${what}: something polls`);
  };
  await untimed("the blank-hole prompt");
  await stillAsleep("a settled prompt");
  await idle.keyboard.type("5\n0\n");
  await waitForPicture(headlessDump("5\n0\n", "quit"), "the replay question", idle);
  await untimed("the replay question");
  await stillAsleep("the replay question");
  await idle.close();
  console.log("web test: at a settled prompt and at the replay question the game sleeps " +
              "without a timer and nothing wakes it");
}
