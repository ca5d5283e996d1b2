// Input latency of the page (tools/benchmark/web_latency.sh runs it): during a run, trusted key
// presses sent over the DevTools protocol at random moments, alternately Right and Left so the bus
// goes between the centre and right lanes. For each press the page notes the key event's time
// stamp, the first game frame that started after the event reached the page (the frame that read
// it) and the first game frame after which the bus stood elsewhere (the frame that drew the
// move). Prints the times from the stamp to each as median and p95, against the targets: read
// within one frame and drawn within two (1/60 s each), at p95. Not a test: it prints, it does not
// judge.
'use strict';

const fs = require('fs');
const path = require('path');
const lib = require('../../tests/web/lib');
const gzipServer = require('./gzip_server');

const site = process.argv[2];
const PRESSES = Number(process.env.MARUMICHI_PRESSES || 100);
const FRAME_MS = 1000 / 60;
const COUNTDOWN_FRAMES = 240;
const KEYS = {
    ArrowRight: {key: 'ArrowRight', code: 'ArrowRight', windowsVirtualKeyCode: 39},
    ArrowLeft: {key: 'ArrowLeft', code: 'ArrowLeft', windowsVirtualKeyCode: 37},
};

// Runs in the page: every arrow key event as the page first sees it (capture on window, before the
// game's own listener), and every game frame with the bus's x after it.
function watchLatency() {
    const watch = {keys: [], frames: []};
    window.latencyWatch = watch;
    window.addEventListener('keydown', (event) => {
        if (event.code === 'ArrowRight' || event.code === 'ArrowLeft') {
            watch.keys.push({
                code: event.code,
                stamp: event.timeStamp,
                seen: performance.now(),
                trusted: event.isTrusted,
                repeat: event.repeat,
            });
        }
    }, true);
    window.Module.onGameFrame = (frame, start) => {
        watch.frames.push(
            {frame, start, end: performance.now(), busX: window.Module._marumichi_bus_x()});
    };
}

function sleep(ms) { return new Promise((r) => setTimeout(r, ms)); }

function between(low, high) { return low + Math.random() * (high - low); }

function percentile(values, p) {
    const s = [...values].sort((a, b) => a - b);
    return s[Math.max(0, Math.ceil(p * s.length) - 1)];
}

// For each key event: ms from its stamp to the page seeing it, to the start of the frame that read
// it and to the end of the frame that drew the move; null where no frame drew one.
function measure(watch) {
    const frames = watch.frames;
    const out = [];
    for (const key of watch.keys) {
        if (!key.trusted || key.repeat) {
            continue;
        }
        const read = frames.findIndex((f) => f.start > key.seen);
        if (read < 0) {
            continue;
        }
        const before = read > 0 ? frames[read - 1].busX : null;
        let drawn = -1;
        for (let i = read; i < frames.length && before !== null; ++i) {
            if (frames[i].busX !== before) {
                drawn = i;
                break;
            }
        }
        out.push({
            dispatch: key.seen - key.stamp,
            read: frames[read].start - key.stamp,
            drawn: drawn < 0 ? null : frames[drawn].end - key.stamp,
            framesLater: drawn < 0 ? null : frames[drawn].frame - frames[read].frame,
        });
    }
    return out;
}

function line(label, values, targetFrames) {
    const med = percentile(values, 0.5);
    const p95 = percentile(values, 0.95);
    const f = (ms) => (ms / FRAME_MS).toFixed(2);
    let text =
        `  ${label.padEnd(44)} median ${med.toFixed(1).padStart(5)} ms (${f(med)} frames), ` +
        `p95 ${p95.toFixed(1).padStart(5)} ms (${f(p95)} frames)`;
    if (targetFrames !== undefined) {
        text += `: target p95 within ${targetFrames} frame${targetFrames > 1 ? 's' : ''} ` +
            (p95 <= targetFrames * FRAME_MS ? 'met' : 'NOT met');
    }
    console.log(text);
}

async function run(url) {
    const browser = await lib.launch();
    try {
        const {page} = await lib.openGame(browser, url, {warmUp: true});
        await lib.waitForTitle(page, 60000);
        await page.evaluate(watchLatency);
        await lib.pressKey(page, 'KeyZ');
        await lib.pressKey(page, 'Space');
        const entry = await lib.waitForScene(page, 1, 60000);
        // Past the countdown, with a little to spare.
        await lib.waitForFrame(page, entry + COUNTDOWN_FRAMES + 30);
        const session = await page.target().createCDPSession();
        let sent = 0;
        let unmoved = 0;
        for (; sent < PRESSES; ++sent) {
            await sleep(between(100, 400));
            const x = await page.evaluate(() => window.Module._marumichi_bus_x());
            if (x < 0) {
                console.log(`  the run ended after ${sent} presses`);
                break;
            }
            const key = KEYS[x >= 380 ? 'ArrowLeft' : 'ArrowRight'];
            await session.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', ...key});
            await sleep(between(30, 80));
            await session.send('Input.dispatchKeyEvent', {type: 'keyUp', ...key});
            try {
                await page.waitForFunction(
                    (before) => window.Module._marumichi_bus_x() !== before,
                    {polling: 'raf', timeout: 2000}, x);
            } catch (e) {
                unmoved += 1;
            }
        }
        await sleep(200);
        const watch = await page.evaluate(() => {
            window.Module.onGameFrame = null;
            return window.latencyWatch;
        });
        return {watch, sent, unmoved};
    } finally {
        await browser.close();
    }
}

(async () => {
    if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
        console.error('usage: node web_latency.js SITE_DIR');
        process.exit(2);
    }
    const server = await gzipServer.start(site);
    let result;
    try {
        result = await run(server.url);
    } finally {
        await server.close();
    }
    const {watch, sent, unmoved} = result;
    const presses = measure(watch);
    const drawn = presses.filter((p) => p.drawn !== null);
    const gaps = [];
    for (let i = 1; i < watch.frames.length; ++i) {
        gaps.push(watch.frames[i].start - watch.frames[i - 1].start);
    }
    console.log(
        `${sent} presses sent at random moments (Right and Left in turn, held 30-80 ms), ` +
        `${presses.length} seen by the page, ${drawn.length} moved the bus` +
        (unmoved ? `, ${unmoved} left it where it was` : ''));
    console.log(`game frames meanwhile: ${watch.frames.length}, start to start median ${
        percentile(gaps, 0.5).toFixed(1)} ms, p95 ${percentile(gaps, 0.95).toFixed(1)} ms`);
    console.log('from the key event\'s time stamp:');
    line('to the page seeing the event', presses.map((p) => p.dispatch));
    line('to the start of the frame that read it', presses.map((p) => p.read), 1);
    line('to the end of the frame that drew the move', drawn.map((p) => p.drawn), 2);
    const same = drawn.filter((p) => p.framesLater === 0).length;
    console.log(
        `  the move drawn by the frame that read the key: ${same} of ${drawn.length} ` +
        '(a frame\'s end is when its picture goes to the browser, which shows it at a later ' +
        'refresh of the display)');
})().catch((e) => {
    console.error(e);
    process.exit(1);
});
