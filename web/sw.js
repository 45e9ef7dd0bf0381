// Keeps the page's files after one visit, so that the game loads and plays with no network.
// A new version of the page comes with a new cache name and replaces the old cache.
"use strict";
// The build fills in both (packaging/web/service_worker.cmake).
const CACHE = "@CACHE_NAME@";
const FILES = [@FILE_NAMES@];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES))
                    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== CACHE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The cached file first; the network for what the cache does not hold, kept for the next
// time (the page drops the cache when a kept file turns out damaged).
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request)
      .then((response) => {
        const own = new URL(event.request.url).origin === self.location.origin;
        if (own && response.ok) cache.put(event.request, response.clone()).catch(() => {});
        return response;
      }))));
});
