// Keeps the page's files for play without a network. Each build's files are kept under its own
// name, and their addresses carry it (?v=), so a page never takes one release's files with
// another's. A new build of this script takes over at once and lets the old files go; the page
// itself comes from the network whenever there is one, so the next visit after a release plays
// the release.
'use strict';

const BUILD = '@BUILD@';
const FILES = @FILES@;
// The same origin may serve copies of the game from other folders: each keeps its own files.
const PREFIX = 'marumichi ' + self.registration.scope + ' ';
const KEPT = PREFIX + BUILD;
const NAVIGATION_WAIT_MS = 4000;

self.addEventListener('install', (event) => {
    event.waitUntil(
        caches.open(KEPT)
            .then((cache) => cache.addAll(FILES.map((file) => new Request(file, {cache: 'no-cache'}))))
            .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(
        caches.keys()
            .then((names) => Promise.all(names.filter((name) => name.startsWith(PREFIX) && name !== KEPT)
                                              .map((name) => caches.delete(name))))
            .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET') {
        return;
    }
    if (request.mode === 'navigate') {
        // Asked of the server every time (a navigation's own request cannot be given a cache
        // mode, its address can), so a release is seen at once; but a link that answers nothing
        // for a few seconds gets the kept page, where there is one, rather than a blank screen.
        const fromNetwork = fetch(request.url, {cache: 'no-cache'});
        const kept = () => caches.open(KEPT).then((cache) => cache.match('./'));
        const late = new Promise((resolve) => setTimeout(resolve, NAVIGATION_WAIT_MS))
                         .then(kept)
                         .then((page) => page || fromNetwork);
        event.respondWith(Promise.race([fromNetwork, late])
                              .catch(() => kept().then((page) => page || Response.error())));
        return;
    }
    event.respondWith(caches.open(KEPT).then((cache) => cache.match(request)).then(
        (kept) => kept || fetch(request)));
});
