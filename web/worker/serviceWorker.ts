// The studio's service worker: after one visit every file of the site is in the cache, so the
// studio opens and works without a network (a school network that comes and goes). The build
// puts the site's file list and a hash of their bytes in front of this file: a new build is a
// new worker, which fills a new cache and drops the old one.

declare const siteFiles: string[];
declare const siteVersion: string;
const worker = globalThis as unknown as ServiceWorkerGlobalScope;

const cacheName = "morsilo-site-" + siteVersion;
const cachePrefix = "morsilo-site-";

worker.addEventListener("install", (event: ExtendableEvent) => {
    event.waitUntil((async () => {
        const cache = await caches.open(cacheName);
        // Fetched again past the browser's HTTP cache, so that the new cache holds the new bytes.
        await cache.addAll(siteFiles.map((file) => new Request(file, { cache: "reload" })));
        await worker.skipWaiting();
    })());
});

worker.addEventListener("activate", (event: ExtendableEvent) => {
    event.waitUntil((async () => {
        for (const name of await caches.keys()) {
            if (name.startsWith(cachePrefix) && name !== cacheName)
                await caches.delete(name);
        }
        await worker.clients.claim();
    })());
});

worker.addEventListener("fetch", (event: FetchEvent) => {
    const request = event.request;
    if (request.method !== "GET" || new URL(request.url).origin !== worker.location.origin)
        return;
    event.respondWith((async () => {
        const cache = await caches.open(cacheName);
        // The studio's address itself (the folder) is its index.html.
        const kept = await cache.match(request, { ignoreSearch: true })
            ?? (request.mode === "navigate" ? await cache.match("index.html") : undefined);
        return kept ?? fetch(request);
    })());
});
