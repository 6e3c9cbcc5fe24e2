"use strict";
// Keeps the whole site in the browser's cache, so that the game loads and plays with
// the network gone. Each build has its own cache, named by a digest of the site's
// files: a new build gives a new worker, which fills its cache, takes over at once and
// drops the old one. Filled in by the build (site_version.cmake).
const kCache = "lunar-hopper-@LH_SITE_VERSION@";
const kFiles = [@LH_SITE_FILES@];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(["./", ...kFiles]))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith("lunar-hopper-") &&
                                                          name !== kCache)
                                      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The cached file first (whatever the page's query: the tests open it with one), the
// network for anything the site does not hold.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(caches.open(kCache)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((cached) => cached || fetch(event.request)));
});
