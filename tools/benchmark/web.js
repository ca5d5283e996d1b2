// Figures for the web build (tools/benchmark/web.sh runs it): the bytes a first visit moves over
// the wire from a server that compresses as web hosts do, the time from navigation to the first
// game frame cold on localhost, cold over an emulated slow line and warm from the service worker,
// game frames per second and the CPU time Chromium's processes spend per second of play, at the
// display's 60 Hz and with the frame-rate limit lifted, and the title's and a run's frame rates
// with the page's thread slowed 4 and 6 times, as a phone's.
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const lib = require('../../tests/web/lib');
const gzipServer = require('./gzip_server');

const site = process.argv[2];
const LOADS = 5;
const SECONDS = 10;
// 4 Mbit/s down, 1 Mbit/s up, 20 ms: a slow mobile line.
const SLOW_LINE = {
    download: 4e6 / 8,
    upload: 1e6 / 8,
    latency: 20,
};

// Bodies the server sent by path, for checking Chromium's counts against.
let sent = new Map();

function median(values) {
    const s = [...values].sort((a, b) => a - b);
    return s[Math.floor(s.length / 2)];
}

// One line of the download table.
function row(name, ...cells) {
    const widths = [10, 11, 10, 13, 15, 15];
    return '  ' + name.padEnd(22) + cells.map((c, i) => String(c).padStart(widths[i])).join('');
}

// The files the service worker keeps, as sw.js lists them.
function keptFiles() {
    const worker = fs.readFileSync(path.join(site, 'sw.js'), 'utf8');
    return JSON.parse(/const FILES = (\[[^\]]*\]);/.exec(worker)[1]);
}

// The pause the game keeps from the page's opening to its first frame.
function startPauseMs() {
    const game = fs.readFileSync(path.join(__dirname, '../../app/game/game.cpp'), 'utf8');
    const m = /kStartPauseMs = (\d+);/.exec(game);
    return m ? Number(m[1]) : null;
}

// Attaches to every service worker the browser starts before its script runs, so that its
// requests are seen (and slowed on an emulated line) from the first. Chromium's page-level
// attachment does not serve: attaching to a worker from a page's session ends the browser.
async function onServiceWorkers(browser, prepare) {
    const session = await browser.target().createCDPSession();
    session.on('Target.attachedToTarget', async (event) => {
        const worker = session.connection().session(event.sessionId);
        try {
            await prepare(worker);
        } finally {
            await worker.send('Runtime.runIfWaitingForDebugger').catch(() => {});
        }
    });
    await session.send('Target.setAutoAttach', {
        autoAttach: true,
        waitForDebuggerOnStart: true,
        flatten: true,
        filter: [{type: 'service_worker', exclude: false}, {exclude: true}],
    });
}

// Chromium's own count of the bytes each request received (encodedDataLength, headers
// included), by who asked.
function countRequests(session, who, requests) {
    session.on('Network.requestWillBeSent', (e) => {
        requests.set(who + e.requestId, {who, url: e.request.url, bytes: 0, done: false});
    });
    session.on('Network.loadingFinished', (e) => {
        const r = requests.get(who + e.requestId);
        if (r) {
            r.bytes = e.encodedDataLength;
            r.done = true;
        }
    });
    session.on('Network.loadingFailed', (e) => {
        const r = requests.get(who + e.requestId);
        if (r) {
            r.done = true;
        }
    });
    return session.send('Network.enable');
}

// Resolves once the page's service worker is active and its cache holds every file it keeps,
// with the page's clock then.
function keptForOffline(page, files) {
    return page.evaluate(async (wanted) => {
        const deadline = performance.now() + 60000;
        const pause = () => new Promise((r) => setTimeout(r, 50));
        while (!navigator.serviceWorker.controller ||
               !(await navigator.serviceWorker.getRegistration())?.active) {
            if (performance.now() > deadline) {
                throw new Error('no service worker took the page');
            }
            await pause();
        }
        await navigator.serviceWorker.ready;
        for (;;) {
            const name = (await caches.keys()).find((n) => n.startsWith('marumichi '));
            if (name) {
                const cache = await caches.open(name);
                const found = await Promise.all(
                    wanted.map((f) => cache.match(new URL(f, location.href).href)));
                if (found.every(Boolean)) {
                    return performance.now();
                }
            }
            if (performance.now() > deadline) {
                throw new Error('the service worker did not keep every file');
            }
            await pause();
        }
    }, files);
}

// Until no request has been open or begun for half a second.
async function settle(requests) {
    let quiet = 0;
    let count = requests.size;
    for (let waited = 0; quiet < 500 && waited < 20000; waited += 50) {
        await new Promise((r) => setTimeout(r, 50));
        const open = [...requests.values()].some((r) => !r.done);
        quiet = open || requests.size !== count ? 0 : quiet + 50;
        count = requests.size;
    }
}

function fileName(url) {
    const name = path.basename(new URL(url).pathname);
    return name === '' ? 'index.html' : name;
}

// One first visit in a fresh profile, through the service worker's install: every file's bytes
// on the wire as Chromium counted them.
async function download(url) {
    const browser = await lib.launch();
    const requests = new Map();
    await onServiceWorkers(browser, (worker) => countRequests(worker, 'worker', requests));
    sent = new Map();
    const game = await lib.openGame(browser, url, {
        warmUp: true,
        beforeLoad: async (page) =>
            countRequests(await page.target().createCDPSession(), 'page', requests),
    });
    await lib.waitForTitle(game.page, 30000);
    await keptForOffline(game.page, keptFiles());
    await settle(requests);
    await browser.close();

    const rows = new Map();
    for (const name of fs.readdirSync(site).sort()) {
        if (name !== 'README.txt' && fs.statSync(path.join(site, name)).isFile()) {
            rows.set(name, {page: 0, worker: 0});
        }
    }
    for (const r of requests.values()) {
        const name = fileName(r.url);
        if (!rows.has(name)) {
            rows.set(name, {page: 0, worker: 0});
        }
        rows.get(name)[r.who] += r.bytes;
    }
    console.log(
        'first visit, bytes       file    gzip -9   sent as  page (wire)  worker (wire)' +
        '  server (body)');
    const total = {raw: 0, gzip: 0, page: 0, worker: 0, server: 0};
    for (const [name, counts] of rows) {
        const file = path.join(site, name);
        const bytes = fs.existsSync(file) ? fs.readFileSync(file) : Buffer.alloc(0);
        const packed = zlib.gzipSync(bytes, {level: 9}).length;
        const server = sent.get('/' + name) || 0;
        total.raw += bytes.length;
        total.gzip += packed;
        total.page += counts.page;
        total.worker += counts.worker;
        total.server += server;
        const sentAs = gzipServer.compressible(name) ? 'gzip' : 'as is';
        console.log(row(name, bytes.length, packed, sentAs, counts.page, counts.worker, server));
    }
    console.log(row('all', total.raw, total.gzip, '', total.page, total.worker, total.server));
    const mib = (n) => (n / 1048576).toFixed(2);
    console.log(
        `  on the wire: ${total.page + total.worker} bytes (${
            mib(total.page + total.worker)} MiB), ${mib(total.page)} MiB of it the page's; ` +
        `files ${mib(total.raw)} MiB, ${mib(total.gzip)} MiB if all were gzip -9`);
    console.log(
        '  (wire: Chromium\'s encodedDataLength, headers included; worker: the service worker\'s ' +
        'install, which revalidates what the page has (304) and fetches what it has not; ' +
        'sw.js itself is fetched by the browser, which counts only part of it)');
}

// Navigation to the first game frame, LOADS times, each in a fresh browser whose page process and
// WebGL are already up (a browser's own cold start is not the page's).
async function firstFrame(url, label, {slowLine = false, warm = false} = {}) {
    const times = [];
    const filesIn = [];
    let fromWorker = 0;
    let fromNetwork = 0;
    for (let i = 0; i < LOADS; ++i) {
        const browser = await lib.launch();
        if (slowLine) {
            await onServiceWorkers(browser, async (worker) => {
                await worker.send('Network.enable');
                await worker.send('Network.emulateNetworkConditions', {
                    offline: false,
                    latency: SLOW_LINE.latency,
                    downloadThroughput: SLOW_LINE.download,
                    uploadThroughput: SLOW_LINE.upload,
                });
            });
        }
        let game = await lib.openGame(browser, url, {
            warmUp: true,
            beforeLoad: slowLine ? (page) => page.emulateNetworkConditions(SLOW_LINE) : undefined,
        });
        let at = await lib.waitForTitle(game.page, 60000);
        if (warm) {
            await keptForOffline(game.page, keptFiles());
            await game.page.close();
            game = await lib.openGame(browser, url, {
                beforeLoad: async (page) => {
                    // As a visit after a while away: the worker starts anew.
                    const session = await page.target().createCDPSession();
                    await session.send('ServiceWorker.enable');
                    await session.send('ServiceWorker.stopAllWorkers');
                    page.on('response', (r) => {
                        if (r.fromServiceWorker()) {
                            fromWorker += 1;
                        } else {
                            fromNetwork += 1;
                        }
                    });
                },
            });
            at = await lib.waitForTitle(game.page, 60000);
        }
        times.push(at);
        filesIn.push(await game.page.evaluate(
            () => Math.max(...performance.getEntriesByType('resource')
                               .filter((e) => /\/(marumichi\.(js|wasm)|title\.data)\?/.test(e.name))
                               .map((e) => e.responseEnd))));
        await browser.close();
    }
    const ms = (v) => v.toFixed(0);
    console.log(
        `  ${label}: median ${ms(median(times))} ms, range ${ms(Math.min(...times))}-${
            ms(Math.max(...times))} (${times.map(ms).join(', ')}); code and title's files in ` +
        `at median ${ms(median(filesIn))} ms`);
    if (warm) {
        console.log(
            `    per visit ${fromWorker / LOADS} responses through the service worker (which ` +
            `asks the server for the page itself), ${fromNetwork / LOADS} past it; the worker ` +
            'stopped before each, as after a while away');
    }
}

// User and system time of every process under the browser, by Chromium's process type.
function cpuTimes(rootPid) {
    const tick = 100;  // USER_HZ on Linux
    const children = new Map();
    const stats = new Map();
    for (const entry of fs.readdirSync('/proc')) {
        if (!/^\d+$/.test(entry)) {
            continue;
        }
        try {
            const stat = fs.readFileSync(`/proc/${entry}/stat`, 'utf8');
            const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
            const pid = Number(entry);
            const parent = Number(fields[1]);
            stats.set(pid, (Number(fields[11]) + Number(fields[12])) / tick);
            if (!children.has(parent)) {
                children.set(parent, []);
            }
            children.get(parent).push(pid);
        } catch (e) {
            // The process ended while we looked.
        }
    }
    const byType = {};
    const stack = [rootPid];
    while (stack.length) {
        const pid = stack.pop();
        let type = 'browser';
        try {
            const args = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
            const m = /--type=([a-z-]+)/.exec(args);
            type = m ? m[1] : pid === rootPid ? 'browser' : 'other';
            if (type === 'utility') {
                const sub = /--utility-sub-type=([A-Za-z.]+)/.exec(args);
                type = sub ? 'utility ' + sub[1].split('.').slice(-1)[0] : type;
            }
        } catch (e) {
            continue;
        }
        byType[type] = (byType[type] || 0) + (stats.get(pid) || 0);
        stack.push(...(children.get(pid) || []));
    }
    return byType;
}

async function playRate(url, label, flags) {
    const browser = await lib.launch(flags);
    const game = await lib.openGame(browser, url);
    await lib.waitForTitle(game.page, 30000);
    // Into a run, where the game draws the most.
    await lib.pressKey(game.page, 'KeyZ');
    await lib.pressKey(game.page, 'Space');
    const entry = await lib.waitForScene(game.page, 1, 5000);
    await lib.waitForFrame(game.page, entry + 300);
    const pid = browser.process().pid;
    const cpu0 = cpuTimes(pid);
    const m = await lib.measureFrameRate(game.page, SECONDS);
    const cpu1 = cpuTimes(pid);
    await browser.close();
    const parts = Object.keys(cpu1)
                      .map((type) => [type, (cpu1[type] - (cpu0[type] || 0)) / m.seconds])
                      .filter(([, v]) => v >= 0.005)
                      .sort((a, b) => b[1] - a[1]);
    const total = parts.reduce((sum, [, v]) => sum + v, 0);
    console.log(
        `${label}: ${m.game.toFixed(2)} game frames/s, ${m.animation.toFixed(1)} animation ` +
        `frames/s over ${m.seconds.toFixed(1)} s of driving`);
    console.log(
        `  CPU seconds per second: ${total.toFixed(2)} in all (` +
        parts.map(([type, v]) => `${type} ${v.toFixed(2)}`).join(', ') + ')');
}

// A phone's slower CPU: Chromium slows the page's own thread rate times (its drawing is not
// slowed). The first frame cold, the title's frame rate over its first seconds, while the run's
// files arrive and are decoded between frames, and then a run's.
async function throttled(url, rate) {
    const browser = await lib.launch();
    const game = await lib.openGame(browser, url, {
        warmUp: true,
        beforeLoad: async (page) => {
            const session = await page.createCDPSession();
            await session.send('Emulation.setCPUThrottlingRate', {rate});
        },
    });
    const first = await lib.waitForTitle(game.page, 120000);
    const title = await lib.measureFrameRate(game.page, SECONDS);
    await lib.pressKey(game.page, 'KeyZ');
    await lib.pressKey(game.page, 'Space');
    const entry = await lib.waitForScene(game.page, 1, 60000);
    await lib.waitForFrame(game.page, entry + 300, 60000);
    const run = await lib.measureFrameRate(game.page, SECONDS);
    await browser.close();
    const rates = (m) => `${m.game.toFixed(1)} game (${m.animation.toFixed(1)} animation) frames/s`;
    console.log(`  ${String(rate).padStart(2)}x: first frame ${first.toFixed(0)} ms; title's first ` +
                `${SECONDS} s ${rates(title)}; run ${rates(run)}`);
}

(async () => {
    if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
        console.error('usage: node web.js SITE_DIR');
        process.exit(2);
    }
    const server = await gzipServer.start(site, (name, status, encoding, bytes) => {
        sent.set(name, (sent.get(name) || 0) + bytes);
    });
    try {
        console.log(
            'served from 127.0.0.1 with gzip (level 6) for text, scripts and WebAssembly, ' +
            'ETag and Last-Modified for all');
        await download(server.url);
        console.log(
            `navigation to the first game frame, ${LOADS} runs each (the game holds its first ` +
            `frame till ${startPauseMs()} ms after the page opens):`);
        await firstFrame(server.url, 'cold, localhost');
        await firstFrame(
            server.url,
            `cold, ${SLOW_LINE.download * 8 / 1e6} Mbit/s down, ${SLOW_LINE.upload * 8 / 1e6} ` +
                `Mbit/s up, ${SLOW_LINE.latency} ms (page and service worker)`,
            {slowLine: true});
        await firstFrame(server.url, 'warm, second visit from the service worker', {warm: true});
        await playRate(server.url, '60 Hz display', []);
        await playRate(
            server.url, 'frame-rate limit lifted',
            ['--disable-gpu-vsync', '--disable-frame-rate-limit']);
        console.log('the page\'s thread slowed as on a phone (CPU throttling), cold, localhost:');
        for (const rate of [1, 4, 6]) {
            await throttled(server.url, rate);
        }
    } finally {
        await server.close();
    }
})().catch((e) => {
    console.error(e);
    process.exit(1);
});
