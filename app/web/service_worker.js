// The page's service worker: it keeps the page's files so that the demo also starts offline
// after a first visit. Online every file still comes from the server (the page is always the one
// it serves); offline, from the copy kept. A file the page fetches later (the screenshot encoder,
// on the first F12) is kept as it arrives. Each version keeps its files in a cache of its own:
// a new version's worker, which the browser installs as soon as this file differs, fills its
// cache, takes over at once and deletes the caches of every other version.
const version = "@PROJECT_VERSION@";
const cacheName = `vornix-${version}`;
const files = [@VORNIX_OFFLINE_FILES@];

self.addEventListener("install", (event) => {
  // The page has fetched its files just before it registers this worker, so they come from the
  // browser's own cache, not a second time over the network.
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    await cache.addAll(files.map((file) => new Request(file, { cache: "force-cache" })));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    const names = await caches.keys();
    await Promise.all(names.filter((name) => name.startsWith("vornix-") && name !== cacheName)
                           .map((name) => caches.delete(name)));
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    try {
      const response = await fetch(request);
      if (response.ok) {
        const cache = await caches.open(cacheName);
        await cache.put(request, response.clone());
      }
      return response;
    } catch (offline) {
      // The page by whatever address it was opened (the folder's, with a query).
      const kept = await caches.match(request, { ignoreSearch: true, cacheName }) ??
                   (request.mode === "navigate" ? await caches.match("vornix.html", { cacheName })
                                                : undefined);
      if (kept) return kept;
      throw offline;
    }
  })());
});
