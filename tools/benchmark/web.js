// Figures for the web build (tools/benchmark/web.sh runs it with a server): download size, time
// from navigation to the first title frame, game frames per second and the CPU time Chromium's
// processes spend per second of play, at the display's 60 Hz and with the frame-rate limit lifted.
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const lib = require('../../tests/web/lib');

const url = process.env.MARUMICHI_URL;
const site = process.argv[2];
const LOADS = 5;
const SECONDS = 10;

function downloadSize() {
    let raw = 0;
    let gzip = 0;
    const rows = [];
    for (const name of fs.readdirSync(site).sort()) {
        const file = path.join(site, name);
        if (!fs.statSync(file).isFile() || name === 'README.txt') {
            continue;
        }
        const bytes = fs.readFileSync(file);
        const packed = zlib.gzipSync(bytes, {level: 9}).length;
        raw += bytes.length;
        gzip += packed;
        rows.push(`  ${name.padEnd(16)} ${String(bytes.length).padStart(10)} ${
            String(packed).padStart(10)}`);
    }
    console.log('download (bytes)       raw       gzip -9');
    rows.forEach((r) => console.log(r));
    console.log(
        `  ${'all'.padEnd(16)} ${String(raw).padStart(10)} ${String(gzip).padStart(10)}` +
        `   (${(raw / 1048576).toFixed(2)} MiB, ${(gzip / 1048576).toFixed(2)} MiB)`);
}

function median(values) {
    const s = [...values].sort((a, b) => a - b);
    return s[Math.floor(s.length / 2)];
}

// Each load in a fresh browser with an empty profile: nothing of the game cached, but Chromium's
// page and GPU processes already running.
async function timeToTitle() {
    const times = [];
    for (let i = 0; i < LOADS; ++i) {
        const browser = await lib.launch();
        const game = await lib.openGame(browser, url, {warmUp: true});
        times.push(await lib.waitForTitle(game.page, 30000));
        await browser.close();
    }
    console.log(
        `navigation to the first title frame, ${LOADS} cold loads: median ` +
        `${median(times).toFixed(0)} ms (${times.map((t) => t.toFixed(0)).join(', ')})`);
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

async function playRate(label, flags) {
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

(async () => {
    if (!url || !site) {
        console.error('usage: MARUMICHI_URL=URL node web.js SITE_DIR');
        process.exit(2);
    }
    downloadSize();
    await timeToTitle();
    await playRate('60 Hz display', []);
    await playRate(
        'frame-rate limit lifted', ['--disable-gpu-vsync', '--disable-frame-rate-limit']);
})().catch((e) => {
    console.error(e);
    process.exit(1);
});
