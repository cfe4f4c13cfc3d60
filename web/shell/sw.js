// Keeps the page's files for play without a network. One cache per build,
// named after it; the build's big files carry their content's hash in their
// names, so an old page and a new one never share a file. A page is asked of
// the network first, so a new build is taken on the next load, and of the
// cache when the network fails. A new worker waits until no page of the old
// build is open, then deletes the old build's cache.
'use strict';

const VERSION = '@VERSION@';
const CACHE = 'deskbound-' + VERSION;
const FILES = @FILES@;
// A page's own load must not hang on a link that is there and does not answer.
const PAGE_WAIT_MS = 4000;

const url = (path) => new URL(path, self.registration.scope).href;

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // A file named after its content is right wherever it comes from (the
    // page has just loaded it: the browser's cache); any other is asked
    // past that cache, so it is this build's.
    await cache.addAll(FILES.map((path) => new Request(url(path),
        {cache: /\.[0-9a-f]{12}\.[a-z]+$/.test(path) ? 'default' : 'reload'})));
    // The first worker has no pages to wait for.
    if (!self.registration.active) await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('deskbound-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

async function page(request) {
  const cache = await caches.open(CACHE);
  const fromCache = async () => {
    const path = new URL(request.url).pathname;
    return (await cache.match(request, {ignoreSearch: true})) ??
        (path.endsWith('/') ? await cache.match(url('index.html')) : undefined) ??
        Response.error();
  };
  try {
    const timeout = new Promise((_, no) => setTimeout(() => no(new Error('no answer')), PAGE_WAIT_MS));
    const response = await Promise.race([fetch(request, {cache: 'no-cache'}), timeout]);
    return response.ok ? response : (await cache.match(request, {ignoreSearch: true})) ?? response;
  } catch (e) {
    return fromCache();
  }
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || !request.url.startsWith(self.registration.scope)) return;
  if (request.mode === 'navigate') {
    event.respondWith(page(request));
    return;
  }
  // Any build's file may be asked for by a page of that build, still open:
  // every cache is looked in before the network.
  event.respondWith(caches.match(request, {ignoreSearch: true}).then((hit) => hit ?? fetch(request)));
});
