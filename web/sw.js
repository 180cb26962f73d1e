// The page's offline copy: on install every file of this build is stored; afterwards the
// page is answered from the store first, so it loads and plays without a network. A new
// build has a new version (the build's files' hash), stores its own files and drops the
// old copy once it takes over.
//
// The station announcements are served beside the page and fetched a line at a time when
// a ride starts: each one is stored the first time it is fetched, so a line ridden once is
// heard offline too. Those the page fetched before this worker took it over (a first visit)
// the page names in a message, and they are stored then.
const VERSION = '@VERSION@';
const FILES = @FILES@;
const CACHE = 'metrocab-' + VERSION;
const ANNOUNCEMENT = /\/announcements\/line-\d+\/\d+-(here|next)\.ogg$/;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('metrocab-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

function isAnnouncement(url) {
  return url.origin === self.location.origin && ANNOUNCEMENT.test(url.pathname);
}

// From the store, else from the network, keeping a good answer for next time.
function storedOrFetched(cache, request) {
  return cache.match(request, {ignoreSearch: true}).then((hit) => hit || fetch(request).then((response) => {
    if (response.ok) cache.put(request, response.clone()).catch(() => {});
    return response;
  }));
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (isAnnouncement(new URL(request.url))) {
    event.respondWith(caches.open(CACHE).then((cache) => storedOrFetched(cache, request)));
    return;
  }
  // The page's address carries the game's options: any query is the same stored page.
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(request, {ignoreSearch: true}).then((hit) => hit || fetch(request))));
});

// {store: [url, ...]}: announcements the page fetched before this worker controlled it.
self.addEventListener('message', (event) => {
  const urls = event.data && Array.isArray(event.data.store) ? event.data.store : [];
  const wanted = urls.slice(0, 200).map((u) => { try { return new URL(u, self.location.href); } catch { return null; } })
    .filter((u) => u && isAnnouncement(u));
  if (!wanted.length) return;
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(wanted.map((u) =>
    cache.match(u.href).then((hit) => hit || cache.add(u.href)).catch(() => {})))));
});
