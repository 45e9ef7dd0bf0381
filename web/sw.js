// Keeps the page's files after one visit, so that the game loads and plays with no network.
// Every build has its own cache, named after the files' contents: a changed file gives a new
// worker, which fetches every file afresh past the browser's HTTP cache and waits until the
// page lets it take over (at once when no game is in progress, else when the player says so).
// The first worker takes the files the page has just loaded from the HTTP cache instead, each
// one only when it is this build's, so that a first visit downloads them once.
//
// Every file kept is this build's: checked against its digest as it is kept, and again each
// time it is served, so that a copy damaged on disk is dropped and fetched again, never run.
"use strict";
// The build fills these in (packaging/web/service_worker.cmake).
const CACHE = "@CACHE_NAME@";
const FILES = [@FILE_NAMES@];
const DIGESTS = {@FILE_DIGESTS@};
// A kept file found damaged leaves a note under this folder of the cache, named after it, for
// the page to say once (web/mend.js reads and drops the notes).
const DROPPED = "zevra-dropped/";

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");
// Whether the response is this build's file of that name (null: not one of its files).
async function isBuilds(file, response) {
  if (file === null || !response.ok || !(file in DIGESTS)) return false;
  const body = await response.clone().arrayBuffer();
  return hex(await crypto.subtle.digest("SHA-256", body)) === DIGESTS[file];
}
// The build's name for a URL of the worker's scope ("./" for the page), or null.
function fileOf(url) {
  const scope = new URL(self.registration.scope), at = new URL(url);
  if (at.origin !== scope.origin || !at.pathname.startsWith(scope.pathname)) return null;
  const file = at.pathname.slice(scope.pathname.length) || "./";
  return file in DIGESTS ? file : null;
}

// One file of this build: on a first install from the HTTP cache when it holds this build's,
// else from the network past it. A file that is not this build's (a server that altered it, a
// deploy under way) fails the install, and the browser tries again at a later visit.
async function checkedFile(file, first) {
  if (first) {
    try {
      const cached = await fetch(new Request(file, { cache: "force-cache" }));
      if (await isBuilds(file, cached)) return cached;
    } catch { /* from the network then */ }
  }
  const response = await fetch(new Request(file, { cache: "reload" }));
  if (!(await isBuilds(file, response))) throw new Error(`${file} is not this build's`);
  return response;
}

self.addEventListener("install", (event) => {
  // An update goes past the HTTP cache: a file the browser kept for a month must not pass for
  // the new one. Nothing is kept until every file has passed.
  const first = self.registration.active === null;
  event.waitUntil(Promise.all(FILES.map((file) => checkedFile(file, first))).then(async (responses) => {
    const cache = await caches.open(CACHE);
    await Promise.all(FILES.map((file, i) => cache.put(file, responses[i])));
  }).catch(async (error) => {
    await caches.delete(CACHE);
    throw error;
  }));
});

self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
});

// The other builds' caches go once no other page is open that may still be theirs, and only
// while no newer worker is on its way: a page reloaded while one installs must not take its
// cache from under it.
async function dropOldCaches() {
  if (self.registration.installing || self.registration.waiting) return;
  const pages = await self.clients.matchAll({ type: "window", includeUncontrolled: true });
  if (pages.length > 1) return;
  for (const name of await caches.keys()) if (name !== CACHE) await caches.delete(name);
}

self.addEventListener("activate", (event) => {
  event.waitUntil(dropOldCaches().then(() => self.clients.claim()));
});

// Every file, the page itself too, from this build's cache: a page never mixes two builds. A
// kept copy that fails its digest is dropped (and noted for the page) and the network serves
// the file; what the network serves is kept for the next time when it is this build's.
async function respond(event) {
  const { request } = event;
  const cache = await caches.open(CACHE);
  const file = fileOf(request.url);
  const hit = await cache.match(request, { ignoreSearch: true });
  if (hit) {
    if (await isBuilds(file, hit)) return hit;
    await cache.delete(request, { ignoreSearch: true });
    if (file !== null) await cache.put(DROPPED + encodeURIComponent(file), new Response(""));
  }
  const response = await fetch(request);
  const copy = response.clone();
  event.waitUntil(isBuilds(file, copy).then((builds) => builds && cache.put(file, copy)).catch(() => {}));
  return response;
}
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  if (event.request.mode === "navigate") event.waitUntil(dropOldCaches());
  event.respondWith(respond(event));
});
