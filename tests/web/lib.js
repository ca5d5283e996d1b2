// What the web tests and the benchmark share: starting Chromium, watching the game's counters
// from the page, real key presses, and comparing canvas pictures with Linux's.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {PNG} = require('pngjs');

const CHROMIUM = process.env.MARUMICHI_CHROMIUM || '/usr/bin/chromium';
const FIREFOX = process.env.MARUMICHI_FIREFOX || '/usr/bin/firefox-esr';
const WIDTH = 480;
const HEIGHT = 640;

// Headless Chromium with WebGL on SwiftShader and nothing that calls out to the network.
async function launch(extraFlags = []) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'marumichi-chromium-'));
    const browser = await puppeteer.launch({
        executablePath: CHROMIUM,
        headless: true,
        userDataDir: profile,
        defaultViewport: {width: 800, height: 800},
        // A whole run is waited for in one call.
        protocolTimeout: 10 * 60 * 1000,
        args: [
            // Chromium's sandbox will not start as root (CI); anyone else keeps it.
            ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
            '--use-angle=swiftshader',
            '--enable-unsafe-swiftshader',
            '--ignore-gpu-blocklist',
            '--disable-background-networking',
            '--disable-component-update',
            '--disable-sync',
            '--no-first-run',
            '--disable-quic',
            '--disable-features=Translate,MediaRouter,OptimizationHints',
            '--mute-audio',
            ...extraFlags,
        ],
    });
    const close = browser.close.bind(browser);
    browser.close = async () => {
        await close();
        fs.rmSync(profile, {recursive: true, force: true});
    };
    return browser;
}

// Firefox in a window on the caller's display (headless Firefox has no WebGL here), with a
// profile of its own that goes with it.
async function launchFirefox() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'marumichi-firefox-'));
    const browser = await puppeteer.launch({
        browser: 'firefox',
        executablePath: FIREFOX,
        headless: false,
        userDataDir: profile,
        defaultViewport: {width: 800, height: 800},
        protocolTimeout: 10 * 60 * 1000,
    });
    const close = browser.close.bind(browser);
    browser.close = async () => {
        await close();
        fs.rmSync(profile, {recursive: true, force: true});
    };
    return browser;
}

// Runs in the page before its own scripts: notes every scene change with its game frame, and the
// page's clock at the first frame the game drew.
function watchGame() {
    const watch = {transitions: [], firstFrameAt: null, lastScene: -1, statuses: []};
    window.marumichiWatch = watch;
    function read(name) {
        try {
            const f = window.Module && window.Module['_marumichi_' + name];
            return typeof f === 'function' ? f() : null;
        } catch (e) {
            return null;
        }
    }
    function poll() {
        const frames = read('frame_count');
        const scene = read('scene');
        if (frames !== null && frames >= 1 && watch.firstFrameAt === null) {
            watch.firstFrameAt = performance.now();
        }
        if (scene !== null && frames !== null && frames >= 1 && scene !== watch.lastScene) {
            watch.transitions.push({scene, frame: frames, at: performance.now()});
            watch.lastScene = scene;
        }
        requestAnimationFrame(poll);
    }
    requestAnimationFrame(poll);
}

// serviceWorker: let the page's service worker serve it; other tests see the network itself.
async function openGame(browser, url, {viewport, beforeLoad, warmUp, serviceWorker} = {}) {
    const page = await browser.newPage();
    if (!serviceWorker) {
        await page.setBypassServiceWorker(true);
    }
    if (warmUp && url) {
        // Chromium starts its page process and SwiftShader on the first page that draws with
        // WebGL: a browser's cold start, not the page's own loading time.
        await page.goto('about:blank');
        await page.evaluate(() => {
            const gl = document.createElement('canvas').getContext('webgl');
            gl.clearColor(0, 0, 0, 1);
            gl.clear(gl.COLOR_BUFFER_BIT);
            gl.finish();
        });
    }
    const messages = [];
    page.on('console', (m) => messages.push({type: m.type(), text: m.text()}));
    page.on('pageerror', (e) => messages.push({type: 'pageerror', text: String(e)}));
    page.on('requestfailed', (r) => messages.push({type: 'requestfailed', text: r.url()}));
    page.on('response', (r) => {
        if (r.status() >= 400) {
            messages.push({type: 'http ' + r.status(), text: r.url()});
        }
    });
    if (viewport) {
        await page.setViewport(viewport);
    }
    await page.evaluateOnNewDocument(watchGame);
    if (beforeLoad) {
        await beforeLoad(page);
    }
    const started = Date.now();
    await page.goto(url, {waitUntil: 'load'});
    return {page, messages, started};
}

// The scene keys as app/scene_keys.h names them: {kTitle: 'Title', ...}, and in kAll's order,
// whose places the page's _marumichi_scene() answers with.
function sceneKeys() {
    const header = fs.readFileSync(path.join(__dirname, '../../app/scene_keys.h'), 'utf8');
    const names = {};
    for (const [, constant, key] of header.matchAll(/const char\* (k\w+) = "(\w+)";/g)) {
        names[constant] = key;
    }
    const all = /kAll\[\] = \{([^}]*)\}/.exec(header)[1].split(',').map((c) => names[c.trim()]);
    return {names, all};
}

function frameCount(page) { return page.evaluate(() => window.Module._marumichi_frame_count()); }

function scene(page) { return page.evaluate(() => window.Module._marumichi_scene()); }

async function waitForTitle(page, timeoutMs) {
    await page.waitForFunction(
        () => window.marumichiWatch.firstFrameAt !== null, {polling: 'raf', timeout: timeoutMs});
    return page.evaluate(() => window.marumichiWatch.firstFrameAt);
}

async function waitForFrame(page, frame, timeoutMs = 30000) {
    await page.waitForFunction(
        (f) => window.Module._marumichi_frame_count() >= f, {polling: 'raf', timeout: timeoutMs},
        frame);
}

async function waitForScene(page, wanted, timeoutMs = 10000) {
    await page.waitForFunction(
        (s) => window.Module._marumichi_scene() === s, {polling: 'raf', timeout: timeoutMs},
        wanted);
    return sceneEntry(page, wanted);
}

// The game frame at which the latest visit to a scene began.
async function sceneEntry(page, wanted) {
    const transitions = await page.evaluate(() => window.marumichiWatch.transitions);
    const visits = transitions.filter((t) => t.scene === wanted);
    return visits.length ? visits[visits.length - 1].frame : null;
}

// A key held for a few game frames, so the game sees it down and then up as it would a finger.
// Game frames and animation frames per second of the page's own clock over the given seconds:
// {game, animation, seconds}.
function measureFrameRate(page, seconds) {
    return page.evaluate(
        (wanted) => new Promise((done) => {
            let animationFrames = 0;
            const f0 = window.Module._marumichi_frame_count();
            const t0 = performance.now();
            function count(now) {
                animationFrames += 1;
                if (now - t0 < wanted * 1000) {
                    requestAnimationFrame(count);
                    return;
                }
                const elapsed = (performance.now() - t0) / 1000;
                done({
                    game: (window.Module._marumichi_frame_count() - f0) / elapsed,
                    animation: animationFrames / elapsed,
                    seconds: elapsed,
                });
            }
            requestAnimationFrame(count);
        }),
        seconds);
}

// A frame-by-frame record in the page, from now on: each animation frame's timestamp and the game
// frames run by its end, and each game frame's number and start on the page's clock. Started once
// the game runs, its animation frame comes after the game's own in each.
function recordFrames(page) {
    return page.evaluate(() => {
        const record = {ticks: [], games: []};
        window.frameRecord = record;
        window.Module.onGameFrame = (frame, start) => record.games.push([frame, start]);
        requestAnimationFrame(function tick(ts) {
            record.ticks.push([ts, window.Module._marumichi_frame_count()]);
            requestAnimationFrame(tick);
        });
    });
}

const GAME_FRAME_MS = 1000 / 60;

// What the record says of the game against what the browser gave it, from the animation frame at
// ticks[from] on (a paused page's frames are left out by the caller): game frames run twice; the
// most it ever ran ahead of the wall clock, in game frames, over any stretch (ahead) and since its
// first frame there (aheadOfFirst); animation frames that came a whole game frame after the last
// one started and ran none, which the game owed (refused); the most one animation frame carried,
// and where the first to carry two came.
function judgeFrames(record, from = 0) {
    const ticks = record.ticks.slice(from);
    const firstFrame = ticks[0][1] + 1;
    const games = record.games.filter(([frame]) => frame >= firstFrame);
    const start = new Map(games);
    let twice = 0;
    games.forEach(([frame], i) => { twice += i > 0 && frame !== games[i - 1][0] + 1 ? 1 : 0; });
    const lead = ([frame, at]) => frame - at / GAME_FRAME_MS;
    let ahead = 0;
    let aheadOfFirst = 0;
    let lowest = Infinity;
    for (const game of games) {
        lowest = Math.min(lowest, lead(game));
        ahead = Math.max(ahead, lead(game) - lowest);
        aheadOfFirst = Math.max(aheadOfFirst, lead(game) - lead(games[0]));
    }
    let refused = 0;
    let most = 0;
    let firstTwo = null;
    for (let i = 1; i < ticks.length; ++i) {
        const carried = ticks[i][1] - ticks[i - 1][1];
        const last = start.get(ticks[i - 1][1]);
        // Timestamps are coarsened: a millisecond's margin.
        if (carried === 0 && last !== undefined && ticks[i][0] >= last + GAME_FRAME_MS + 1) {
            refused += 1;
        }
        most = Math.max(most, carried);
        if (carried >= 2 && firstTwo === null) {
            firstTwo = i;
        }
    }
    const seconds = (ticks[ticks.length - 1][0] - ticks[0][0]) / 1000;
    return {
        twice, ahead, aheadOfFirst, refused, most, firstTwo, seconds,
        animation: ticks.length - 1,
        game: ticks[ticks.length - 1][1] - ticks[0][1],
        // Animation frames less than three quarters of a game frame after the one before.
        quick: ticks.filter((t, i) => i > 0 && t[0] - ticks[i - 1][0] < 0.75 * GAME_FRAME_MS)
                   .length,
        // Time the page's thread was away: gaps between animation frames of over three game
        // frames (the frame gate then starts its clock afresh), less the one each runs.
        awayMs: ticks.reduce(
            (sum, t, i) => {
                const gap = i > 0 ? t[0] - ticks[i - 1][0] : 0;
                return sum + (gap > 3 * GAME_FRAME_MS ? gap - GAME_FRAME_MS : 0);
            }, 0),
    };
}

async function pressKey(page, key, frames = 4) {
    await page.keyboard.down(key);
    await waitForFrame(page, (await frameCount(page)) + frames);
    await page.keyboard.up(key);
    await waitForFrame(page, (await frameCount(page)) + frames);
}

// The canvas as the player sees it, with the game frames before and after the capture.
async function shootCanvas(page) {
    const canvas = await page.$('#canvas');
    const before = await frameCount(page);
    const data = await canvas.screenshot({type: 'png'});
    const after = await frameCount(page);
    return {png: PNG.sync.read(Buffer.from(data)), data, before, after};
}

// The canvas with the line of keys under it, for the README's pictures.
async function shootPage(page) {
    const clip = await page.evaluate(() => {
        const screen = document.getElementById('screen').getBoundingClientRect();
        const keys = document.getElementById('keys').getBoundingClientRect();
        const left = Math.max(0, Math.min(screen.left, keys.left) - 16);
        const top = Math.max(0, screen.top - 16);
        return {
            x: left,
            y: top,
            width: Math.max(screen.right, keys.right) + 16 - left,
            height: keys.bottom + 16 - top,
        };
    });
    return page.screenshot({type: 'png', clip});
}

// Samples a picture of any size at the game's 480 x 640 pixels (nearest neighbour).
function toGamePixels(png) {
    if (png.width === WIDTH && png.height === HEIGHT) {
        return png;
    }
    const out = new PNG({width: WIDTH, height: HEIGHT});
    for (let y = 0; y < HEIGHT; ++y) {
        const sy = Math.min(png.height - 1, Math.floor((y + 0.5) * png.height / HEIGHT));
        for (let x = 0; x < WIDTH; ++x) {
            const sx = Math.min(png.width - 1, Math.floor((x + 0.5) * png.width / WIDTH));
            png.data.copy(
                out.data, (y * WIDTH + x) * 4, (sy * png.width + sx) * 4,
                (sy * png.width + sx) * 4 + 4);
        }
    }
    return out;
}

// Share of pixels whose largest colour difference exceeds the tolerance, and the largest
// difference seen; pixels in `skip` rectangles ([x, y, w, h]) are left out.
function comparePictures(a, b, tolerance, skip = []) {
    a = toGamePixels(a);
    b = toGamePixels(b);
    let differing = 0;
    let counted = 0;
    let largest = 0;
    for (let y = 0; y < HEIGHT; ++y) {
        for (let x = 0; x < WIDTH; ++x) {
            if (skip.some(([sx, sy, sw, sh]) => x >= sx && x < sx + sw && y >= sy && y < sy + sh)) {
                continue;
            }
            const i = (y * WIDTH + x) * 4;
            const d = Math.max(
                Math.abs(a.data[i] - b.data[i]), Math.abs(a.data[i + 1] - b.data[i + 1]),
                Math.abs(a.data[i + 2] - b.data[i + 2]));
            largest = Math.max(largest, d);
            counted += 1;
            if (d > tolerance) {
                differing += 1;
            }
        }
    }
    return {share: differing / counted, largest};
}

function readPng(file) { return PNG.sync.read(fs.readFileSync(file)); }

// Where the bus stands: the lane whose spot best matches the bus picture's opaque pixels.
function busLane(shot, busPicture, busY = 520) {
    const game = toGamePixels(shot);
    let best = null;
    for (const [lane, cx] of [['left', 100], ['centre', 240], ['right', 380]]) {
        let sum = 0;
        let n = 0;
        const left = cx - Math.floor(busPicture.width / 2);
        const top = busY - Math.floor(busPicture.height / 2);
        for (let y = 0; y < busPicture.height; ++y) {
            for (let x = 0; x < busPicture.width; ++x) {
                const j = (y * busPicture.width + x) * 4;
                const gx = left + x;
                const gy = top + y;
                if (busPicture.data[j + 3] < 250 || gx < 0 || gx >= WIDTH || gy < 0 ||
                    gy >= HEIGHT) {
                    continue;
                }
                const i = (gy * WIDTH + gx) * 4;
                sum += Math.abs(game.data[i] - busPicture.data[j]) +
                    Math.abs(game.data[i + 1] - busPicture.data[j + 1]) +
                    Math.abs(game.data[i + 2] - busPicture.data[j + 2]);
                n += 1;
            }
        }
        const score = sum / Math.max(n, 1);
        if (best === null || score < best.score) {
            best = {lane, score};
        }
    }
    return best.lane;
}

// Run in the page: loses the game's WebGL context as a GPU reset would, keeping the extension as
// window.graphics to give it back (window.graphics.restoreContext()); the game frame it was lost at.
function loseGraphics() {
    const canvas = document.getElementById('canvas');
    const gl = canvas.getContext('webgl2') || canvas.getContext('webgl');
    window.graphics = gl.getExtension('WEBGL_lose_context');
    window.graphics.loseContext();
    return window.Module._marumichi_frame_count();
}

// A static web server of the tests' own on 127.0.0.1, serving the folder root (which a test may
// change, as a host would with a new release) under /game/, so the page plays from a folder of
// the host. A request for bytes=N- is answered with those bytes (206), as most hosts do.
// spoil(name, request), when given, answers a request as a poor link or a busy host would:
// 'cut' (half the body, then the connection cut), 'stall' (half the body, then nothing), 'silent'
// (nothing at all), 'drop' (the connection cut before any answer) or an HTTP status; anything else
// answers it properly. headers go with every answer (a host's policy, say). {url, setRoot(folder),
// asked, close()}: asked lists every request with the body bytes sent for it ({name, range, how,
// bytes}).
function serve(root, spoil = () => null, headers = {}) {
    const http = require('http');
    const types = {
        '.html': 'text/html',
        '.js': 'text/javascript',
        '.wasm': 'application/wasm',
        '.css': 'text/css',
        '.png': 'image/png',
        '.webmanifest': 'application/manifest+json',
    };
    let folder = root;
    const asked = [];
    const server = http.createServer((request, response) => {
        let name = decodeURIComponent(new URL(request.url, 'http://127.0.0.1').pathname);
        if (!name.startsWith('/game/')) {
            response.writeHead(404).end();
            return;
        }
        name = name.slice('/game/'.length) || 'index.html';
        const file = path.join(folder, path.normalize(name));
        fs.readFile(file, (error, data) => {
            if (error || !file.startsWith(folder)) {
                response.writeHead(404).end();
                return;
            }
            const how = spoil(name, request) || null;
            const answer = {name, range: request.headers.range || null, how, bytes: 0};
            asked.push(answer);
            if (how === 'silent') {
                return;
            }
            if (how === 'drop') {
                request.socket.destroy();
                return;
            }
            if (typeof how === 'number') {
                response.writeHead(how, {'Content-Type': 'text/plain'}).end('not now\n');
                return;
            }
            const answerHeaders = {
                ...headers,
                'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                'Cache-Control': 'no-cache',
                'Accept-Ranges': 'bytes',
            };
            let status = 200;
            let body = data;
            const range = /^bytes=(\d+)-$/.exec(request.headers.range || '');
            if (range) {
                const from = Number(range[1]);
                if (from >= data.length) {
                    response.writeHead(416, {'Content-Range': `bytes */${data.length}`}).end();
                    return;
                }
                status = 206;
                body = data.subarray(from);
                answerHeaders['Content-Range'] =
                    `bytes ${from}-${data.length - 1}/${data.length}`;
            }
            answerHeaders['Content-Length'] = body.length;
            response.writeHead(status, answerHeaders);
            if (how === 'cut' || how === 'stall') {
                const half = body.subarray(0, body.length >> 1);
                answer.bytes = half.length;
                // Cut a while after the bytes went, as a slow link fails while the page reads:
                // the browser drops what the page has not read when it hears of the cut, and the
                // page reads nothing while the game starts.
                response.write(half, () => {
                    if (how === 'cut') {
                        setTimeout(() => request.socket.destroy(), 1500);
                    }
                });
                return;
            }
            answer.bytes = body.length;
            response.end(body);
        });
    });
    const sockets = new Set();
    server.on('connection', (socket) => {
        sockets.add(socket);
        socket.on('close', () => sockets.delete(socket));
    });
    return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve({
        url: `http://127.0.0.1:${server.address().port}/game/`,
        setRoot: (next) => { folder = next; },
        asked,
        // Gone for good, as a network that is off: open connections are cut too.
        close: () => new Promise((done) => {
            sockets.forEach((socket) => socket.destroy());
            server.close(done);
        }),
    })));
}

// Once the page's service worker controls it and has kept every file of the build: the build.
async function waitForOfflineFiles(page, timeoutMs = 30000) {
    await page.waitForFunction(
        async () => {
            if (!navigator.serviceWorker || !navigator.serviceWorker.controller) {
                return false;
            }
            const build = document.documentElement.dataset.build;
            const names = await caches.keys();
            const kept = names.find((name) => name.endsWith(' ' + build));
            return kept !== undefined && (await (await caches.open(kept)).keys()).length > 5;
        },
        {polling: 200, timeout: timeoutMs});
    return page.evaluate(() => document.documentElement.dataset.build);
}

// Runs one case and counts it: "ok   LABEL (seconds)" with the note the case returns, or
// "FAIL LABEL" with why, and the case's own line where a stack line matches WHERE.
async function runCase(label, test, counts, where = null) {
    const started = Date.now();
    try {
        const note = await test();
        counts.passed += 1;
        console.log(`ok   ${label} (${((Date.now() - started) / 1000).toFixed(1)} s)` +
                    (note ? `\n     ${note}` : ''));
    } catch (e) {
        counts.failed += 1;
        const line = where && String((e && e.stack) || '').split('\n').find((l) => where.test(l));
        console.log(`FAIL ${label}\n     ${String((e && e.message) || e).replace(/\n/g, '\n     ')}` +
                    (line ? `\n    ${line.trim()}` : ''));
    }
}

module.exports = {
    runCase,
    serve,
    loseGraphics,
    waitForOfflineFiles,
    sceneKeys,
    launch,
    launchFirefox,
    openGame,
    frameCount,
    scene,
    waitForTitle,
    waitForFrame,
    waitForScene,
    sceneEntry,
    measureFrameRate,
    recordFrames,
    judgeFrames,
    pressKey,
    shootCanvas,
    shootPage,
    comparePictures,
    readPng,
    busLane,
    WIDTH,
    HEIGHT,
};
