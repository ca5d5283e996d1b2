// Figures for a first visit over a poor link (tools/benchmark/web_link.sh runs it): the time from
// navigation to the title and to a run confirmed at the title's first frame, over an emulated
// 4 Mbit/s line whose connection is cut half way through each of the three packs once, beside the
// same line uncut; and the bytes the server sent of each pack for the page, which a resumed pack
// keeps at its size, and for the service worker keeping the files after (Chromium's cache checks
// the piece a cut response left in it by asking for that piece again).
'use strict';

const fs = require('fs');
const path = require('path');
const lib = require('../../tests/web/lib');
const gzipServer = require('./gzip_server');

const site = process.argv[2];
const LOADS = 3;
// 4 Mbit/s down, 1 Mbit/s up, 20 ms: a slow mobile line, as tools/benchmark/web.sh has it.
const LINE = {
    download: 4e6 / 8,
    upload: 1e6 / 8,
    latency: 20
};
const PACKS = ['title.data', 'music.data', 'run.data'];
const KEYS = lib.sceneKeys();
const RUN = KEYS.all.indexOf(KEYS.names.kGameMain);

function median(values) {
    const s = [...values].sort((a, b) => a - b);
    return s[Math.floor(s.length / 2)];
}

// One first visit in a fresh browser: {title, run} on the page's clock, and the pack bytes sent
// for the page and for the service worker. The page registers the worker only once it has every
// file, so whatever comes after the worker's script is the worker's.
async function visit(cutPacks) {
    const sent = {page: new Map(), worker: new Map()};
    let who = 'page';
    const cut = new Set(cutPacks ? PACKS.map((p) => '/' + p) : []);
    const server = await gzipServer.start(site, (name, status, encoding, bytes) => {
        who = name === '/sw.js' ? 'worker' : who;
        sent[who].set(name, (sent[who].get(name) || 0) + bytes);
    }, (name) => cut.delete(name));
    const browser = await lib.launch();
    try {
        const game = await lib.openGame(browser, server.url, {
            warmUp: true,
            beforeLoad: (page) => page.emulateNetworkConditions(LINE),
        });
        const title = await lib.waitForTitle(game.page, 120000);
        await lib.pressKey(game.page, 'KeyZ');
        await lib.pressKey(game.page, 'Space');
        await lib.waitForScene(game.page, RUN, 120000);
        const run = await game.page.evaluate(
            (scene) => window.marumichiWatch.transitions.find((t) => t.scene === scene).at, RUN);
        await lib.waitForOfflineFiles(game.page, 120000);
        if (await game.page.evaluate(() => !document.getElementById('missing').hidden)) {
            throw new Error('the page gave up');
        }
        const packs = (map) => PACKS.map((p) => map.get('/' + p) || 0);
        return {title, run, page: packs(sent.page), worker: packs(sent.worker)};
    } finally {
        await browser.close();
        await server.close();
    }
}

async function line(label, cutPacks) {
    const visits = [];
    for (let i = 0; i < LOADS; ++i) {
        visits.push(await visit(cutPacks));
    }
    const figure = (key) => {
        const v = visits.map((x) => x[key]);
        return `${median(v).toFixed(0)} ms (${Math.min(...v).toFixed(0)}-${
            Math.max(...v).toFixed(0)})`;
    };
    const sent = (key) => PACKS.map((p, i) => median(visits.map((v) => v[key][i]))).join(' + ');
    console.log(
        `  ${label.padEnd(30)}${figure('title').padStart(22)}${figure('run').padStart(22)}` +
        `${sent('page').padStart(30)}${sent('worker').padStart(30)}`);
}

(async () => {
    if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
        console.error('usage: node web_link.js SITE_DIR');
        process.exit(2);
    }
    const sizes = PACKS.map((p) => `${p} ${fs.statSync(path.join(site, p)).size}`).join(', ');
    console.log(
        `first visit over ${LINE.download * 8 / 1e6} Mbit/s down, ${LINE.upload * 8 / 1e6} ` +
        `Mbit/s up, ${LINE.latency} ms, served with gzip; a run confirmed at the title's first ` +
        `frame; navigation to each, median of ${LOADS} (range); the packs' bytes the server ` +
        `sent for the page and for the service worker after (${sizes})`);
    console.log(
        `  ${''.padEnd(30)}${'title'.padStart(22)}${'run'.padStart(22)}` +
        `${'page\'s packs'.padStart(30)}${'worker\'s'.padStart(30)}`);
    await line('clean link', false);
    await line('each pack cut once, half way', true);
})().catch((e) => {
    console.error(e);
    process.exit(1);
});
