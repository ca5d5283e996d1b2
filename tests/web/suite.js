// The web build in headless Chromium: the page, real key presses through a whole run, pictures
// against Linux's software-rendered frames, touch on a phone, and the frame rate.
// Usage: MARUMICHI_URL=http://... node suite.js NATIVE_BUILD_DIR   (tests/web/run.sh does this)
// The native build gives marumichi-replay for Linux's frames, and the bus picture.
'use strict';

const assert = require('assert');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {execFileSync} = require('child_process');
const readline = require('readline');
const lib = require('./lib');
const phone = require('./phone');

const url = process.env.MARUMICHI_URL;
const site = process.env.MARUMICHI_SITE;
const nativeDir = process.argv[2];
if (!url || !site || !nativeDir || process.argv.length !== 3) {
    console.error('usage: MARUMICHI_URL=URL MARUMICHI_SITE=SITE_DIR node suite.js NATIVE_BUILD_DIR');
    process.exit(2);
}

// A pixel differs when one of its colours is off by more than TOLERANCE (of 255); a picture
// matches when at most SHARE of its pixels differ.
const TOLERANCE = 24;
const SHARE = 0.01;
const RUN_SEED_NUMBER = 1;
const COUNTDOWN_AT = 60;  // game frames into the run scene: the countdown, no random numbers yet
const DRIVING_AT = 900;   // well into the drive, obstacles and all
const RUN_FRAMES = 9000;  // what tests/replay/scripts/easy.txt allows an easy run
const LOST_AT = 60;       // game frames before DRIVING_AT: the graphics are lost there
// The page answers with a scene's place in the game's list of keys; traces name the keys.
const KEYS = lib.sceneKeys();
const SCENE = {
    title: KEYS.all.indexOf(KEYS.names.kTitle),
    run: KEYS.all.indexOf(KEYS.names.kGameMain),
    result: KEYS.all.indexOf(KEYS.names.kResult),
};

const refs = fs.mkdtempSync(path.join(os.tmpdir(), 'marumichi-web-refs-'));
const quietPages = [];  // every page that should not have said anything on its console

// A page kept to a quiet console, at its title a second in.
async function quietTitle(browser) {
    const game = await lib.openGame(browser, url);
    quietPages.push(game);
    await lib.waitForTitle(game.page, 10000);
    await lib.waitForFrame(game.page, 60);
    return game.page;
}

function replay(args) {
    execFileSync(
        path.resolve(nativeDir, 'marumichi-replay'), args, {cwd: nativeDir, stdio: 'inherit'});
}

function frameList(from, to) {
    const frames = [];
    for (let f = Math.max(1, from); f <= to; ++f) {
        frames.push(f);
    }
    return frames.join(',');
}

// The first frame after which each scene is current, from a replay trace.
async function sceneEntries(traceFile) {
    const entries = {};
    let last = null;
    const lines = readline.createInterface({input: fs.createReadStream(traceFile)});
    for await (const line of lines) {
        const scene = /"scene":"([A-Za-z]+)"/.exec(line)[1];
        const frame = Number(/"frame":(\d+)/.exec(line)[1]);
        if (scene !== last && frame > 0) {
            entries[KEYS.all.indexOf(scene)] = entries[KEYS.all.indexOf(scene)] ?? frame;
        }
        last = scene;
    }
    return entries;
}

// Linux's frames of the same scenes: the title untouched, and tests/replay/scripts/easy.txt.
async function makeReferences() {
    const titleScript = path.join(refs, 'title.txt');
    fs.writeFileSync(titleScript, '400 -\n');
    replay([
        '--script', titleScript, '--video', 'soft', '--shots', path.join(refs, 'title'),
        '--shot-frames', frameList(100, 300)
    ]);
    const easy = path.resolve(__dirname, '../replay/scripts/easy.txt');
    const trace = path.join(refs, 'easy.jsonl');
    replay(['--script', easy, '--seed', String(RUN_SEED_NUMBER), '--trace', trace]);
    const entries = await sceneEntries(trace);
    fs.rmSync(trace);
    const run = entries[SCENE.run];
    const result = entries[SCENE.result];
    const frames = [
        frameList(run + COUNTDOWN_AT - 5, run + COUNTDOWN_AT + 40),
        frameList(run + DRIVING_AT - LOST_AT - 5, run + DRIVING_AT + 200),
        frameList(result, result + 4)
    ].join(',');
    replay([
        '--script', easy, '--seed', String(RUN_SEED_NUMBER), '--video', 'soft', '--shots',
        path.join(refs, 'run'), '--shot-frames', frames
    ]);
    return {run, result};
}

function reference(folder, frame) {
    const file = path.join(refs, folder, 'frame-' + String(frame).padStart(5, '0') + '.png');
    return fs.existsSync(file) ? lib.readPng(file) : null;
}

// The closest of Linux's frames around the captured one (the capture falls between two game
// frames' reads); returns the best comparison.
function matchLinux(shot, folder, toReplayFrame, skip) {
    let best = null;
    for (let f = shot.before - 1; f <= shot.after + 1; ++f) {
        const ref = reference(folder, toReplayFrame(f));
        if (ref === null) {
            continue;
        }
        const c = lib.comparePictures(shot.png, ref, TOLERANCE, skip);
        if (best === null || c.share < best.share) {
            best = {...c, frame: f};
        }
    }
    assert(best !== null,
           `no Linux frame near ${shot.before}..${shot.after} (replay frames ${
               toReplayFrame(shot.before - 1)}..${toReplayFrame(shot.after + 1)}) in ${folder}`);
    return best;
}

function describe(c) {
    return `${(100 * c.share).toFixed(3)}% of pixels off by more than ${TOLERANCE}, ` +
        `largest difference ${c.largest}`;
}

function assertMatch(c, what) {
    assert(c.share <= SHARE, `${what}: ${describe(c)} (allowed ${100 * SHARE}%)`);
    return `${what}: ${describe(c)}`;
}

let browser;
let linux;
let madeReferences = null;

// Made once, when the first test needs them.
async function linuxFrames() {
    madeReferences = madeReferences || makeReferences();
    linux = await madeReferences;
    return linux;
}

const tests = [
    [
        'the title shows in a page that fits and keeps the keys',
        async () => {
            const game = await lib.openGame(browser, url, {
                warmUp: true,
                beforeLoad: (page) => page.evaluateOnNewDocument(() => {
                    // Every graphics context asked of the game's canvas, with its attributes.
                    window.contextsAsked = [];
                    const get = HTMLCanvasElement.prototype.getContext;
                    HTMLCanvasElement.prototype.getContext = function(type, attributes) {
                        if (this.id === 'canvas') {
                            const {majorVersion, minorVersion, ...asked} = attributes || {};
                            window.contextsAsked.push(JSON.stringify([type, asked]));
                        }
                        return get.call(this, type, attributes);
                    };
                }),
            });
            quietPages.push(game);
            const page = game.page;
            // How soon is tools/benchmark/web.sh's to measure; here only that it comes.
            const firstFrame = await lib.waitForTitle(page, 30000);
            // The page makes the game's context early: the game must get the one it asks for.
            const asked = await page.evaluate(() => window.contextsAsked);
            assert(asked.length >= 2, `contexts asked: ${asked}`);
            assert(asked.every((a) => a === asked[0]), `the page and the game differ: ${asked}`);
            const layout = await page.evaluate(() => {
                const canvas = document.getElementById('canvas');
                const box = canvas.getBoundingClientRect();
                const keys = [' ', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown'].map((key) => {
                    const code = key === ' ' ? 'Space' : key;
                    const e =
                        new KeyboardEvent('keydown', {key, code, bubbles: true, cancelable: true});
                    canvas.dispatchEvent(e);
                    return e.defaultPrevented;
                });
                const icon = document.querySelector('link[rel=icon]');
                return {
                    title: document.title,
                    focused: document.activeElement === canvas,
                    width: box.width,
                    height: box.height,
                    centreX: box.left + box.width / 2 - document.documentElement.clientWidth / 2,
                    scrolls: document.documentElement.scrollHeight >
                            document.documentElement.clientHeight ||
                        document.documentElement.scrollWidth > document.documentElement.clientWidth,
                    keysPrevented: keys,
                    keysLine: document.getElementById('keys').innerText,
                    pad: getComputedStyle(document.getElementById('pad')).display,
                    loading: document.getElementById('loading').hidden,
                    progress: [
                        document.getElementById('progress').value,
                        document.getElementById('progress').max
                    ],
                    rendering: getComputedStyle(canvas).imageRendering,
                    icon: icon && icon.href,
                };
            });
            assert.strictEqual(layout.title, 'Marumichi');
            assert(layout.focused, 'the canvas has the keyboard focus');
            assert.deepStrictEqual([layout.width, layout.height], [480, 640]);
            assert(Math.abs(layout.centreX) <= 1, 'the canvas is centred');
            assert(!layout.scrolls, 'the page has nothing to scroll');
            assert.deepStrictEqual(layout.keysPrevented, [true, true, true, true, true]);
            assert.match(layout.keysLine, /Left \/ Right/);
            assert.match(layout.keysLine, /Space/);
            assert.strictEqual(layout.pad, 'none', 'no touch buttons on a desktop');
            assert(layout.loading, 'the progress bar is gone once the game runs');
            assert(
                layout.progress[1] > 0 && layout.progress[0] === layout.progress[1],
                `progress ${layout.progress}`);
            assert.strictEqual(layout.rendering, 'pixelated');
            const icon = await page.evaluate(async (href) => {
                const r = await fetch(href);
                const b = new Uint8Array(await r.arrayBuffer());
                return [r.status, r.headers.get('content-type'), b[1], b[2], b[3]];
            }, layout.icon);
            assert.deepStrictEqual(icon.slice(2), [0x50, 0x4e, 0x47], 'the favicon is a PNG');
            await page.evaluate(() => document.getElementById('canvas').blur());
            await page.click('#canvas');
            assert(
                await page.evaluate(() => document.activeElement.id === 'canvas'),
                'a click focuses');
            // Space and arrows never scroll, even a page made taller than the window.
            await page.evaluate(() => {
                document.body.style.height = '3000px';
                document.documentElement.style.overflow = 'auto';
            });
            for (const key of ['Space', 'ArrowDown', 'ArrowDown']) {
                await page.keyboard.press(key);
            }
            assert.strictEqual(
                await page.evaluate(() => window.scrollY), 0, 'keys scrolled the page');
            await page.close();
            return `first title frame ${firstFrame.toFixed(0)} ms after navigation`;
        }
    ],

    [
        'while the files load, a progress bar fills',
        async () => {
            const game = await lib.openGame(browser, url, {
                beforeLoad: async (page) => {
                    // A slow line, so that the bar is seen between empty and full; nothing from
                    // the earlier pages' cache.
                    await page.setCacheEnabled(false);
                    const cdp = await page.createCDPSession();
                    await cdp.send('Network.emulateNetworkConditions', {
                        offline: false,
                        latency: 20,
                        downloadThroughput: 512 * 1024,
                        uploadThroughput: 1024 * 1024,
                    });
                    await page.evaluateOnNewDocument(() => {
                        window.progressSamples = [];
                        const sample = () => {
                            const bar = document.getElementById('progress');
                            if (bar) {
                                window.progressSamples.push([
                                    !document.getElementById('loading').hidden, bar.value, bar.max
                                ]);
                            }
                        };
                        setInterval(sample, 5);
                    });
                },
            });
            quietPages.push(game);
            await lib.waitForTitle(game.page, 60000);
            const samples = await game.page.evaluate(() => window.progressSamples);
            const between =
                samples.filter(([shown, value, max]) => shown && value > 0 && value < max);
            const last = samples[samples.length - 1];
            assert(between.length > 0, `no sample between empty and full of ${samples.length}`);
            assert(!last[0] && last[1] === last[2], `the bar is gone and full at the end: ${last}`);
            await game.page.close();
            return `${between.length} of ${samples.length} samples part-way, up to ${
                last[2]} bytes`;
        }
    ],

    [
        'the title matches Linux',
        async () => {
            const game = await lib.openGame(browser, url);
            quietPages.push(game);
            await lib.waitForTitle(game.page, 10000);
            await lib.waitForFrame(game.page, 150);
            const shot = await lib.shootCanvas(game.page);
            await linuxFrames();
            const c = matchLinux(shot, 'title', (f) => f);
            fs.writeFileSync(path.join(refs, 'web-title.png'), await lib.shootPage(game.page));
            await game.page.close();
            return assertMatch(c, `title at frame ${c.frame}`);
        }
    ],

    [
        'real keys (any key, Right, Space) reach the countdown and start the sound',
        async () => {
            const game = await lib.openGame(browser, url);
            quietPages.push(game);
            const page = game.page;
            await lib.waitForTitle(page, 10000);
            assert.strictEqual(await lib.scene(page), SCENE.title);
            const audioBefore = await page.evaluate(() => window.Module._marumichi_audio_state());
            await lib.pressKey(page, 'KeyZ');
            await lib.pressKey(page, 'ArrowRight');
            assert.strictEqual(await lib.scene(page), SCENE.title, 'Right alone starts nothing');
            await lib.pressKey(page, 'Space');
            const entry = await lib.waitForScene(page, SCENE.run);
            const audioAfter = await page.evaluate(() => window.Module._marumichi_audio_state());
            assert.strictEqual(audioAfter, 2, 'sound runs after the first key');
            await page.close();
            return `countdown from game frame ${entry}; sound ${audioBefore} before, ${
                audioAfter} after`;
        }
    ],

    [
        "the sound is made inside the player's first key or tap, as Safari on iPhone asks",
        async () => {
            // Every audio context made or resumed, with the event being handled at that moment.
            const noteAudio = () => {
                window.audioMoments = [];
                const note = (what) => {
                    const e = window.event;
                    window.audioMoments.push(
                        {what, type: e ? e.type : null, trusted: e ? e.isTrusted : false});
                };
                const Real = window.AudioContext;
                window.AudioContext = function(...args) {
                    note('made');
                    return new Real(...args);
                };
                window.AudioContext.prototype = Real.prototype;
                const resume = Real.prototype.resume;
                Real.prototype.resume = function() {
                    note('resumed');
                    return resume.call(this);
                };
            };
            const gestures = ['keydown', 'mousedown', 'pointerup', 'touchend', 'click'];
            const notes = [];
            for (const [how, viewport] of [
                     ['key', undefined],
                     ['tap', {width: 390, height: 844, isMobile: true, hasTouch: true}],
                 ]) {
                const game = await lib.openGame(
                    browser, url, {viewport, beforeLoad: (page) => page.evaluateOnNewDocument(noteAudio)});
                quietPages.push(game);
                const page = game.page;
                await lib.waitForTitle(page, 10000);
                await lib.waitForFrame(page, 30);
                assert.deepStrictEqual(await page.evaluate(() => window.audioMoments), [],
                                       `${how}: sound made before the player acted`);
                if (how === 'key') {
                    await page.keyboard.down('KeyZ');
                } else {
                    await page.tap('#canvas');
                }
                await page.waitForFunction(() => window.Module._marumichi_audio_state() === 2,
                                           {timeout: 5000});
                const moments = await page.evaluate(() => window.audioMoments);
                assert(moments.some((m) => m.what === 'made'), `${how}: ${JSON.stringify(moments)}`);
                for (const m of moments) {
                    assert(m.trusted && gestures.includes(m.type),
                           `${how}: ${m.what} outside a gesture's handler: ${JSON.stringify(moments)}`);
                }
                notes.push(`${how}: ${moments.map((m) => `${m.what} in ${m.type}`).join(', ')}`);
                await page.close();
            }
            return notes.join('; ');
        }
    ],

    [
        'an easy run with real keys: countdown, driving and result match Linux',
        async () => {
            await linuxFrames();
            const game = await lib.openGame(browser, `${url}?seed=${RUN_SEED_NUMBER}`);
            quietPages.push(game);
            const page = game.page;
            await lib.waitForTitle(page, 10000);
            await lib.pressKey(page, 'KeyZ');
            await lib.pressKey(page, 'Space');
            const entry = await lib.waitForScene(page, SCENE.run);
            const toReplay = (f) => f - entry + linux.run;
            const notes = [];

            await lib.waitForFrame(page, entry + COUNTDOWN_AT);
            let shot = await lib.shootCanvas(page);
            notes.push(assertMatch(matchLinux(shot, 'run', toReplay), 'countdown'));

            await lib.waitForFrame(page, entry + DRIVING_AT, 60000);
            shot = await lib.shootCanvas(page);
            fs.writeFileSync(path.join(refs, 'web-driving.png'), await lib.shootPage(page));
            notes.push(assertMatch(matchLinux(shot, 'run', toReplay), 'driving'));

            await lib.waitForFrame(page, entry + RUN_FRAMES, RUN_FRAMES / 60 * 3 * 1000);
            assert.strictEqual(await lib.scene(page), SCENE.run, 'the finish waits for Space');
            await lib.pressKey(page, 'Space');
            await lib.waitForScene(page, SCENE.result);
            await lib.waitForFrame(page, (await lib.frameCount(page)) + 10);
            shot = await lib.shootCanvas(page);
            fs.writeFileSync(path.join(refs, 'web-result.png'), await lib.shootPage(page));
            const result = reference('run', linux.result + 2);
            notes.push(
                assertMatch({...lib.comparePictures(shot.png, result, TOLERANCE)}, 'result'));

            await lib.pressKey(page, 'Space');
            await lib.waitForScene(page, SCENE.title);
            await page.close();
            return notes.join('; ');
        }
    ],

    [
        'without WebAssembly or WebGL the page says so',
        async () => {
            const cases = [
                [
                    'WebAssembly',
                    () => {
                        delete window.WebAssembly;
                    }
                ],
                [
                    'WebGL',
                    () => {
                        const getContext = HTMLCanvasElement.prototype.getContext;
                        HTMLCanvasElement.prototype.getContext = function(kind, ...rest) {
                            return /webgl/.test(kind) ? null : getContext.call(this, kind, ...rest);
                        };
                    }
                ],
            ];
            for (const [what, removal] of cases) {
                const game = await lib.openGame(browser, url, {
                    beforeLoad: (page) => page.evaluateOnNewDocument(removal),
                });
                const shown = await game.page.evaluate(
                    () => ({
                        text: document.getElementById('missing').innerText,
                        visible: !document.getElementById('missing').hidden,
                        canvas: !document.getElementById('canvas').hidden,
                        loading: !document.getElementById('loading').hidden,
                        started: typeof window.Module !== 'undefined',
                    }));
                assert(shown.visible, `${what}: the sentence is shown`);
                assert.match(shown.text, new RegExp(`needs ${what}`));
                assert(
                    !shown.canvas && !shown.loading && !shown.started,
                    `${what}: ${JSON.stringify(shown)}`);
                await game.page.close();
            }
        }
    ],

    [
        'a random seed out of range says so in one line and starts nothing',
        async () => {
            const game = await lib.openGame(browser, `${url}?seed=4294967296`);
            await game.page.waitForFunction(
                () => window.Module && window.Module.calledRun, {timeout: 10000});
            const state = await game.page.evaluate(() => window.Module._marumichi_scene());
            const said = game.messages.filter((m) => m.type === 'error').map((m) => m.text);
            assert.deepStrictEqual(said, [
                "Marumichi: bad value '4294967296' for --seed (a whole number from 0 to 4294967295)"
            ]);
            assert.strictEqual(state, -1, 'the game did not start');
            await game.page.close();
        }
    ],

    [
        'on a phone, taps on the buttons reach the countdown and change lanes',
        async () => {
            const game = await lib.openGame(browser, url, {
                viewport:
                    {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true},
            });
            quietPages.push(game);
            const page = game.page;
            await lib.waitForTitle(page, 10000);
            const layout = await page.evaluate(() => {
                const canvas = document.getElementById('canvas').getBoundingClientRect();
                const pad = document.getElementById('pad').getBoundingClientRect();
                return {
                    canvas: [canvas.left, canvas.top, canvas.width, canvas.height],
                    pad: [pad.top, pad.height, pad.bottom],
                    wide: document.documentElement.scrollWidth,
                    tall: document.documentElement.scrollHeight,
                    window: [innerWidth, innerHeight],
                    devicePixels: canvas.width * devicePixelRatio,
                };
            });
            assert(layout.pad[1] >= 60, `the touch buttons show: ${JSON.stringify(layout)}`);
            assert(
                layout.canvas[0] >= 0 && layout.canvas[2] <= 390,
                `fits the width: ${layout.canvas}`);
            assert(layout.wide <= 390 && layout.tall <= 844, 'nothing to scroll or zoom');
            assert(
                layout.pad[0] >= layout.canvas[1] + layout.canvas[3],
                'the buttons sit under the canvas');

            async function tap(selector, frames = 4) {
                const box = await (await page.$(selector)).boundingBox();
                await page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
                await lib.waitForFrame(page, (await lib.frameCount(page)) + frames);
                await page.touchscreen.touchEnd();
                await lib.waitForFrame(page, (await lib.frameCount(page)) + frames);
            }
            await tap('#canvas');
            await tap('button[data-code=Space]');
            const entry = await lib.waitForScene(page, SCENE.run);
            await lib.waitForFrame(page, entry + 260);  // past the countdown
            const bus = lib.readPng(path.join(nativeDir, 'img/main/showa.png'));
            const lanes = [lib.busLane((await lib.shootCanvas(page)).png, bus)];
            for (const button of ['ArrowRight', 'ArrowLeft', 'ArrowLeft']) {
                await tap(`button[data-code=${button}]`);
                lanes.push(lib.busLane((await lib.shootCanvas(page)).png, bus));
            }
            assert.deepStrictEqual(lanes, ['centre', 'right', 'centre', 'left']);
            await page.close();
            return `canvas ${layout.canvas[2]} x ${layout.canvas[3]} CSS pixels (` +
                `${layout.devicePixels / 480} device pixels per game pixel); lanes ${
                       lanes.join(' → ')}`;
        }
    ],
];

function sleep(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
}

// What the page shows in place of the game, if anything.
function sentence(page) {
    return page.evaluate(() => {
        const missing = document.getElementById('missing');
        return missing && !missing.hidden ? missing.innerText : null;
    });
}

async function startRun(page) {
    await lib.waitForTitle(page, 20000);
    await lib.pressKey(page, 'KeyZ');
    await lib.pressKey(page, 'Space');
}

// The page's files answered as a broken host might: missing, cut short on the host (the whole
// of a shorter file, its length told: not a connection cut, which the page asks again), or
// something else.
function brokenFile(name, how) {
    const bytes = fs.readFileSync(path.join(site, name));
    if (how === 'missing') {
        return {status: 404, body: 'Not Found'};
    }
    if (how === 'cut short on the host') {
        return {status: 200, body: bytes.subarray(0, Math.floor(bytes.length / 2))};
    }
    // Not what it should be: a host's page of its own in place of code, a byte off in data.
    if (name.endsWith('.data')) {
        const changed = Buffer.from(bytes);
        changed[changed.length >> 1] ^= 0x20;
        return {status: 200, body: changed};
    }
    return {status: 200, contentType: 'text/html', body: '<!doctype html><p>Welcome</p>'};
}

const pageTests = [
    [
        'a file of the page missing, cut short or not what it should be: a sentence, and no game',
        async () => {
            const cases = [
                ['page.js', 'missing'],
                ['marumichi.js', 'missing'],
                ['marumichi.js', 'cut short on the host'],
                ['marumichi.js', 'not what it should be'],
                ['marumichi.wasm', 'missing'],
                ['marumichi.wasm', 'cut short on the host'],
                ['marumichi.wasm', 'not what it should be'],
                ['title.data', 'missing'],
                ['title.data', 'cut short on the host'],
                ['title.data', 'not what it should be'],
                ['music.data', 'missing'],
                ['music.data', 'cut short on the host'],
                ['music.data', 'not what it should be'],
                ['run.data', 'missing'],
                ['run.data', 'cut short on the host'],
                ['run.data', 'not what it should be'],
            ];
            const notes = [];
            for (const [name, how] of cases) {
                let asked = 0;
                const game = await lib.openGame(browser, url, {
                    beforeLoad: async (page) => {
                        await page.setRequestInterception(true);
                        page.on('request', (request) => {
                            const file = new URL(request.url()).pathname.split('/').pop();
                            if (file === name) {
                                asked += 1;
                                request.respond(brokenFile(name, how));
                            } else {
                                request.continue();
                            }
                        });
                    },
                });
                const page = game.page;
                await page.waitForFunction(
                    () => !document.getElementById('missing').hidden, {timeout: 20000});
                const said = await sentence(page);
                assert.match(said, /could not load its files; reload the page/, `${name} ${how}`);
                assert.strictEqual(asked, 1, `${name} ${how}: a wrong file was asked for again`);
                assert(await page.evaluate(() => document.getElementById('canvas').hidden),
                       `${name} ${how}: the canvas is still shown`);
                // Keys start nothing: no run without its files.
                await page.keyboard.press('KeyZ');
                await page.keyboard.press('Space');
                await sleep(300);
                const scene = await page.evaluate(() => {
                    try {
                        return window.Module._marumichi_scene();
                    } catch (e) {
                        return null;  // no game at all
                    }
                });
                assert.notStrictEqual(scene, SCENE.run, `${name} ${how}: a run started`);
                const errors = game.messages.filter((m) => m.type === 'pageerror');
                assert.deepStrictEqual(errors, [], `${name} ${how}`);
                notes.push(`${name} ${how}`);
                await page.close();
            }
            return `${notes.length} cases each end in the sentence`;
        }
    ],

    [
        'a run confirmed before its files are in waits, showing how far they have got',
        async () => {
            let release;
            const held = new Promise((resolve) => { release = resolve; });
            const game = await lib.openGame(browser, url, {
                beforeLoad: async (page) => {
                    await page.setRequestInterception(true);
                    page.on('request', async (request) => {
                        if (/\/run\.data\?/.test(request.url())) {
                            await held;
                        }
                        request.continue();
                    });
                },
            });
            quietPages.push(game);
            const page = game.page;
            await startRun(page);
            const confirmed = await lib.frameCount(page);
            await lib.waitForFrame(page, confirmed + 30);
            const waiting = await page.evaluate(() => ({
                loading: !document.getElementById('loading').hidden,
                value: document.getElementById('progress').value,
                max: document.getElementById('progress').max,
            }));
            assert.strictEqual(await lib.scene(page), SCENE.title, 'the run started without its files');
            assert(waiting.loading && waiting.value < waiting.max,
                   `no progress shown while waiting: ${JSON.stringify(waiting)}`);
            release();
            const entry = await lib.waitForScene(page, SCENE.run, 20000);
            assert(await page.evaluate(() => document.getElementById('loading').hidden),
                   'the progress bar stays after the files are in');
            await page.close();
            return `waited from game frame ${confirmed} to ${entry} at ${waiting.value} of ${
                waiting.max} bytes`;
        }
    ],

    [
        'the title music comes after the title: it plays once it and the first key are both in',
        async () => {
            // Every buffer the game's sound starts, by its length (the music is the only long one)
            // and where its loop resumes.
            const noteSources = () => {
                window.startedSeconds = [];
                const start = AudioBufferSourceNode.prototype.start;
                AudioBufferSourceNode.prototype.start = function(...args) {
                    window.startedSeconds.push(this.buffer ? this.buffer.duration : 0);
                    if (this.buffer && this.buffer.duration > 20) {
                        window.musicLoop = this.loop ? this.loopStart : null;
                    }
                    return start.apply(this, args);
                };
            };
            const music = () => window.startedSeconds.filter((s) => s > 20).length;
            const header = fs.readFileSync(path.join(__dirname, '../../app/game_files.h'), 'utf8');
            const loopSeconds =
                Number(/kTitleMusic\{[^}]*\.loopMilliseconds = (\d+)/.exec(header)[1]) / 1000;
            const notes = [];
            for (const order of ['key first', 'music first']) {
                let release;
                const held = new Promise((resolve) => { release = resolve; });
                const game = await lib.openGame(browser, url, {
                    beforeLoad: async (page) => {
                        await page.evaluateOnNewDocument(noteSources);
                        await page.setRequestInterception(true);
                        page.on('request', async (request) => {
                            if (/\/music\.data\?/.test(request.url())) {
                                await held;
                            }
                            request.continue();
                        });
                    },
                });
                quietPages.push(game);
                const page = game.page;
                const title = await lib.waitForTitle(page, 20000);
                await lib.waitForFrame(page, 30);
                assert.strictEqual(await page.evaluate(music), 0, `${order}: music before its file`);
                if (order === 'key first') {
                    await lib.pressKey(page, 'KeyZ');
                    await lib.waitForFrame(page, (await lib.frameCount(page)) + 30);
                    assert.strictEqual(await page.evaluate(music), 0, `${order}: music from nothing`);
                    release();
                } else {
                    release();
                    await page.waitForFunction(
                        () => performance.getEntriesByType('resource')
                                  .some((r) => /music\.data/.test(r.name) && r.responseEnd > 0),
                        {timeout: 20000});
                    await lib.waitForFrame(page, (await lib.frameCount(page)) + 30);
                    assert.strictEqual(await page.evaluate(music), 0, `${order}: music before a key`);
                    await lib.pressKey(page, 'KeyZ');
                }
                await page.waitForFunction(
                    () => window.startedSeconds.some((s) => s > 20), {timeout: 20000});
                const scene = await lib.scene(page);
                assert.strictEqual(scene, SCENE.title, `${order}: the title went on`);
                // Looped where the game's list of files says, as when it comes with the title.
                const loop = await page.evaluate(() => window.musicLoop);
                assert(loop !== null && Math.abs(loop - loopSeconds) < 0.01,
                       `${order}: the music loops from ${loop} s`);
                notes.push(`${order}: title at ${title.toFixed(0)} ms, then the music, looped from ${
                    loop.toFixed(2)} s`);
                await page.close();
            }
            return notes.join('; ');
        }
    ],

    [
        'graphics lost and given back mid-run: the game stands, then goes on showing the run',
        async () => {
            await linuxFrames();
            const game = await lib.openGame(browser, `${url}?seed=${RUN_SEED_NUMBER}`);
            const page = game.page;
            await startRun(page);
            const entry = await lib.waitForScene(page, SCENE.run);
            const toReplay = (f) => f - entry + linux.run;
            await lib.waitForFrame(page, entry + DRIVING_AT - LOST_AT, 60000);
            const lostAt = await page.evaluate(lib.loseGraphics);
            await sleep(2000);
            const stood = await lib.frameCount(page);
            // The context says at once that it is lost, before its event: not one frame more runs.
            assert.strictEqual(stood - lostAt, 0, `${stood - lostAt} frames ran without graphics`);
            assert.strictEqual(await sentence(page), null, 'the sentence came though they return');
            await page.evaluate(() => window.graphics.restoreContext());
            // Shown again, and moving: two pictures half a second apart, each the run's own frame.
            // (Here the scaled cars and cattle's edges differ between WebGL and Linux's software
            // drawing in more pixels than elsewhere; a blank or another frame differs in far more.)
            const notes = [];
            const shots = [];
            for (const wait of [10, 30]) {
                await lib.waitForFrame(page, (await lib.frameCount(page)) + wait, 30000);
                const shot = await lib.shootCanvas(page);
                const c = matchLinux(shot, 'run', toReplay);
                assert(c.share <= 3 * SHARE, `game frame ${shot.before - entry}: ${describe(c)}`);
                notes.push(`game frame ${c.frame - entry}: ${describe(c)}`);
                shots.push(shot.png);
            }
            const moved = lib.comparePictures(shots[0], shots[1], TOLERANCE);
            assert(moved.share > SHARE, `the picture stood still: ${describe(moved)}`);
            const errors = game.messages.filter((m) => m.type === 'pageerror');
            assert.deepStrictEqual(errors, []);
            await page.close();
            return notes.join('; ');
        }
    ],

    [
        'graphics lost for good: after 5 s shown the page asks for a reload, and no frame runs',
        async () => {
            const game = await lib.openGame(browser, url);
            const page = game.page;
            await lib.waitForTitle(page, 20000);
            const lostAt = await page.evaluate(lib.loseGraphics);
            const from = Date.now();
            await sleep(4000);
            assert.strictEqual(await sentence(page), null, 'the sentence came within 4 s');
            let told = null;
            while (!told && Date.now() - from < 10000) {
                await sleep(100);
                told = await sentence(page);
            }
            assert(told && told.includes('took the graphics away'), `no sentence: ${told}`);
            assert.strictEqual(await lib.frameCount(page), lostAt, 'frames ran without graphics');
            await page.close();
            return `the sentence ${Date.now() - from} ms after the loss`;
        }
    ],

    [
        'a page frozen for 30 s goes on with at most one game frame passed, and no burst',
        async () => {
            const page = await quietTitle(browser);
            await page.evaluate(() => {
                const log = [];
                window.lifecycle = log;
                const count = () => window.Module._marumichi_frame_count();
                document.addEventListener('freeze', () => log.push(['freeze', count()]));
                document.addEventListener(
                    'resume', () => log.push(['resume', count(), performance.now()]));
            });
            // The page's thread kept busy 20 ms of every animation frame, as on a slow phone: its
            // animation frames come steadily slower than 60 a second, and may carry two game
            // frames. Then a second's frames: the display's rate as the game measured it before.
            await page.evaluate(() => requestAnimationFrame(function busy() {
                for (const end = performance.now() + 20; performance.now() < end;) {
                }
                requestAnimationFrame(busy);
            }));
            await lib.recordFrames(page);
            await lib.waitForFrame(page, (await lib.frameCount(page)) + 60);
            const cdp = await page.createCDPSession();
            await cdp.send('Page.setWebLifecycleState', {state: 'frozen'});
            await sleep(30000);
            await cdp.send('Page.setWebLifecycleState', {state: 'active'});
            // The browser hid the page to freeze it: the player comes back to its tab.
            const other = await browser.newPage();
            await other.bringToFront();
            await page.bringToFront();
            await other.close();
            const resumedAt = await lib.frameCount(page);
            await lib.waitForFrame(page, resumedAt + 120, 60000);
            const [log, record] =
                await page.evaluate(() => [window.lifecycle, window.frameRecord]);
            const frozen = log.findIndex((e) => e[0] === 'freeze');
            const resumed = log.findIndex((e) => e[0] === 'resume');
            assert(frozen >= 0 && resumed > frozen, `no freeze and resume: ${JSON.stringify(log)}`);
            // The first animation frame that ran the game again (the page may have had some while
            // it still had no focus).
            const back =
                record.ticks.findIndex((t) => t[0] > log[resumed][2] && t[1] > log[frozen][1]);
            assert(back > 0, `the game did not go on: ${JSON.stringify(log)}`);
            const passed = record.ticks[back][1] - log[frozen][1];
            assert(passed <= 1, `${passed} frames passed over the freeze`);
            // Judged from the freeze on, against the animation frames the page had since: a busy
            // machine's come late and unevenly, and the game then runs slower, never faster than
            // the wall clock from where it went on.
            const before = record.ticks.filter((t) => t[0] < log[resumed][2]).pop();
            const j = lib.judgeFrames(
                {ticks: [before, ...record.ticks.slice(back)], games: record.games});
            const seconds =
                (record.ticks[record.ticks.length - 1][0] - record.ticks[back][0]) / 1000;
            const text = `${passed} game frame(s) over the freeze; after it ${j.game} game frames ` +
                `in ${j.animation} animation frames over ${seconds.toFixed(2)} s, at most ` +
                `${j.most} in one` + (j.firstTwo === null ? '' : ` (first ${j.firstTwo} after)`);
            assert(j.aheadOfFirst <= 0.5,
                   `${j.aheadOfFirst.toFixed(2)} game frames made up after the freeze: ${text}`);
            assert.strictEqual(j.twice, 0, `game frames run twice: ${text}`);
            assert.strictEqual(j.refused, 0, `animation frames that ran no game frame due: ${text}`);
            // Two in one only on a display measured afresh as slower than 60 Hz: the rate from
            // before the freeze does not count, and the first 20 after it carry one each.
            assert(j.most <= 2 && (j.firstTwo === null || j.firstTwo > 20),
                   `a burst after the freeze: ${text}`);
            await page.close();
            return text;
        }
    ],
];

// The page against a server of the tests' own that answers as spoil says (lib.serve), its
// pauses before asking again scaled by scale (page.js's linkTime), a minute of them in seconds.
async function openOverLink(spoil, scale) {
    const server = await lib.serve(site, spoil);
    const game = await lib.openGame(browser, server.url, {
        beforeLoad: (page) => page.evaluateOnNewDocument(
            (s) => { window.marumichiLinkTimeScale = s; }, scale),
    });
    return {server, ...game};
}

// The line under the bar and whether it shows.
function loadingLine(page) {
    return page.evaluate(() => !document.getElementById('loading').hidden &&
                             document.getElementById('status').textContent);
}

const linkTests = [
    [
        'a link that fails once for any of the page\'s files: the page asks again and a run starts',
        async () => {
            // Visits whose first request for each file named is spoiled as a poor link or a busy
            // host does. A run confirmed while the run's files have not come waits for the
            // network, the title playing on.
            const visits = [
                {'marumichi.js': 503, 'marumichi.wasm': 'cut', 'title.data': 'cut'},
                {'marumichi.wasm': 'stall', 'music.data': 'cut', 'run.data': 'cut'},
                {'run.data': 'silent'},
            ];
            const notes = [];
            for (const spoils of visits) {
                const visit = JSON.stringify(spoils);
                const spoiled = new Set();
                const silent = Object.values(spoils).includes('silent');
                const game = await openOverLink((file) => {
                    if (!(file in spoils) || spoiled.has(file)) {
                        return null;
                    }
                    spoiled.add(file);
                    return spoils[file];
                }, silent ? 0.5 : 0.2);  // time enough to confirm a run meanwhile
                const page = game.page;
                await startRun(page);
                if (silent) {
                    assert.strictEqual(await lib.scene(page), SCENE.title, `${visit}: no run yet`);
                    assert.match(String(await loadingLine(page)),
                                 /^Waiting for the network: 0\.0 of \d+\.\d MB$/, visit);
                }
                await lib.waitForScene(page, SCENE.run, 30000);
                assert.strictEqual(await sentence(page), null, visit);
                assert.strictEqual(await loadingLine(page), false, `${visit}: the bar stays`);
                for (const [name, how] of Object.entries(spoils)) {
                    const what = `${name} ${how}`;
                    // The page's requests up to the first answered in full; any after it are the
                    // service worker's, keeping the files.
                    const all = game.server.asked.filter((r) => r.name === name);
                    const asked =
                        all.slice(0, all.findIndex((r, i) => i > 0 && r.how === null) + 1);
                    const size = fs.statSync(path.join(site, name)).size;
                    const moved = asked.reduce((sum, r) => sum + r.bytes, 0);
                    assert(asked.length >= 2, `${what}: asked ${JSON.stringify(all)}`);
                    if (how === 'cut' || how === 'stall') {
                        assert.match(String(asked[1].range), /^bytes=[1-9]\d*-$/,
                                     `${what}: all of it asked again: ${JSON.stringify(asked)}`);
                        assert(moved < 2 * size, `${what}: ${moved} bytes sent of ${size}`);
                    }
                    notes.push(`${what}: ${asked.length} requests, ${moved} bytes for ${size}`);
                }
                const errors = game.messages.filter((m) => m.type === 'pageerror');
                assert.deepStrictEqual(errors, [], visit);
                await page.close();
                await game.server.close();
            }
            return notes.join('; ');
        }
    ],

    [
        'a link that never comes back: the title plays while the run\'s files are asked again, ' +
            'then the sentence',
        async () => {
            // Given up 12 s after the first failure: time enough to see the title play first.
            const game = await openOverLink((name) => name === 'run.data' ? 'drop' : null, 0.2);
            const page = game.page;
            await lib.waitForTitle(page, 20000);
            const frames = [await lib.frameCount(page)];
            await sleep(2000);
            frames.push(await lib.frameCount(page));
            assert.strictEqual(await sentence(page), null, 'given up at once');
            await lib.pressKey(page, 'KeyZ');
            await lib.pressKey(page, 'Space');
            assert.match(String(await loadingLine(page)),
                         /^Waiting for the network: 0\.0 of \d+\.\d MB$/);
            await page.waitForFunction(
                () => !document.getElementById('missing').hidden, {timeout: 30000});
            assert.match(await sentence(page), /could not load its files; reload the page/);
            assert(await page.evaluate(() => document.getElementById('canvas').hidden),
                   'the canvas is still shown');
            const asked = game.server.asked.filter((r) => r.name === 'run.data').length;
            // A busy machine gives the page fewer frames than 60 a second: here only that the
            // title goes on while the link fails.
            assert(frames[1] - frames[0] >= 10, `the title stood still: frames ${frames}`);
            assert(asked >= 5, `run.data asked ${asked} times`);
            const errors = game.messages.filter((m) => m.type === 'pageerror');
            assert.deepStrictEqual(errors, []);
            await page.close();
            await game.server.close();
            return `run.data asked ${asked} times before the sentence`;
        }
    ],

    [
        'the sentence is laid out to be read, at a desktop\'s and a phone\'s size',
        async () => {
            const notes = [];
            const phone =
                {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
            for (const viewport of [{width: 800, height: 800}, {width: 600, height: 900}, phone]) {
                const game = await lib.openGame(browser, url, {
                    viewport,
                    beforeLoad: async (page) => {
                        await page.setRequestInterception(true);
                        page.on('request', (request) => {
                            if (/\/run\.data\?/.test(request.url())) {
                                request.respond(brokenFile('run.data', 'missing'));
                            } else {
                                request.continue();
                            }
                        });
                    },
                });
                const page = game.page;
                await page.waitForFunction(
                    () => !document.getElementById('missing').hidden, {timeout: 20000});
                const at = await page.evaluate(() => {
                    const rect = (r) =>
                        ({left: r.left, right: r.right, top: r.top, bottom: r.bottom});
                    const missing = document.getElementById('missing');
                    const words = document.createRange();
                    words.selectNodeContents(missing);
                    const pad = document.getElementById('pad').getBoundingClientRect();
                    return {
                        box: rect(missing.getBoundingClientRect()),
                        words: rect(words.getBoundingClientRect()),
                        below: Math.min(document.getElementById('keys').getBoundingClientRect().top,
                                        pad.height > 0 ? pad.top : Infinity),
                        picture: parseFloat(getComputedStyle(document.documentElement)
                                                .getPropertyValue('--canvas-width')),
                        width: document.documentElement.clientWidth,
                    };
                });
                const size = `${viewport.width} x ${viewport.height}`;
                const wide = at.box.right - at.box.left;
                assert(Math.abs(wide - Math.min(at.picture, at.width)) <= 1,
                       `${size}: ${wide} px wide where the picture is ${at.picture}`);
                assert(Math.abs((at.box.left + at.box.right) / 2 - at.width / 2) <= 1,
                       `${size}: not centred: ${JSON.stringify(at)}`);
                assert(at.words.left >= 0 && at.words.right <= at.width,
                       `${size}: words off the screen: ${JSON.stringify(at)}`);
                assert(at.words.bottom <= at.below, `${size}: on the keys: ${JSON.stringify(at)}`);
                // Lines as long as the room allows, not a narrow column.
                assert(at.words.right - at.words.left >= wide / 2,
                       `${size}: a column ${at.words.right - at.words.left} px wide`);
                const words = [at.words.right - at.words.left, at.words.bottom - at.words.top];
                notes.push(`${size}: ${words.map(Math.round).join(' x ')} px of words in ${
                    Math.round(wide)}`);
                await page.close();
            }
            return notes.join('; ');
        }
    ],
];

// A copy of the built site as a newer build would be: every address carries another build's name.
function newerBuild(from, to) {
    fs.cpSync(from, to, {recursive: true});
    const index = fs.readFileSync(path.join(to, 'index.html'), 'utf8');
    const build = /data-build="([0-9a-f]+)"/.exec(index)[1];
    const newer = build.split('').reverse().join('');
    const hash = (bytes) => 'sha384-' + crypto.createHash('sha384').update(bytes).digest('base64');
    // The page's modules name the build in their imports, and index.html names their hashes.
    const modules = fs.readdirSync(to).filter((n) => n.endsWith('.js') && n !== 'marumichi.js');
    const hashes = [];
    for (const name of ['index.html', 'manifest.webmanifest', ...modules]) {
        const file = path.join(to, name);
        const old = fs.readFileSync(file, 'utf8');
        const made = old.split(build).join(newer);
        fs.writeFileSync(file, made);
        hashes.push([hash(old), hash(made)]);
    }
    const page = path.join(to, 'index.html');
    for (const [old, made] of hashes) {
        fs.writeFileSync(page, fs.readFileSync(page, 'utf8').split(old).join(made));
    }
    fs.writeFileSync(page, fs.readFileSync(page, 'utf8').replace(/data-version="([^"]*)"/,
                                                                  'data-version="$1-newer"'));
    return newer;
}

// Each with a browser profile and a host of its own: what one keeps, another does not see.
const offlineTests = [
    [
        'a second visit plays with the network off',
        async (own) => {
            const server = await lib.serve(site);
            const first = await lib.openGame(own, server.url, {serviceWorker: true});
            quietPages.push(first);
            await lib.waitForTitle(first.page, 20000);
            const build = await lib.waitForOfflineFiles(first.page);
            await first.page.close();
            await server.close();
            const again = await lib.openGame(own, server.url, {serviceWorker: true});
            const page = again.page;
            await startRun(page);
            const entry = await lib.waitForScene(page, SCENE.run, 10000);
            await lib.waitForFrame(page, entry + COUNTDOWN_AT);
            assert.strictEqual(await sentence(page), null);
            assert.strictEqual(await page.evaluate(() => document.documentElement.dataset.build), build);
            const errors = again.messages.filter((m) => m.type === 'pageerror');
            assert.deepStrictEqual(errors, []);
            await page.close();
            return `build ${build} played from the service worker's files, no host`;
        }
    ],

    [
        'a second visit over a link that answers nothing plays the kept page after a few seconds',
        async (own) => {
            let silent = false;
            const server = await lib.serve(site, () => silent ? 'silent' : null);
            const first = await lib.openGame(own, server.url, {serviceWorker: true});
            quietPages.push(first);
            await lib.waitForTitle(first.page, 20000);
            const build = await lib.waitForOfflineFiles(first.page);
            await first.page.close();
            silent = true;
            const again = await lib.openGame(own, server.url, {serviceWorker: true});
            const waited = Date.now() - again.started;
            const page = again.page;
            await startRun(page);
            await lib.waitForScene(page, SCENE.run, 10000);
            assert.strictEqual(await sentence(page), null);
            assert.strictEqual(
                await page.evaluate(() => document.documentElement.dataset.build), build);
            await page.close();
            await server.close();
            return `the kept page loaded ${waited} ms after navigation`;
        }
    ],

    [
        "after one reload, a newer build's page replaces the older one, none of the old kept",
        async (own) => {
            const root = fs.mkdtempSync(path.join(os.tmpdir(), 'marumichi-release-'));
            const older = path.join(root, 'older');
            const newer = path.join(root, 'newer');
            fs.cpSync(site, older, {recursive: true});
            const newerName = newerBuild(site, newer);
            const server = await lib.serve(older);
            const game = await lib.openGame(own, server.url, {serviceWorker: true});
            const page = game.page;
            await lib.waitForTitle(page, 20000);
            const olderName = await lib.waitForOfflineFiles(page);
            server.setRoot(newer);
            await page.reload({waitUntil: 'load'});
            await lib.waitForTitle(page, 20000);
            const now = await page.evaluate(() => ({
                build: document.documentElement.dataset.build,
                version: document.documentElement.dataset.version,
                files: performance.getEntriesByType('resource')
                           .map((r) => new URL(r.name))
                           .filter((u) => u.searchParams.has('v'))
                           .map((u) => u.searchParams.get('v')),
            }));
            assert.strictEqual(now.build, newerName);
            assert.match(now.version, /-newer$/);
            assert(now.files.length >= 5 && now.files.every((v) => v === newerName),
                   `files of both builds: ${JSON.stringify(now.files)}`);
            await page.waitForFunction(
                async (name) => {
                    const kept = await caches.keys();
                    return kept.length === 1 && kept[0].endsWith(' ' + name);
                },
                {polling: 200, timeout: 30000}, newerName);
            await page.close();
            await server.close();
            fs.rmSync(root, {recursive: true, force: true});
            return `${olderName} replaced by ${newerName} at the first reload`;
        }
    ],

    [
        'the browser finds the page installable, as an app of its own',
        async (own) => {
            const server = await lib.serve(site);
            const game = await lib.openGame(own, server.url, {serviceWorker: true});
            quietPages.push(game);
            const page = game.page;
            await lib.waitForTitle(page, 20000);
            await lib.waitForOfflineFiles(page);
            const cdp = await page.createCDPSession();
            const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
            assert.deepStrictEqual(installabilityErrors, []);
            const manifest = await page.evaluate(async () => {
                const link = document.querySelector('link[rel=manifest]');
                return (await fetch(link.href)).json();
            });
            assert.strictEqual(manifest.display, 'standalone');
            assert.strictEqual(manifest.orientation, 'portrait');
            const sizes = manifest.icons.map((i) => `${i.sizes} ${i.purpose}`);
            for (const wanted of ['192x192 any', '512x512 any', '512x512 maskable']) {
                assert(sizes.includes(wanted), `no ${wanted} icon: ${sizes}`);
            }
            await page.close();
            await server.close();
            return `manifest "${manifest.name}", ${sizes.join(', ')}`;
        }
    ],
];

const consoleTest = [
    'the console stays quiet',
    async () => {
        const said =
            quietPages.flatMap((g) => g.messages)
                .filter((m) => m.type !== 'log' && m.type !== 'info' && m.type !== 'debug');
        assert.deepStrictEqual(said, []);
        const all = quietPages.flatMap((g) => g.messages).length;
        return `${quietPages.length} pages, ${all} log lines, no error or warning`;
    }
];

// With the frame-rate limit lifted the page gets far more animation frames than 60 a second.
const rateTests = [
    [
        'no more than 60 game frames a second with animation frames unlimited',
        async () => {
            const game = await lib.openGame(browser, url);
            quietPages.push(game);
            await lib.waitForTitle(game.page, 10000);
            await lib.waitForFrame(game.page, 60);
            await lib.recordFrames(game.page);
            await sleep(10000);
            const j = lib.judgeFrames(await game.page.evaluate(() => window.frameRecord));
            await game.page.close();
            const text = `${(j.game / j.seconds).toFixed(2)} game frames/s over ${
                j.seconds.toFixed(2)} s at ${(j.animation / j.seconds).toFixed(0)} animation ` +
                `frames/s, ${j.quick} of them quick; the page's thread away ${
                    j.awayMs.toFixed(0)} ms`;
            // The game against the animation frames the browser gave it (tools/benchmark/web.sh
            // measures how many it gives): never ahead of the wall clock by more than the frame
            // gate's allowance for a late frame, no frame refused that was due, none run twice.
            // A busy machine's page thread comes late: the game then slows, as it should.
            assert(j.quick >= 60, `the limit was not lifted: ${text}`);
            assert(j.ahead <= 3.5,
                   `${j.ahead.toFixed(2)} game frames ahead of the wall clock: ${text}`);
            assert.strictEqual(j.refused, 0, `animation frames that ran no game frame due: ${text}`);
            assert.strictEqual(j.twice, 0, `game frames run twice: ${text}`);
            return text;
        }
    ],

    [
        'a tab hidden for 5 s loses no more than one game frame',
        async () => {
            const page = await quietTitle(browser);
            await page.evaluate(() => {
                const log = [];
                window.visibilityLog = log;
                document.addEventListener('visibilitychange', () => {
                    log.push([document.visibilityState, window.Module._marumichi_frame_count(),
                              performance.now()]);
                    if (!document.hidden) {
                        requestAnimationFrame(
                            () =>
                                log.push(['first frame', window.Module._marumichi_frame_count()]));
                    }
                });
            });
            await lib.recordFrames(page);
            await lib.waitForFrame(page, (await lib.frameCount(page)) + 30);
            const other = await browser.newPage();
            await other.bringToFront();
            await page.waitForFunction(() => document.hidden, {timeout: 5000});
            const hiddenAt = await lib.frameCount(page);
            await new Promise((r) => setTimeout(r, 5000));
            const stillAt = await lib.frameCount(page);
            await page.bringToFront();
            await other.close();
            await page.waitForFunction(
                () => window.visibilityLog.some((e) => e[0] === 'first frame'), {timeout: 5000});
            const log = await page.evaluate(() => window.visibilityLog);
            const shownAt = log.find((e) => e[0] === 'first frame')[1];
            const passed = shownAt - log[0][1];
            assert(stillAt - hiddenAt <= 1, `${stillAt - hiddenAt} frames while hidden`);
            assert(
                passed <= 1,
                `${passed} frames from hiding to the first frame shown: ${JSON.stringify(log)}`);
            // It goes on afterwards, with animation frames far more than 60 a second here:
            // nothing of the time away is made up, and no frame due is held back.
            const resumed = await lib.frameCount(page);
            await lib.waitForFrame(page, resumed + 60);
            const record = await page.evaluate(() => window.frameRecord);
            const visible = log.find((e) => e[0] === 'visible')[2];
            const back = record.ticks.findIndex((t) => t[0] > visible && t[1] > log[0][1]);
            const before = record.ticks.filter((t) => t[0] < visible).pop();
            const j = lib.judgeFrames(
                {ticks: [before, ...record.ticks.slice(back)], games: record.games});
            const text = `${passed} game frame(s) from hiding to the first animation frame shown ` +
                `again; after it ${j.game} game frames in ${j.animation} animation frames`;
            assert(j.aheadOfFirst <= 0.5, `${
                j.aheadOfFirst.toFixed(2)} game frames made up after the tab was shown: ${text}`);
            assert.strictEqual(j.refused, 0, `animation frames that ran no game frame due: ${text}`);
            assert.strictEqual(j.twice, 0, `game frames run twice: ${text}`);
            await page.close();
            return text;
        }
    ],
];

// MARUMICHI_WEB_ONLY=REGEX runs only the tests whose names match.
const only = new RegExp(process.env.MARUMICHI_WEB_ONLY || '');

async function runAll(list, counts) {
    for (const [name, test] of list.filter(([n]) => only.test(n))) {
        await lib.runCase(name, test, counts, /(suite|phone)\.js/);
    }
}

(async () => {
    const suiteStarted = Date.now();
    const counts = {passed: 0, failed: 0};
    try {
        browser = await lib.launch();
        await runAll(tests, counts);
        await runAll(phone.tests({browser: () => browser, url, quietPages, SCENE}), counts);
        await runAll(pageTests, counts);
        await runAll(linkTests, counts);
        for (const [name, test] of offlineTests.filter(([n]) => only.test(n))) {
            const own = await lib.launch();
            try {
                await runAll([[name, () => test(own)]], counts);
            } finally {
                await own.close();
            }
        }
        await browser.close();
        browser = await lib.launch(['--disable-gpu-vsync', '--disable-frame-rate-limit']);
        await runAll(rateTests, counts);
        await runAll([consoleTest], counts);
    } catch (e) {
        counts.failed += 1;
        console.log(`FAIL the suite could not run: ${e && e.stack || e}`);
    } finally {
        if (browser) {
            await browser.close().catch(() => {});
        }
        if (process.env.MARUMICHI_WEB_SHOTS) {
            for (const name of ['title', 'driving', 'result']) {
                const file = path.join(refs, `web-${name}.png`);
                if (fs.existsSync(file)) {
                    fs.copyFileSync(
                        file, path.join(process.env.MARUMICHI_WEB_SHOTS, `web-${name}.png`));
                }
            }
        }
        fs.rmSync(refs, {recursive: true, force: true});
    }
    console.log(`${counts.passed} passed, ${counts.failed} failed in ${
        ((Date.now() - suiteStarted) / 1000).toFixed(0)} s`);
    process.exit(counts.failed === 0 ? 0 : 1);
})();
