// Kept files that are not the build's, run by web_test.mjs: a copy damaged in the service
// worker's cache is dropped and fetched again, said once, and never runs; a server that alters
// a file during the first visit gets nothing kept; a page whose own script fails to load or run
// loads again from the network once, and a second failure is said, never reloaded.
import { createHash } from "node:crypto";
import { existsSync, readFileSync } from "node:fs";
import { createServer } from "node:http";
import { extname, join, resolve } from "node:path";

const jump = (from, to) => `${from}\n${to}\n`;
const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                ".png": "image/png", ".webmanifest": "application/manifest+json" };

// A server of dist/web whose files can be altered: alter.set("/page.js", { times, body })
// serves body(text) instead for the next `times` requests of it. It counts the page's loads.
async function alteringServer(distDir) {
  const alter = new Map();
  let loads = 0;
  const server = createServer((request, response) => {
    const url = new URL(request.url, "http://x").pathname;
    const path = resolve(distDir, "." + (url === "/" ? "/index.html" : url));
    if (!path.startsWith(resolve(distDir)) || !existsSync(path)) { response.writeHead(404); response.end(); return; }
    if (request.headers["sec-fetch-mode"] === "navigate") ++loads;
    let body = readFileSync(path);
    const altered = alter.get(url);
    if (altered && altered.times > 0) {
      --altered.times;
      body = Buffer.from(altered.body(body.toString("latin1")), "latin1");
    }
    response.writeHead(200, { "Content-Type": types[extname(path)] || "application/octet-stream" });
    response.end(body);
  });
  await new Promise((ready) => server.listen(0, "127.0.0.1", ready));
  return { alter, origin: `http://127.0.0.1:${server.address().port}`, close: () => server.close(),
           get loads() { return loads; }, set loads(count) { loads = count; } };
}

// The worker's cache as the page sees it: each file's digest (null: not kept), and the cache's
// names.
const keptDigests = (page, files) => page.evaluate(async (names) => {
  const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");
  const digests = {};
  for (const file of names) {
    const hit = await caches.match(file);
    digests[file] = hit ? hex(await crypto.subtle.digest("SHA-256", await hit.arrayBuffer())) : null;
  }
  return { digests, caches: await caches.keys() };
}, files);

// The page's look for its worker has ended and the worker's install is over, whatever its end:
// none installing or waiting. (A predicate that returns a promise would pass at once.)
const installEnded = (page, fail) => page.evaluate(async () => {
  const given = Date.now() + 30000, later = () => new Promise((next) => setTimeout(next, 50));
  while (!(window.zevra?.updateChecks > 0)) if (Date.now() > given) return false; else await later();
  for (;;) {
    const registration = await navigator.serviceWorker.getRegistration();
    if (!registration?.installing && !registration?.waiting &&
        registration?.active?.state !== "activating") return true;
    if (Date.now() > given) return false;
    await later();
  }
}).then((ended) => { if (!ended) fail("the service worker's install never ended"); });

export async function mendChecks({ browser, distDir, headlessDump, waitForPicture, prompted, fail }) {
  const worker = readFileSync(join(distDir, "sw.js"), "utf8");
  const files = JSON.parse(/const FILES = (\[[^\]]*\]);/.exec(worker)[1]);
  const digestOf = (file) => createHash("sha256")
    .update(readFileSync(join(distDir, file === "./" ? "index.html" : file))).digest("hex");
  // The worker's notes and the page's reading of them (mend.js, in the page's bundled module)
  // name the same folder of the cache.
  const noteFolder = (text) => /const DROPPED = "([^"]+)";/.exec(text)?.[1];
  if (!noteFolder(worker) || noteFolder(worker) !== noteFolder(readFileSync(join(distDir, "page.js"), "utf8")))
    fail("sw.js and mend.js name different folders for the notes of dropped files");
  const server = await alteringServer(distDir);
  const { alter, origin } = server;
  try {
    // ---- A copy in the worker's cache replaced by garbage, for each kind of file: the four
    // reloads after it each come back to the kept game with no error, the page says once that
    // it dropped the copy and fetched it again, and the cache holds the build's file again.
    const played = "1\n" + jump(4, 1);
    const game = headlessDump(played, "mended-game");
    for (const damaged of ["page.js", "zevra.js", "./", "zevra.wasm"]) {
      const errors = [];
      const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
      const page = await context.newPage();
      page.on("pageerror", (error) => errors.push(String(error)));
      await page.goto(origin + "/");
      await prompted(page);
      await installEnded(page, fail);
      await page.reload();
      await prompted(page);
      if (!(await page.evaluate(() => navigator.serviceWorker.controller !== null))) fail("no worker took the page after a visit");
      await page.keyboard.type(played);
      await waitForPicture(game, "the game before the damage", page);
      await page.evaluate(async (file) => {
        const cache = await caches.open((await caches.keys())[0]);
        await cache.put(file, new Response("garbage(", { headers: { "Content-Type": "text/javascript" } }));
      }, damaged);
      const said = [];
      for (let i = 0; i < 4; ++i) {
        await page.reload();
        await prompted(page);
        await waitForPicture(game, `the kept game at reload ${i + 1} after ${damaged} was damaged`, page);
        said.push(await page.evaluate(() => window.zevra.mended));
      }
      const mendings = said.filter((text) => text !== null);
      const words = `A damaged kept copy of ${damaged} was dropped and fetched again.`;
      if (mendings.length !== 1 || mendings[0] !== words || said[0] === null)
        fail(`after ${damaged} was damaged four reloads said ${JSON.stringify(said)}`);
      const kept = await keptDigests(page, [damaged]);
      if (kept.digests[damaged] !== digestOf(damaged)) fail(`after ${damaged} was damaged the cache holds ${kept.digests[damaged]}`);
      await context.close();
      if (errors.length > 0) fail(`with ${damaged} damaged in the cache: page errors: ${errors.join("; ")}`);
    }
    console.log("web test: page.js, zevra.js, the page and zevra.wasm damaged in the worker's cache: " +
                "dropped, fetched again and said once; four reloads each back at the kept game");

    // ---- A server that appends a line to page.js during the first visit: the page runs what
    // it was sent, but the worker keeps nothing; once the server is mended, no reload runs the
    // line, and what the worker then keeps is the build's (offline too).
    {
      const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
      const page = await context.newPage();
      const appended = (text) => text + "\nwindow.zevraAltered = true;\n";
      alter.set("/page.js", { times: Infinity, body: appended });
      await page.goto(origin + "/");
      await prompted(page);
      if (!(await page.evaluate(() => window.zevraAltered === true))) fail("the altered page.js was not served");
      await installEnded(page, fail);
      const first = await keptDigests(page, files);
      if (first.caches.length > 0) fail(`a first visit sent an altered page.js left caches ${first.caches.join(", ")}`);
      alter.delete("/page.js");
      for (let i = 0; i < 3; ++i) {
        await page.reload();
        await prompted(page);
        if (await page.evaluate(() => window.zevraAltered === true)) fail(`reload ${i + 1} after the server was mended ran the altered page.js`);
        await installEnded(page, fail);
      }
      const kept = await keptDigests(page, files);
      const wrong = files.filter((file) => kept.digests[file] !== digestOf(file));
      if (kept.caches.length !== 1 || wrong.length > 0)
        fail(`after the server was mended the caches are ${kept.caches.join(", ")}, wrong: ${wrong.join(", ")}`);
      await context.setOffline(true);
      await page.reload();
      await prompted(page);
      if (await page.evaluate(() => window.zevraAltered === true)) fail("offline the page ran the altered page.js");
      // A kept file gone from the cache while the server alters it: the page runs what it
      // was sent, but the worker does not keep it, so the next load finds nothing to drop.
      await context.setOffline(false);
      await page.evaluate(async () => (await caches.open((await caches.keys())[0])).delete("page.js"));
      alter.set("/page.js", { times: 1, body: appended });
      await page.reload();
      await prompted(page);
      if (!(await page.evaluate(() => window.zevraAltered === true))) fail("the altered page.js was not served to a page with a worker");
      await page.reload();
      await prompted(page);
      const mended = await page.evaluate(() => window.zevra.mended);
      if (mended !== null || await page.evaluate(() => window.zevraAltered === true))
        fail(`the worker kept an altered page.js from the network (the next load said ${JSON.stringify(mended)})`);
      await context.close();
    }
    console.log("web test: a page.js altered by the server during a first visit was never kept; " +
                "once mended, reloads and offline play ran the build's");

    // ---- The page's own script broken on the network once (no worker to mend it): the page
    // loads again from the network, plays, and says why once.
    // (The game's script broken leaves the page's module without the game to start.)
    for (const [broken, why] of [["page.js", "SyntaxError"], ["zevra.js", "zevra.js did not load"]]) {
      const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
      const page = await context.newPage();
      alter.set("/" + broken, { times: 1, body: () => "garbage(" });
      server.loads = 0;
      await page.goto(origin + "/");
      await prompted(page);
      await waitForPicture(headlessDump("", "prompt"), `the prompt after a broken ${broken}`, page);
      const said = await page.evaluate(() => window.zevra.mended);
      if (!said?.startsWith(`The page's files were damaged (${broken}`) || !said.includes(why))
        fail(`after a broken ${broken} the page said ${JSON.stringify(said)}`);
      if (server.loads !== 2) fail(`a broken ${broken} loaded the page ${server.loads} times`);
      await page.reload();
      await prompted(page);
      const again = await page.evaluate(() => window.zevra.mended);
      if (again !== null) fail(`the reload after the page mended itself said ${JSON.stringify(again)}`);
      await context.close();
    }

    // Broken for good: one more try from the network, then the strip says so and the page
    // loads no more.
    {
      const context = await browser.newContext({ viewport: { width: 1000, height: 800 } });
      const page = await context.newPage();
      alter.set("/page.js", { times: Infinity, body: () => "garbage(" });
      server.loads = 0;
      await page.goto(origin + "/");
      await page.waitForFunction(() => document.getElementById("notice").textContent.startsWith("The game did not start: "),
                                 null, { timeout: 20000 })
        .catch(() => fail("a page whose page.js stays broken never said that the game did not start"));
      const said = await page.textContent("#notice");
      if (!said.includes("page.js: ") || !said.includes("SyntaxError")) fail(`with page.js broken for good the strip says "${said}"`);
      if (server.loads !== 2) fail(`with page.js broken for good the page loaded ${server.loads} times`);
      alter.delete("/page.js");
      await context.close();
    }
    console.log("web test: page.js or zevra.js broken on the network: loaded again once and said; " +
                "broken for good: said after one more try, no reload loop");
  } finally {
    server.close();
  }
}
