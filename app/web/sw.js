// The page's service worker: after one visit the game starts without a
// network. The build writes its version (a hash of the files below) and the
// file list; a new build is a new worker, which fetches the new files into a
// cache of its own, takes over and drops the old caches.
"use strict";
const VERSION = "@VERSION@";
const FILES = @FILES@;
const CACHE = "upsling-" + VERSION;

self.addEventListener("install", (event) => {
  // "no-cache": ask the server, so an unchanged file is a 304 out of the
  // browser's HTTP cache (no second download) and a changed one is fetched.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "no-cache" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("upsling-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The game's own files come from the cache (the page whatever its query:
// ?seed=1&bot is the same page); anything else (the remote configuration)
// goes to the network, and the game copes when it fails.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  const page = request.mode === "navigate";
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(page ? "index.html" : request, { ignoreSearch: page })
      .then((hit) => hit || fetch(request))));
});
