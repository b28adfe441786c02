// Keeps the game's files, so that the page plays without a network once it has been loaded. The
// files are fetched when the worker is installed and answered from its cache after; a new build
// (a new version below, written by tools/web/make_site.py) installs a new cache and drops the old.
// Requests for anything else (the house banner) go to the network as they would without it.
'use strict';
const VERSION = '__VERSION__';
const CACHE = 'lantern-night-' + VERSION;
const PAGE = ['./', 'index.html', 'page.js', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];
const VERSIONED = ['lantern.js', 'lantern.wasm', 'lantern.data', 'lantern.data.js'].map((name) => name + '?v=' + VERSION);

self.addEventListener('install', (event) => {
  // Past the browser's own cache, so that a new version never keeps an old page.
  const requests = PAGE.concat(VERSIONED).map((url) => new Request(url, {cache: 'reload'}));
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(requests)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((key) => key.startsWith('lantern-night-') && key !== CACHE)
      .map((key) => caches.delete(key))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) {
    return;
  }
  // The page itself is answered from the cache too, whatever its query (?lang=...).
  const key = request.mode === 'navigate' ? 'index.html' : request;
  event.respondWith(caches.open(CACHE).then((cache) => cache.match(key, {ignoreSearch: request.mode === 'navigate'}))
    .then((cached) => cached || fetch(request)));
});
