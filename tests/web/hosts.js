// The page as careful hosts and game portals serve it: under a strict Content-Security-Policy, and
// inside a portal's iframe on another origin, under a sub-path. In headless Chromium and in
// Firefox (a window on the caller's display: tests/web/engines.sh has one).
// Usage: node hosts.js SITE_DIR [chromium | firefox]...   (tests/web/run.sh and engines.sh do this)
'use strict';

const assert = require('assert');
const fs = require('fs');
const http = require('http');
const path = require('path');
const lib = require('./lib');

const [site, ...wanted] = process.argv.slice(2);
const ENGINES = ['chromium', 'firefox'];
if (!site || !fs.existsSync(path.join(site, 'index.html')) ||
    wanted.some((e) => !ENGINES.includes(e))) {
    console.error('usage: node hosts.js SITE_DIR [chromium | firefox]...');
    process.exit(2);
}

const KEYS = lib.sceneKeys();
const SCENE = {
    title: KEYS.all.indexOf(KEYS.names.kTitle),
    run: KEYS.all.indexOf(KEYS.names.kGameMain),
};
// The policy README.txt names, as a careful host sends it.
const POLICY = "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; " +
    "img-src 'self' data:; connect-src 'self'; worker-src 'self'; manifest-src 'self'";

function sleep(ms) { return new Promise((resolve) => setTimeout(resolve, ms)); }

// A fresh browser with a profile of its own: {browser, name, close()}.
async function start(engine) {
    if (engine === 'chromium') {
        const browser = await lib.launch();
        return {browser, name: `Chromium ${await browser.version()}`, close: () => browser.close()};
    }
    const browser = await lib.launchFirefox();
    return {
        browser,
        name: `Firefox ${(await browser.version()).replace(/^firefox\//, '')}`,
        close: () => browser.close(),
    };
}

// Run in every document before its own scripts: whatever the host's policy refuses.
function noteViolations() {
    window.marumichiViolations = [];
    document.addEventListener('securitypolicyviolation', (e) => {
        window.marumichiViolations.push(`${e.effectiveDirective} refused ${e.blockedURI}`);
    });
}

async function newPage(browser) {
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.evaluateOnNewDocument(noteViolations);
    return {page, errors};
}

// In the page or the frame where the game is.
const frames = (where) => where.evaluate(() => window.Module._marumichi_frame_count());

async function waitForFrame(where, frame, timeoutMs = 30000) {
    await where.waitForFunction(
        (f) => window.Module && window.Module._marumichi_frame_count &&
            window.Module._marumichi_frame_count() >= f,
        {polling: 50, timeout: timeoutMs}, frame);
}

// A key held for a few game frames, pressed wherever the keyboard's focus is.
async function pressKey(page, where, code) {
    const key = code === 'Space' ? ' ' : code;
    await page.keyboard.down(key);
    await waitForFrame(where, (await frames(where)) + 4);
    await page.keyboard.up(key);
    await waitForFrame(where, (await frames(where)) + 4);
}

// From the title's first frame into a run, by keys: the game frame the run began at.
async function playToRun(page, where) {
    await waitForFrame(where, 1, 60000);
    await pressKey(page, where, 'KeyZ');
    await pressKey(page, where, 'Space');
    await where.waitForFunction(
        (s) => window.Module._marumichi_scene() === s, {polling: 50, timeout: 30000}, SCENE.run);
    return frames(where);
}

function sentence(where) {
    return where.evaluate(() => {
        const missing = document.getElementById('missing');
        return missing.hidden ? null : missing.textContent;
    });
}

// A portal's page of its own, on its own origin, with the game in an iframe and far more below
// it than the window shows, so that a key the game lets through would scroll it.
async function portal(gameUrl) {
    const html = `<!doctype html><meta charset="utf-8"><title>Games</title>
<body style="margin:0"><h1>Games</h1>
<iframe id="game" src="${gameUrl}" width="520" height="760" allow="autoplay; fullscreen"></iframe>
<div style="height:4000px">More games</div></body>`;
    const server = http.createServer((request, response) => {
        if (request.url !== '/play/marumichi/') {
            response.writeHead(404).end();
            return;
        }
        response.writeHead(200, {'Content-Type': 'text/html', 'Cache-Control': 'no-cache'})
            .end(html);
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    return {
        url: `http://127.0.0.1:${server.address().port}/play/marumichi/`,
        close: () => new Promise((done) => {
            server.closeAllConnections();
            server.close(done);
        }),
    };
}

async function gameFrame(page) {
    const deadline = Date.now() + 30000;
    for (;;) {
        const frame = page.frames().find((f) => /\/game\//.test(f.url()));
        if (frame) {
            return frame;
        }
        assert(Date.now() < deadline, 'no frame of the game');
        await sleep(100);
    }
}

const outerScroll = (page) =>
    page.evaluate(() => [window.scrollX, window.scrollY, document.scrollingElement.scrollTop]);

const cases = [
    [
        'under a strict host policy the page plays by keys, and nothing is refused',
        async ({browser}) => {
            const server = await lib.serve(site, () => null, {'Content-Security-Policy': POLICY});
            const {page, errors} = await newPage(browser);
            try {
                await page.goto(server.url, {waitUntil: 'load'});
                const entry = await playToRun(page, page);
                await waitForFrame(page, entry + 60);
                assert.strictEqual(await sentence(page), null);
                assert.deepStrictEqual(await page.evaluate(() => window.marumichiViolations), []);
                assert.deepStrictEqual(errors, []);
                const scripts = new Set(server.asked.map((a) => a.name).filter((n) => n.endsWith('.js')));
                return `a run from game frame ${entry}; ${[...scripts].sort().join(', ')}, none refused`;
            } finally {
                await page.close();
                await server.close();
            }
        }
    ],

    [
        'a host policy that refuses what the game needs: the page says so, and not to reload',
        async ({browser}) => {
            const refusals = [
                ['WebAssembly', POLICY.replace(" 'wasm-unsafe-eval'", '')],
                ['fetching the files', POLICY.replace("connect-src 'self'", "connect-src 'none'")],
            ];
            const notes = [];
            for (const [what, policy] of refusals) {
                const server = await lib.serve(site, () => null, {'Content-Security-Policy': policy});
                const {page} = await newPage(browser);
                try {
                    await page.goto(server.url, {waitUntil: 'load'});
                    await page.waitForFunction(
                        () => !document.getElementById('missing').hidden, {timeout: 20000});
                    const said = await sentence(page);
                    assert.match(said, /security policy/, what);
                    assert.doesNotMatch(said, /reload/, what);
                    notes.push(`${what}: "${said}"`);
                } finally {
                    await page.close();
                    await server.close();
                }
            }
            return notes.join('; ');
        }
    ],

    [
        "in a portal's iframe on another origin: keys after a click, the portal never scrolls, " +
            'and a second visit plays offline',
        async ({browser}) => {
            const game = await lib.serve(site);
            const outer = await portal(game.url);
            const {page, errors} = await newPage(browser);
            try {
                await page.goto(outer.url, {waitUntil: 'load'});
                let frame = await gameFrame(page);
                await waitForFrame(frame, 1, 60000);
                await (await frame.$('#canvas')).click();
                const entry = await playToRun(page, frame);
                // Keys the game plays by, which would scroll a page that let them through.
                for (const code of ['Space', 'ArrowLeft', 'ArrowRight', 'Space']) {
                    await pressKey(page, frame, code);
                }
                assert.deepStrictEqual(await outerScroll(page), [0, 0, 0], 'the portal scrolled');
                await lib.waitForOfflineFiles(frame, 60000);
                await game.close();
                // The game's host is gone: the frame's files come from its service worker.
                await page.reload({waitUntil: 'load'});
                frame = await gameFrame(page);
                await waitForFrame(frame, 1, 60000);
                await (await frame.$('#canvas')).click();
                const again = await playToRun(page, frame);
                await waitForFrame(frame, again + 60);
                assert.strictEqual(await sentence(frame), null);
                assert.deepStrictEqual(await outerScroll(page), [0, 0, 0], 'the portal scrolled');
                assert.deepStrictEqual(errors, []);
                return `a run from game frame ${entry}, then offline from game frame ${again}`;
            } finally {
                await page.close();
                await outer.close();
                await game.close();
            }
        }
    ],
];

const only = new RegExp(process.env.MARUMICHI_WEB_ONLY || '');

(async () => {
    const counts = {passed: 0, failed: 0};
    for (const name of wanted.length ? wanted : ENGINES) {
        const list = cases.filter(([what]) => only.test(`${name}: ${what}`));
        if (list.length === 0) {
            continue;
        }
        let engine = null;
        try {
            engine = await start(name);
            console.log(engine.name);
            for (const [what, test] of list) {
                await lib.runCase(`${name}: ${what}`, () => test(engine), counts);
            }
        } catch (e) {
            counts.failed += 1;
            console.log(`FAIL ${name}: the browser could not run: ${(e && e.stack) || e}`);
        } finally {
            if (engine) {
                await engine.close().catch(() => {});
            }
        }
    }
    console.log(`hosts: ${counts.passed} passed, ${counts.failed} failed`);
    process.exit(counts.failed === 0 ? 0 : 1);
})();
