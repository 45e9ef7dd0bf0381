// Keeps the page's files after one visit, so that the game loads and plays with no network.
// Every build has its own cache, named after the files' contents: a changed file gives a new
// worker, which fetches every file afresh past the browser's HTTP cache and waits until the
// page lets it take over (at once when no game is in progress, else when the player says so).
// The first worker takes the files the page has just loaded from the HTTP cache instead, each
// one only when it is this build's (its digest), so that a first visit downloads them once.
"use strict";
// The build fills these in (packaging/web/service_worker.cmake).
const CACHE = "@CACHE_NAME@";
const FILES = [@FILE_NAMES@];
const DIGESTS = {@FILE_DIGESTS@};

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");
async function fromHttpCache(cache, file) {
  try {
    const response = await fetch(new Request(file, { cache: "force-cache" }));
    const body = await response.clone().arrayBuffer();
    if (response.ok && hex(await crypto.subtle.digest("SHA-256", body)) === DIGESTS[file]) {
      await cache.put(file, response);
      return;
    }
  } catch { /* from the network then */ }
  await cache.add(new Request(file, { cache: "reload" }));
}

self.addEventListener("install", (event) => {
  // An update goes past the HTTP cache: a file the browser kept for a month must not pass for
  // the new one. The first install checks each file it takes from there.
  const first = self.registration.active === null;
  event.waitUntil(caches.open(CACHE).then((cache) => first
    ? Promise.all(FILES.map((file) => fromHttpCache(cache, file)))
    : cache.addAll(FILES.map((file) => new Request(file, { cache: "reload" })))));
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

// Every file, the page itself too, from this build's cache: a page never mixes two builds. The
// network serves what the cache does not hold, kept for the next time (the page drops the
// cache when a kept file turns out damaged).
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  if (event.request.mode === "navigate") event.waitUntil(dropOldCaches());
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request)
      .then((response) => {
        const own = new URL(event.request.url).origin === self.location.origin;
        if (own && response.ok) cache.put(event.request, response.clone()).catch(() => {});
        return response;
      }))));
});
