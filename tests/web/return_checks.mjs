// What a player who comes back meets, run by web_test.mjs: the end's answers and its notice,
// a game kept across reloads, and a new build that reaches a returning visitor.
import { createHash } from "node:crypto";
import { cpSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, resolve } from "node:path";
const jump = (from, to) => `${from}\n${to}\n`;

// The replay question's <Y> on the screen: row 23, columns 46 to 48.
const yOfQuestion = [372, 315];

// A new page of the context at the origin, once at its first prompt; its errors go to errors.
export async function openAtPrompt(context, origin, prompted, errors) {
  const page = await context.newPage();
  page.on("pageerror", (error) => errors.push(String(error)));
  await page.goto(origin + "/");
  await prompted(page);
  return page;
}

export async function returnChecks({ browser, origin, headlessDump, waitForPicture, prompted, fail }) {
  const errors = [];
  const desktop = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const open = (context) => openAtPrompt(context, origin, prompted, errors);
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
  const keptKeys = () => page.evaluate(() => {
    const names = Object.keys(localStorage).filter((name) => name.startsWith("zevra-game-in-progress"));
    return names.length > 0 ? names.join(", ") : null;
  });
  const codes = (keys) => Array.from(keys, (c) => (c === "\n" ? 13 : c.charCodeAt(0)));

  // Left in the middle of a move, half a line typed: the same picture and step, then on.
  const half = "1\n" + jump(4, 1) + "9\n2";
  await page.keyboard.type(half);
  await waitForPicture(headlessDump(half, "half"), "the half-typed move", page);
  const stored = await page.evaluate(() => window.zevra.kept.read());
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
                         '{"format":"zevra-keys-1","keys":[1.5]}', '{"format":"zevra-keys-2","record":"r","pieces":1}',
                         '{"format":"zevra-keys-2","record":"../x","pieces":0}']) {
    await page.evaluate((text) => localStorage.setItem("zevra-game-in-progress", text), foreign);
    await reload();
    await titled(`with ${foreign} stored`);
    await waitForPicture(headlessDump("", "prompt"), `the blank-hole prompt with ${foreign} stored`, page);
  }
  // A game kept by the page before, the whole record in one item, is taken up.
  await page.evaluate(() => localStorage.setItem("zevra-game-in-progress", '{"format":"zevra-keys-1","keys":[49,13,52]}'));
  await reload();
  await replayed("a game kept by the page before");
  await waitForPicture(headlessDump("1\n4", "before"), "the game kept by the page before", page);
  await page.keyboard.type("\n");
  const taken = await page.evaluate(() => window.zevra.kept.read());
  if (JSON.stringify(taken.keys) !== JSON.stringify(codes("1\n4\n"))) fail(`the page before's game goes on kept as ${JSON.stringify(taken)}`);
  await page.evaluate(() => localStorage.clear());
  const overscroll = await page.evaluate(() =>
    [document.documentElement, document.body].map((e) => getComputedStyle(e).overscrollBehaviorY));
  if (overscroll.some((value) => value !== "none")) fail(`the page's overscroll is ${overscroll}`);
  await context.close();
  if (errors.length > 0) fail("page errors: " + errors.join("; "));
  console.log("web test: a game kept across reloads, replayed with no sleep, mid-move and " +
              "after Y; nothing kept after N; foreign stored data ignored");
}

// A new build reaches a returning visitor whose browser kept the old files for a month: build
// A is served with a month's cache headers and visited; then build B (a changed page.js, and so
// a new worker) is served, and within two reloads the page is B's, plays offline and keeps one
// cache. During a game the strip offers B instead, and taking it keeps the game.
export async function updateChecks({ browser, distDir, headlessDump, waitForPicture, prompted, fail }) {
  const builds = mkdtempSync(join(tmpdir(), "zevra-builds-"));
  const buildA = join(builds, "a"), buildB = join(builds, "b");
  cpSync(distDir, buildA, { recursive: true });
  cpSync(distDir, buildB, { recursive: true });
  writeFileSync(join(buildB, "page.js"), readFileSync(join(buildB, "page.js"), "utf8") +
                '\nwindow.zevraBuild = "B";\n');
  const worker = readFileSync(join(buildB, "sw.js"), "utf8");
  const cacheA = /const CACHE = "([^"]+)"/.exec(worker)[1], cacheB = cacheA + "-b";
  const digest = (file) => createHash("sha256").update(readFileSync(file)).digest("hex");
  writeFileSync(join(buildB, "sw.js"), worker.replace(cacheA, cacheB)
    .replace(digest(join(buildA, "page.js")), digest(join(buildB, "page.js"))));
  const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                  ".png": "image/png", ".webmanifest": "application/manifest+json" };
  let root = buildA;
  // While held, build B's page.js waits for release(): a new worker's install stays unfinished.
  let holding = false, held = [];
  const release = () => { holding = false; for (const serve of held.splice(0)) serve(); };
  const server = createServer((request, response) => {
    const url = new URL(request.url, "http://x");
    const path = resolve(root, "." + (url.pathname === "/" ? "/index.html" : url.pathname));
    if (!path.startsWith(resolve(root)) || !existsSync(path)) { response.writeHead(404); response.end(); return; }
    const serve = () => {
      response.writeHead(200, { "Content-Type": types[extname(path)] || "application/octet-stream",
                                "Cache-Control": "public, max-age=2592000" });
      response.end(readFileSync(path));
    };
    if (holding && root === buildB && url.pathname === "/page.js") held.push(serve);
    else serve();
  });
  // (Polled in the page: waitForFunction takes a predicate's promise itself for a yes.)
  const installing = (page) => page.evaluate(async () => {
    for (const given = Date.now() + 20000; Date.now() < given;) {
      if ((await navigator.serviceWorker.getRegistration())?.installing) return;
      await new Promise((later) => setTimeout(later, 50));
    }
    throw new Error("no worker installing");
  });
  await new Promise((ready) => server.listen(0, "127.0.0.1", ready));
  const origin = `http://127.0.0.1:${server.address().port}`;
  const errors = [];
  const build = (page) => page.evaluate(() => window.zevraBuild || "A");
  // This load's look for a new build has ended and what it found has taken over: read from the
  // page and its worker, never assumed from the time gone by.
  const settled = async (page) => {
    await page.waitForFunction(() => window.zevra.updateChecks > 0, null, { timeout: 60000 });
    // Each worker on its way is followed through its states until none is left.
    const unsettled = await page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      const onItsWay = () => registration.installing || registration.waiting ||
        (registration.active?.state !== "activated" ? registration.active : null);
      const given = new Promise((up) => setTimeout(() => up(true), 60000));
      for (let worker = onItsWay(); worker; worker = onItsWay()) {
        const moved = new Promise((next) => worker.addEventListener("statechange", () => next(false), { once: true }));
        if (await Promise.race([moved, given])) return true;
      }
      return false;
    });
    if (unsettled) fail(`the service worker never settled: ${await workerState(page)}`);
    return page.evaluate(() => caches.keys());
  };
  // The service worker's state as the page sees it, for a failure's message.
  const workerState = (page) => page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    const state = (worker) => (worker ? worker.state : "none");
    return `caches ${(await caches.keys()).join(", ")}; installing ${state(registration?.installing)}, ` +
      `waiting ${state(registration?.waiting)}, active ${state(registration?.active)}, ` +
      `controlled ${navigator.serviceWorker.controller !== null}`;
  });
  const visitA = async () => {
    root = buildA;
    const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
    const page = await context.newPage();
    page.on("pageerror", (error) => errors.push(String(error)));
    await page.goto(origin + "/");
    await prompted(page);
    await settled(page);
    await page.reload();
    await prompted(page);
    if (await build(page) !== "A") fail("build A's visit is not build A");
    return [context, page];
  };
  // A page left open is one whose own look for a new build at its load is over.
  const leftOpen = async () => {
    const [context, page] = await visitA();
    await settled(page);
    return [context, page];
  };
  try {
    // No game in progress: B within two reloads, offline afterwards, and A's cache gone.
    const [context, page] = await visitA();
    root = buildB;
    const seen = [];
    for (let i = 0; i < 2; ++i) {
      await page.reload();
      await prompted(page);
      seen.push(await build(page));
      await settled(page);
    }
    if (seen[1] !== "B") fail(`two reloads after build B was served, the page is build ${seen.join(", then ")}`);
    await page.reload();
    await prompted(page);
    const kept = await settled(page);
    if (JSON.stringify(kept) !== JSON.stringify([cacheB])) fail(`after the update the caches are ${kept}`);
    await context.setOffline(true);
    await page.reload();
    await prompted(page);
    if (await build(page) !== "B") fail("offline after the update the page is not build B");
    await waitForPicture(headlessDump("", "prompt"), "the blank-hole prompt offline after the update", page);
    await page.keyboard.type("5\n");
    await waitForPicture(headlessDump("5\n", "offline-move"), "a game offline after the update", page);
    await context.close();
    console.log(`web test: build B arrived on reload ${seen.indexOf("B") + 1} past a month's cache headers; ` +
                "offline play after it; one cache left");

    // A game in progress: the strip offers the new build and the page stays A until asked.
    const [playing, game] = await visitA();
    await game.keyboard.type("1\n4\n");
    root = buildB;
    await game.reload();
    await prompted(game);
    await game.waitForSelector("#update", { state: "visible", timeout: 20000 })
      .catch(() => fail("during a game no notice of the new version"));
    const said = await game.textContent("#update");
    if (!said.includes("A new version is ready")) fail(`the update notice says "${said}"`);
    if (await build(game) !== "A") fail("the new build took over during a game");
    await Promise.all([game.waitForEvent("load"), game.click("#update-now")]);
    await prompted(game);
    if (await build(game) !== "B") fail("after Load it the page is not build B");
    await waitForPicture(headlessDump("1\n4\n", "kept-update"), "the game kept across the update", game);
    await playing.close();
    console.log("web test: during a game the strip offered the new build; taking it kept the game");

    // Site data cleared but not the browser's cache, which still holds A's files for a month:
    // B's worker, installing afresh, takes none of A's files for its own.
    const [cleared, again] = await visitA();
    await again.evaluate(async () => {
      for (const registration of await navigator.serviceWorker.getRegistrations()) await registration.unregister();
      for (const name of await caches.keys()) await caches.delete(name);
    });
    root = buildB;
    await again.reload();
    await prompted(again);
    const fresh = await settled(again);
    if (JSON.stringify(fresh) !== JSON.stringify([cacheB])) fail(`after site data was cleared the caches are ${fresh}`);
    await cleared.setOffline(true);
    await again.reload();
    await prompted(again);
    if (await build(again) !== "B") fail("a first install after site data was cleared kept A's files as B's");
    await cleared.close();

    // A page left open across a deploy: coming back into view it hears of B and says so
    // during a game; Y at the end then starts the new game in B.
    const [opened, open] = await leftOpen();
    const played = "1\n" + jump(4, 1);
    await open.keyboard.type(played);
    root = buildB;
    await open.evaluate(() => document.dispatchEvent(new Event("visibilitychange")));
    await open.waitForSelector("#update", { state: "visible", timeout: 20000 })
      .catch(() => fail("a page left open heard nothing of the new version when it came back into view"));
    if (await build(open) !== "A") fail("the new build took over a page left open during a game");
    await open.keyboard.type("0\n");
    await waitForPicture(headlessDump(played + "0\n", "open-end"), "the replay question in the page left open", open);
    await Promise.all([open.waitForEvent("load"), open.keyboard.press("y")]);
    await prompted(open);
    if (await build(open) !== "B") fail("Y with a new version waiting started the new game in the old one");
    await waitForPicture(headlessDump("", "prompt"), "the new game's prompt in the new version", open);
    await opened.close();

    // Left open and never hidden: the game's end asks for a new version, and Play again while
    // it still installs waits for it and starts in it.
    const [untouched, still] = await leftOpen();
    root = buildB;
    holding = true;
    await still.keyboard.type("5\n0\nn");
    await still.waitForSelector("#ended", { state: "visible" });
    await installing(still).catch(() => fail("the game's end did not ask for a new version"));
    const before = await workerState(still);
    const loaded = still.waitForEvent("load");
    // A mouse press acts as it lands: the page is waiting for the install once the click returns.
    await still.click("#again");
    release();
    await loaded;
    await prompted(still);
    if (await build(still) !== "B") {
      fail(`Play again with a new version installing started the old one (before: ${before}; ` +
           `after: ${await workerState(still)})`);
    }
    await untouched.close();

    console.log("web test: a page left open heard of the new build on coming back into view and at " +
                "the game's end; Y and Play again started the new game in it");
  } finally {
    server.close();
    rmSync(builds, { recursive: true, force: true });
  }
  if (errors.length > 0) fail("page errors: " + errors.join("; "));
}
