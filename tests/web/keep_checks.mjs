// A game kept whatever the browser's storage does, run by web_test.mjs: storage refused and
// full, two pages of one browser sharing it, a record of hundreds of thousands of keys
// restored, and what keeping costs in a burst of keys (printed, never a check).
import { openAtPrompt } from "./return_checks.mjs";

const jump = (from, to) => `${from}\n${to}\n`;
const codes = (keys) => Array.from(keys, (c) => (c === "\n" ? 13 : c.charCodeAt(0)));
const CANNOT_KEEP = "cannot be kept across a reload";
const WENT_ON = "went on in another tab";
const OLDER_STAYS = "a reload will bring back an older position";

export async function storageChecks({ browser, origin, headlessDump, waitForPicture, prompted, fail }) {
  const errors = [];
  const open = (context) => openAtPrompt(context, origin, prompted, errors);
  const reload = async (page) => { await page.reload(); await prompted(page); };
  const strip = (page) => page.textContent("#notice");
  const keptKeys = (page) => page.evaluate(() => window.zevra.kept.read()?.keys ?? null);
  // How many times the strip began to say the text: a notice said once is said once.
  const countSayings = (page, text) => page.evaluate((said) => {
    window.sayings = 0;
    new MutationObserver(() => {
      const now = document.getElementById("notice").textContent.includes(said);
      if (now && !window.saying) ++window.sayings;
      window.saying = now;
    }).observe(document.getElementById("notice"), { childList: true, subtree: true, characterData: true });
  }, text);
  const titled = async (page, what) => {
    const { sleeps, frames } = await page.evaluate(() => window.zevra.beforeFirstPrompt);
    if (sleeps === 0 || frames < 10) fail(`${what}: a kept game was replayed (${sleeps} sleeps, ${frames} frames)`);
  };

  // Storage refused (a browser set to keep no site data): the strip says so once, the game
  // plays on.
  const blocked = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  await blocked.addInitScript(() => Object.defineProperty(window, "localStorage", {
    get() { throw new DOMException("The operation is insecure.", "SecurityError"); } }));
  const refused = await open(blocked);
  await countSayings(refused, CANNOT_KEEP);
  const moves = "1\n" + jump(4, 1) + jump(9, 2);
  await refused.keyboard.type(moves);
  await waitForPicture(headlessDump(moves, "refused"), "the game played with storage refused", refused);
  if (!(await strip(refused)).includes(CANNOT_KEEP)) fail(`with storage refused the strip says "${await strip(refused)}"`);
  const saidRefused = await refused.evaluate(() => window.sayings);
  if (saidRefused !== 1) fail(`with storage refused the strip said it ${saidRefused} times`);
  await blocked.close();

  // Storage full: two moves kept, then the store filled to the brim by something else; the
  // next key cannot be kept, the strip says so once, and a reload starts afresh rather than
  // two moves back.
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  // The longest text the page stores at once, and how much it stores in all.
  await context.addInitScript(() => {
    window.stored = { longest: 0, characters: 0 };
    const setItem = Storage.prototype.setItem;
    Storage.prototype.setItem = function (name, value) {
      setItem.call(this, name, value);
      window.stored.longest = Math.max(window.stored.longest, String(value).length);
      window.stored.characters += String(value).length;
    };
  });
  const page = await open(context);
  const kept = "1\n" + jump(4, 1) + jump(9, 2);
  await page.keyboard.type(kept);
  await waitForPicture(headlessDump(kept, "kept"), "two moves", page);
  const filled = await page.evaluate(() => {
    let n = 0, bytes = 0;
    for (let size = 1 << 20; size >= 1; size >>= 1) {
      const filler = "f".repeat(size);
      for (;;) {
        try { localStorage.setItem(`filler-${n}`, filler); ++n; bytes += size; } catch { break; }
      }
    }
    return bytes;
  });
  await countSayings(page, CANNOT_KEEP);
  const more = jump(11, 4) + jump(12, 5);
  await page.keyboard.type(more);
  await waitForPicture(headlessDump(kept + more, "full"), "the game played on with storage full", page);
  if (!(await strip(page)).includes(CANNOT_KEEP)) fail(`with storage full the strip says "${await strip(page)}"`);
  const saidFull = await page.evaluate(() => window.sayings);
  if (saidFull !== 1) fail(`with storage full the strip said it ${saidFull} times`);
  await reload(page);
  await titled(page, "a reload after storage ran full");
  await page.evaluate(() => localStorage.clear());
  console.log(`web test: storage refused and full (${filled} characters of other data): the strip ` +
              "said so once, the game played on, and no older position came back");

  // Two pages of one browser: the one that goes on with the game owns it; the other says so
  // and follows it when asked, and then goes on in turn.
  await reload(page);
  const first = page;
  const start = "1\n" + jump(4, 1);
  await first.keyboard.type(start);
  await waitForPicture(headlessDump(start, "tab-a"), "the first tab's move", first);
  const second = await open(context);
  await waitForPicture(headlessDump(start, "tab-a"), "the first tab's game in the second tab", second);
  await second.keyboard.type("9\n");
  await first.waitForFunction((said) => document.getElementById("notice").textContent.includes(said),
                              WENT_ON, { timeout: 5000 })
    .catch(() => fail("the first tab was not told that the game went on in the second"));
  const owned = await keptKeys(first);
  if (JSON.stringify(owned) !== JSON.stringify(codes(start + "9\n"))) fail(`the second tab's game is kept as ${owned}`);
  if ((await strip(second)).includes(WENT_ON)) fail("the tab that went on says the game went on elsewhere");
  await Promise.all([first.waitForEvent("load"), first.getByRole("button", { name: "Follow it" }).click()]);
  await prompted(first);
  await waitForPicture(headlessDump(start + "9\n", "tab-b"), "the followed game", first);
  await first.keyboard.type("2\n");
  await second.waitForFunction((said) => document.getElementById("notice").textContent.includes(said),
                               WENT_ON, { timeout: 5000 })
    .catch(() => fail("the second tab was not told that the game went on in the first"));
  const back = await keptKeys(first);
  if (JSON.stringify(back) !== JSON.stringify(codes(start + jump(9, 2)))) fail(`the first tab's game is kept as ${back}`);
  if ((await strip(first)).includes(WENT_ON)) fail("after going on the first tab still says the game went on elsewhere");
  await second.close();
  console.log("web test: two tabs: the one that went on kept the game, the other said so and followed");

  // Long games: a burst of lines costs the same per key however long the record (printed,
  // beside the same burst with storage refused), and a record of 262,142 keys comes back whole.
  const burst = async (target, count) => target.evaluate(async (keys) => {
    const start = performance.now();
    for (let i = 0; i < keys / 2; ++i) {
      window.dispatchEvent(new KeyboardEvent("keydown", { key: "x" }));
      window.dispatchEvent(new KeyboardEvent("keydown", { key: "Enter" }));
    }
    while (window.zevra.kept.keys.length < keys) await new Promise((later) => setTimeout(later, 20));
    return performance.now() - start;
  }, count);
  const costs = [];
  const unkept = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  await unkept.addInitScript(() => Object.defineProperty(window, "localStorage", {
    get() { throw new DOMException("The operation is insecure.", "SecurityError"); } }));
  const without = await open(unkept);
  for (const count of [10000, 30000, 100000]) {
    await page.evaluate(() => localStorage.clear());
    await reload(page);
    await reload(without);
    const keptMs = await burst(page, count), unkeptMs = await burst(without, count);
    const stored = await page.evaluate(() => window.zevra.kept.read()?.keys.length);
    if (stored !== count) fail(`after a burst of ${count} keys the record holds ${stored}`);
    // A key rewrites a piece of the record, never the record: no write grows with it.
    const { longest: widest, characters } = await page.evaluate(() => window.stored);
    if (widest > 4096) fail(`a burst of ${count} keys stored ${widest} characters at once`);
    costs.push(`${count} keys ${(keptMs / 1000).toFixed(2)} s kept (${(characters / count).toFixed(1)} ` +
               `characters stored a key), ${(unkeptMs / 1000).toFixed(2)} s unkept`);
  }
  await unkept.close();
  console.log(`web test: measured: a burst of lines: ${costs.join("; ")}`);
  const longest = 262142;
  // Written as the page writes a game it takes over (typing them all takes minutes).
  await page.evaluate((keys) => {
    localStorage.clear();
    window.zevra.kept.keys = Array.from({ length: keys }, (_, i) => (i % 2 ? 13 : 120));
    window.zevra.kept.begin();
  }, longest);
  const lines = "x\n".repeat(longest / 2);
  await reload(page);
  const { sleeps } = await page.evaluate(() => window.zevra.beforeFirstPrompt);
  if (sleeps !== 0) fail(`a record of ${longest} keys was not replayed at once (${sleeps} sleeps)`);
  await waitForPicture(headlessDump(lines, "long"), `the game of ${longest} keys after a reload`, page);
  const replayed = await page.evaluate(() => window.zevra.kept.keys.length);
  if (replayed !== longest) fail(`a reload replayed ${replayed} keys of ${longest}`);
  await page.keyboard.type("5\n");
  const onward = await page.evaluate(() => window.zevra.kept.read()?.keys.length);
  if (onward !== longest + 2) fail(`after the long record two more keys make ${onward}`);
  // Longer than the game takes at once (its type-ahead holds 2^18 keys): given to it as it
  // takes them, so that it comes back whole, and a key typed after it comes back after the
  // next reload too, time after time.
  const beyond = 300000;
  await page.evaluate((keys) => {
    localStorage.clear();
    window.zevra.kept.keys = Array.from({ length: keys }, (_, i) => (i % 2 ? 13 : 120));
    window.zevra.kept.begin();
  }, beyond);
  const beyondLines = "x\n".repeat(beyond / 2);
  let typedOn = "";
  for (const more of ["5\n", "4\n"]) {
    await reload(page);
    const whole = await page.evaluate(() => window.zevra.kept.keys.length);
    if (whole !== beyond + typedOn.length) fail(`a record of ${beyond + typedOn.length} keys came back as ${whole}`);
    await waitForPicture(headlessDump(beyondLines + typedOn, "beyond"), `the game of ${whole} keys after a reload`, page);
    const cut = await strip(page);
    if (cut !== "") fail(`a record of ${whole} keys came back with the strip saying "${cut}"`);
    await page.keyboard.type(more);
    typedOn += more;
    const onwards = await page.evaluate(() => window.zevra.kept.read()?.keys.length);
    if (onwards !== beyond + typedOn.length) fail(`after a record of ${whole} keys two more make ${onwards}`);
  }
  await reload(page);
  await waitForPicture(headlessDump(beyondLines + typedOn, "beyond"), "the long game gone on after reloads", page);
  await context.close();
  if (errors.length > 0) fail("page errors: " + errors.join("; "));
  console.log(`web test: a record of ${longest} keys came back whole after a reload and went on; ` +
              `so did one of ${beyond}, longer than the game takes at once, reload after reload`);
}

// Keys typed while a kept game loads, before the game runs: played after the kept keys, and
// kept with them, so that the next reload comes back to the position they made.
export async function loadingChecks({ browser, origin, headlessDump, waitForPicture, prompted, fail }) {
  const errors = [];
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  const page = await openAtPrompt(context, origin, prompted, errors);
  const before = "1\n" + jump(4, 1) + "1\n";
  await page.keyboard.type(before);
  await waitForPicture(headlessDump(before, "loading-before"), "the game before the reload", page);
  // The page's script makes window.zevra just before it starts the game: keys typed then
  // wait for the game, which replays the kept ones first.
  const early = "9\n2\n";
  await context.addInitScript((keys) => {
    if (sessionStorage.getItem("typed-early")) return;
    sessionStorage.setItem("typed-early", "yes");
    let made;
    Object.defineProperty(window, "zevra", { configurable: true, get: () => made, set(value) {
      made = value;
      window.typedBeforeTheGame = value.game.module === null;
      for (const key of keys) window.dispatchEvent(new KeyboardEvent("keydown", { key: key === "\n" ? "Enter" : key }));
    } });
  }, early);
  const after = before + early;
  await page.reload();
  await prompted(page);
  if (!(await page.evaluate(() => window.typedBeforeTheGame))) fail("the keys were not typed before the game ran");
  await waitForPicture(headlessDump(after, "loading-after"), "the jump typed while the kept game loaded", page);
  const stored = await page.evaluate(() => window.zevra.kept.read()?.keys);
  if (JSON.stringify(stored) !== JSON.stringify(codes(after))) fail(`the keys typed while loading left ${JSON.stringify(stored)} kept`);
  await page.reload();
  await prompted(page);
  await waitForPicture(headlessDump(after, "loading-after"), "the jump typed while loading, after another reload", page);
  await page.keyboard.type(jump(11, 4));
  const onward = await page.evaluate(() => window.zevra.kept.read()?.keys);
  if (JSON.stringify(onward) !== JSON.stringify(codes(after + jump(11, 4)))) fail(`the game went on kept as ${JSON.stringify(onward)}`);
  await context.close();
  if (errors.length > 0) fail("page errors: " + errors.join("; "));
  console.log("web test: keys typed while a kept game loaded were played and kept");
}

// Storage that refuses writes and removals too: the record is made unusable another way
// (storage cleared), or the strip says that a reload brings back an older position; never an
// older position silently.
export async function removalChecks({ browser, origin, headlessDump, waitForPicture, prompted, fail }) {
  const errors = [];
  const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
  // The calls named in window.refused throw, as storage does that refuses them.
  await context.addInitScript(() => {
    for (const name of ["setItem", "removeItem", "clear"]) {
      const own = Storage.prototype[name];
      Storage.prototype[name] = function (...args) {
        if (window.refused?.includes(name)) throw new DOMException("Refused.", "QuotaExceededError");
        return own.apply(this, args);
      };
    }
  });
  const page = await openAtPrompt(context, origin, prompted, errors);
  const arrival = () => page.evaluate(() => window.zevra.beforeFirstPrompt);
  const moves = "1\n" + jump(4, 1) + jump(9, 2);
  const older = headlessDump(moves, "older");
  for (const refused of [["setItem", "removeItem"], ["setItem", "removeItem", "clear"]]) {
    await page.evaluate(() => localStorage.clear());
    await page.reload();
    await prompted(page);
    await page.keyboard.type(moves);
    await waitForPicture(older, "two moves kept", page);
    await page.evaluate((names) => { window.refused = names; }, refused);
    const more = jump(11, 4);
    await page.keyboard.type(more);
    await waitForPicture(headlessDump(moves + more, "refused-on"), `the game played on with ${refused.join(", ")} refused`, page);
    const said = await page.textContent("#notice");
    const clears = !refused.includes("clear");
    if (!said.includes(CANNOT_KEEP) || said.includes(OLDER_STAYS) === clears)
      fail(`with ${refused.join(", ")} refused the strip says "${said}"`);
    await page.reload();
    await prompted(page);
    const { sleeps, frames } = await arrival();
    const replayed = sleeps === 0 && frames <= 1;
    if (replayed === clears) fail(`with ${refused.join(", ")} refused a reload ${replayed ? "replayed" : "did not replay"} the older position`);
    if (!clears) await waitForPicture(older, "the older position, as the strip said", page);
  }
  await context.close();
  if (errors.length > 0) fail("page errors: " + errors.join("; "));
  console.log("web test: storage refusing writes and removals: cleared, and a reload started afresh; " +
              "refusing to clear too: the strip said the older position would come back, and it did");
}
