// Keeps the page's files after one visit, so that the game loads and plays with no network.
// Every build has its own cache, named after the files' contents: a changed file gives a new
// worker, which fetches every file afresh past the browser's HTTP cache and waits until the
// page lets it take over (at once when no game is in progress, else when the player says so).
"use strict";
// The build fills in both (packaging/web/service_worker.cmake).
const CACHE = "@CACHE_NAME@";
const FILES = [@FILE_NAMES@];

self.addEventListener("install", (event) => {
  // Past the HTTP cache: a file the browser kept for a month must not pass for the new one.
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((file) => new Request(file, { cache: "reload" })))));
});

self.addEventListener("message", (event) => {
  if (event.data === "take-over") self.skipWaiting();
});

// The other builds' caches go once no other page is open that may still be theirs.
async function dropOldCaches() {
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
