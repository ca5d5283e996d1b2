// The page's main paths in the other engines players have: Firefox (over WebDriver BiDi, with
// puppeteer-core) and WebKitGTK (MiniBrowser, over classic WebDriver). Each runs in a window on
// the display given (tests/web/engines.sh starts Xvfb and a sound server), and is watched through
// the page's own hooks once it has loaded, as classic WebDriver runs nothing earlier.
// Usage: node engines.js NATIVE_BUILD_DIR SITE_DIR [ENGINE...]   (tests/web/engines.sh does this)
// The native build gives the bus picture; ENGINE is firefox or webkit (default both).
'use strict';

const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {PNG} = require('pngjs');
const {By, Key, WebDriver} = require('selenium-webdriver');
const http = require('selenium-webdriver/http');
const {DriverService} = require('selenium-webdriver/remote');
const lib = require('./lib');
const phone = require('./phone');

const [nativeDir, site, ...wanted] = process.argv.slice(2);
const ENGINES = ['firefox', 'webkit'];
if (!nativeDir || !site || !fs.existsSync(path.join(site, 'index.html')) ||
    wanted.some((e) => !ENGINES.includes(e))) {
    console.error('usage: node engines.js NATIVE_BUILD_DIR SITE_DIR [firefox | webkit]...');
    process.exit(2);
}

const MINIBROWSER = process.env.MARUMICHI_MINIBROWSER;
const WEBKIT_DRIVER = process.env.MARUMICHI_WEBKIT_DRIVER || '/usr/bin/WebKitWebDriver';
const RUN_SEED_NUMBER = 1;   // the same run in every engine
const PAST_COUNTDOWN = 260;  // game frames into the run scene: the bus steers
const LOST_AT = 600;         // game frames into the run scene: the graphics are lost there
const RUN_FRAMES = 9000;     // what tests/replay/scripts/easy.txt allows an easy run
const FINISHED = 3;          // the run's state past the goal (RunState)
const KEYS = lib.sceneKeys();
const SCENE = {
    title: KEYS.all.indexOf(KEYS.names.kTitle),
    run: KEYS.all.indexOf(KEYS.names.kGameMain),
    result: KEYS.all.indexOf(KEYS.names.kResult),
};
const LANE_X = {
    left: 100,
    centre: 240,
    right: 380
};  // the bus's x in each lane
const bus = lib.readPng(path.join(nativeDir, 'img/main/showa.png'));

function sleep(ms) { return new Promise((resolve) => setTimeout(resolve, ms)); }

// --- The engines: one shape for both ------------------------------------------------------------
// open(url) returns at the page's load; evaluate(fn, ...args) runs fn in the page and gives its
// (awaited) value; key(code, down) presses or lets go of a key named as KeyboardEvent.code does;
// click(selector); shoot(selector) is the element's picture.

async function firefox() {
    const browser = await lib.launchFirefox();
    const page = (await browser.pages())[0] || (await browser.newPage());
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    return {
        name: `Firefox ${(await browser.version()).replace(/^firefox\//, '')}`,
        open: (url) => page.goto(url, {waitUntil: 'load'}),
        evaluate: (fn, ...args) => page.evaluate(fn, ...args),
        key: (code, down) => {
            // Puppeteer's keys over BiDi have no name for the space bar.
            const key = code === 'Space' ? ' ' : code;
            return down ? page.keyboard.down(key) : page.keyboard.up(key);
        },
        click: (selector) => page.click(selector),
        shoot: async (selector) =>
            PNG.sync.read(Buffer.from(await (await page.$(selector)).screenshot({type: 'png'}))),
        errors: () => errors.splice(0),
        close: () => browser.close(),
    };
}

// WebDriver's keys, as selenium-webdriver names them.
const WEBDRIVER_KEYS = {
    ArrowLeft: Key.ARROW_LEFT,
    ArrowRight: Key.ARROW_RIGHT,
    Space: Key.SPACE,
    KeyZ: 'z'
};

async function webkit() {
    const options = {args: ['--automation']};
    if (MINIBROWSER) {
        options.binary = MINIBROWSER;
    }
    // The driver named by its path, so that selenium-webdriver never looks for one of its own.
    // What it and the browser say is kept for a failure to start.
    const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'marumichi-webkit-'));
    const log = fs.openSync(path.join(folder, 'driver.log'), 'w');
    const service = new DriverService.Builder(WEBKIT_DRIVER)
                        .setLoopback(true)
                        .setStdio(['ignore', 'ignore', log])
                        .build();
    const driver = WebDriver.createSession(
        new http.Executor(service.start().then((url) => new http.HttpClient(url))),
        {'webkitgtk:browserOptions': options}, () => service.kill());
    let capabilities;
    try {
        capabilities = await driver.getCapabilities();
    } catch (e) {
        await service.kill();
        const said = fs.readFileSync(path.join(folder, 'driver.log'), 'utf8').slice(-4000);
        fs.rmSync(folder, {recursive: true, force: true});
        throw new Error(`${WEBKIT_DRIVER} gave no session: ${e.message}\n${said}`);
    } finally {
        fs.closeSync(log);
    }
    // Room for the whole canvas and the line of keys under it.
    await driver.manage().window().setRect({width: 800, height: 900});
    const element = (selector) => driver.findElement(By.css(selector));
    return {
        name: `WebKitGTK ${capabilities.get('browserVersion')}`,
        open: (url) => driver.get(url),
        evaluate: (fn, ...args) =>
            driver.executeScript(`return (${fn}).apply(null, arguments);`, ...args),
        key: (code, down) => {
            const actions = driver.actions();
            const key = WEBDRIVER_KEYS[code];
            return (down ? actions.keyDown(key) : actions.keyUp(key)).perform();
        },
        click: (selector) => element(selector).click(),
        shoot: async (selector) =>
            PNG.sync.read(Buffer.from(await element(selector).takeScreenshot(), 'base64')),
        errors: () => [],
        close: async () => {
            // Quitting ends the driver too, even when the session is gone already.
            await driver.quit().catch(() => {});
            fs.rmSync(folder, {recursive: true, force: true});
        },
    };
}

// --- Watching the game through its hooks --------------------------------------------------------

// Put in the page once it has loaded: errors from then on, every animation frame, and the page's
// clock at the game's first frame (or that it came before the watch did).
function watchPage() {
    const watch = {
        errors: [],
        animationFrames: 0,
        firstFrameAt: null,
        drawnBeforeWatch: false,
        firstInputAt: null,
    };
    window.marumichiWatch = watch;
    for (const type of ['pointerdown', 'keydown']) {
        window.addEventListener(type, () => {
            watch.firstInputAt = watch.firstInputAt ?? performance.now();
        }, true);
    }
    window.addEventListener('error', (e) => watch.errors.push(String(e.message)));
    window.addEventListener(
        'unhandledrejection', (e) => watch.errors.push(`unhandled rejection: ${e.reason}`));
    const frames = () => {
        try {
            const count = window.Module && window.Module._marumichi_frame_count;
            return typeof count === 'function' ? count() : null;
        } catch (e) {
            return null;
        }
    };
    if (frames() >= 1) {
        watch.firstFrameAt = performance.now();
        watch.drawnBeforeWatch = true;
    }
    (function tick() {
        watch.animationFrames += 1;
        if (watch.firstFrameAt === null && frames() >= 1) {
            watch.firstFrameAt = performance.now();
        }
        requestAnimationFrame(tick);
    })();
}

// Polls fn in the page until it gives something truthy; that is returned.
async function waitUntil(engine, what, timeoutMs, fn, ...args) {
    const end = Date.now() + timeoutMs;
    for (;;) {
        const value = await engine.evaluate(fn, ...args);
        if (value) {
            return value;
        }
        if (Date.now() > end) {
            throw new Error(`waited ${timeoutMs / 1000} s for ${what}`);
        }
        // A long wait asks less often, taking less of a slow engine's time.
        await sleep(timeoutMs > 60000 ? 500 : 50);
    }
}

function frameCount(engine) {
    return engine.evaluate(() => window.Module._marumichi_frame_count());
}

function scene(engine) { return engine.evaluate(() => window.Module._marumichi_scene()); }

function waitForFrame(engine, frame, timeoutMs = 30000) {
    return waitUntil(
        engine, `game frame ${frame}`, timeoutMs,
        (f) => window.Module._marumichi_frame_count() >= f, frame);
}

async function waitForScene(engine, wanted, timeoutMs = 10000) {
    await waitUntil(
        engine, `scene ${KEYS.all[wanted]}`, timeoutMs,
        (s) => window.Module._marumichi_scene() === s, wanted);
    return frameCount(engine);
}

// A key held for a few game frames, so the game sees it down and then up as it would a finger.
async function pressKey(engine, code, frames = 4) {
    await engine.key(code, true);
    await waitForFrame(engine, (await frameCount(engine)) + frames);
    await engine.key(code, false);
    await waitForFrame(engine, (await frameCount(engine)) + frames);
}

// The page loaded and watched, at its title: the first frame on the page's clock.
async function openTitle(engine, url) {
    await engine.open(url);
    await engine.evaluate(watchPage);
    const watch = await waitUntil(
        engine, 'the first game frame', 30000,
        () => window.marumichiWatch.firstFrameAt !== null && window.marumichiWatch);
    await waitForScene(engine, SCENE.title);
    return watch;
}

// What the page shows in place of the game, if anything.
function sentence(engine) {
    return engine.evaluate(() => {
        const missing = document.getElementById('missing');
        return missing && !missing.hidden ? missing.innerText : null;
    });
}

async function pageErrors(engine) {
    const watched = await engine.evaluate(() => window.marumichiWatch.errors.splice(0));
    return [...engine.errors(), ...watched];
}

// Where the game has the bus and where the picture shows it (a bus just hit blinks: a few
// pictures are taken before they are said to differ).
async function lanes(engine) {
    const x = await engine.evaluate(() => window.Module._marumichi_bus_x());
    const game = Object.keys(LANE_X).find((lane) => LANE_X[lane] === x) || x;
    let drawn = null;
    for (let shot = 0; shot < 3 && drawn !== game; ++shot) {
        drawn = lib.busLane(await engine.shoot('#canvas'), bus);
    }
    return {game, drawn};
}

// How many colours a picture has, to tell a drawn frame from a blank canvas.
function colours(png) {
    const seen = new Set();
    for (let i = 0; i < png.data.length; i += 4) {
        seen.add(png.data.readUInt32BE(i));
    }
    return seen.size;
}

// The game's and the page's frames per second over the seconds since `from` (a reading of
// frameRates), and the game's own clock (its frames at 60 a second) against the wall clock.
function frameRates() {
    return {
        at: performance.now(),
        game: window.Module._marumichi_frame_count(),
        animation: window.marumichiWatch.animationFrames,
    };
}

function describeRates(from, to) {
    const seconds = (to.at - from.at) / 1000;
    const game = (to.game - from.game) / seconds;
    const animation = (to.animation - from.animation) / seconds;
    const clock = (to.game - from.game) / 60;
    return `${game.toFixed(1)} game frames/s, ${animation.toFixed(1)} animation frames/s; the ` +
        `game's clock ${clock.toFixed(1)} s over ${seconds.toFixed(1)} s of wall clock (${
               (100 * clock / seconds).toFixed(0)}%)`;
}

// --- The cases, in each engine ------------------------------------------------------------------

// A static host of the tests' own for a case, serving SITE_DIR less the files named. Each is
// an origin of its own, so what one keeps no other sees; all stay open while the engine runs, so
// no later host gets an earlier one's port, and with it the files its service worker kept.
const hosts = [];

async function host(without = []) {
    let root = site;
    if (without.length) {
        root = fs.mkdtempSync(path.join(os.tmpdir(), 'marumichi-site-'));
        fs.cpSync(site, root, {recursive: true});
        without.forEach((name) => fs.rmSync(path.join(root, name)));
    }
    const server = await lib.serve(root);
    let open = true;
    const made = {
        url: server.url,
        close: async () => {
            if (open) {
                open = false;
                await server.close();
            }
            if (root !== site) {
                fs.rmSync(root, {recursive: true, force: true});
            }
        },
    };
    hosts.push(made);
    return made;
}

// What the run's cases hand on: the run's page is one, from the title to the result. A case
// marked CONTINUES goes on from the one before it.
let runEntry = null;
const CONTINUES = true;

const cases = [
    [
        'the title shows, with no error',
        async (engine) => {
            const watch = await openTitle(engine, `${(await host()).url}?seed=${RUN_SEED_NUMBER}`);
            assert.strictEqual(await sentence(engine), null);
            assert(await engine.evaluate(() => !document.getElementById('canvas').hidden));
            await waitForFrame(engine, 60);
            assert.deepStrictEqual(await pageErrors(engine), []);
            return `first frame ${watch.drawnBeforeWatch ? 'before ' : ''}${
                watch.firstFrameAt.toFixed(0)} ms after navigation`;
        }
    ],

    [
        'keys start an easy run, with sound, and the bus changes lane',
        async (engine) => {
            await pressKey(engine, 'KeyZ');
            await pressKey(engine, 'Space');
            runEntry = await waitForScene(engine, SCENE.run);
            await waitForFrame(engine, runEntry + PAST_COUNTDOWN);
            const seen = [await lanes(engine)];
            for (const code of ['ArrowRight', 'ArrowLeft', 'ArrowLeft']) {
                await pressKey(engine, code);
                seen.push(await lanes(engine));
            }
            const expected = ['centre', 'right', 'centre', 'left'];
            assert.deepStrictEqual(seen.map((s) => s.game), expected, JSON.stringify(seen));
            assert.deepStrictEqual(seen.map((s) => s.drawn), expected, JSON.stringify(seen));
            // A busy machine's sound server may take seconds to start the sound.
            await waitUntil(
                engine, 'the game\'s sound to run', 10000,
                () => window.Module._marumichi_audio_state() === 2);
            return `run from game frame ${runEntry}; lanes ${expected.join(' → ')}`;
        },
        CONTINUES,
    ],

    [
        'graphics lost and given back mid-run: the game stands, then draws on',
        async (engine) => {
            assert(runEntry !== null, 'no run');
            await waitForFrame(engine, runEntry + LOST_AT);
            const lostAt = await engine.evaluate(lib.loseGraphics);
            await sleep(2000);
            const stood = await frameCount(engine);
            // The context says at once that it is lost, before its event: not one frame more runs.
            assert.strictEqual(stood - lostAt, 0, `${stood - lostAt} frames ran without graphics`);
            assert.strictEqual(
                await sentence(engine), null, 'the sentence came though they return');
            await engine.evaluate(() => window.graphics.restoreContext());
            await waitForFrame(engine, stood + 30);
            const first = await engine.shoot('#canvas');
            await waitForFrame(engine, (await frameCount(engine)) + 30);
            const moved = lib.comparePictures(first, await engine.shoot('#canvas'), 24);
            assert(colours(first) > 100, `a blank picture: ${colours(first)} colours`);
            assert(moved.share > 0.01, 'the picture stands still');
            assert.deepStrictEqual(await pageErrors(engine), []);
            return `${stood - lostAt} game frame(s) without graphics; drawn again, ${
                (100 * moved.share).toFixed(0)}% of pixels changed in 30 game frames`;
        },
        CONTINUES,
    ],

    [
        'the run reaches the result and the title again',
        async (engine) => {
            assert(runEntry !== null, 'no run');
            const from = await engine.evaluate(frameRates);
            // A slow engine gets its time, its run taking longer on the wall clock; a run past
            // the longest an easy one takes is said below.
            await waitUntil(
                engine, 'the goal', RUN_FRAMES / 60 * 4 * 1000,
                ({finished, last}) => window.Module._marumichi_run_state() === finished ||
                    window.Module._marumichi_frame_count() > last,
                {finished: FINISHED, last: runEntry + RUN_FRAMES});
            const to = await engine.evaluate(frameRates);
            const frames = to.game - runEntry;
            assert(frames <= RUN_FRAMES, `no goal in ${frames} game frames`);
            await waitForFrame(engine, to.game + 30);
            assert.strictEqual(await scene(engine), SCENE.run, 'the finish waits for Space');
            await pressKey(engine, 'Space');
            await waitForScene(engine, SCENE.result);
            await pressKey(engine, 'Space');
            await waitForScene(engine, SCENE.title);
            assert.deepStrictEqual(await pageErrors(engine), []);
            return `the goal at game frame ${frames} of the run; since the graphics came back, ${
                describeRates(from, to)}`;
        },
        CONTINUES,
    ],

    [
        'the first tap on the picture starts the title music',
        async (engine) => {
            const own = await host();
            await openTitle(engine, own.url);
            const before = await engine.evaluate(() => window.Module._marumichi_audio_state());
            assert.notStrictEqual(before, 2, 'the sound ran before the player acted');
            await engine.click('#canvas');
            // That it runs is the test (a browser may keep a context made outside the player's
            // gesture suspended for good); how soon, on a busy machine, is a figure.
            const running = await waitUntil(
                engine, 'the sound to run', 20000,
                () => window.Module._marumichi_audio_state() === 2 && performance.now());
            const tapped = await engine.evaluate(() => window.marumichiWatch.firstInputAt);
            return `running ${(running - tapped).toFixed(0)} ms after the tap reached the page`;
        }
    ],

    [
        'sound the browser stopped since (interrupted, suspended) is resumed at every click',
        async (engine) => {
            await engine.evaluate(phone.stubSoundInPage);
            const notes = [];
            for (const [state, resumed] of [['interrupted', true], ['interrupted', true],
                                            ['suspended', true], ['running', false]]) {
                await engine.evaluate((s) => {
                    window.soundStub.state = s;
                }, state);
                const before = await frameCount(engine);
                await engine.click('#canvas');
                await waitForFrame(engine, before + 10);  // the game goes on, silent
                const resumes = await engine.evaluate(() => window.soundStub.resumes.splice(0));
                if (resumed) {
                    assert(resumes.length >= 1 && resumes.every((r) => phone.GESTURES.includes(r)),
                           `${state}: resumed in ${JSON.stringify(resumes)}`);
                } else {
                    assert.deepStrictEqual(resumes, [], state);
                }
                notes.push(`${state}: ${resumes.length ? resumes.join(', ') : 'left alone'}`);
            }
            return notes.join('; ');
        },
        CONTINUES,
    ],

    [
        'a file missing ends in the sentence',
        async (engine) => {
            for (const name of ['marumichi.wasm', 'run.data']) {
                const own = await host([name]);
                await engine.open(own.url);
                const said = await waitUntil(engine, 'the sentence', 20000, () => {
                    const missing = document.getElementById('missing');
                    return !missing.hidden && missing.innerText;
                });
                assert.match(said, /could not load its files; reload the page/, name);
                assert(
                    await engine.evaluate(() => document.getElementById('canvas').hidden),
                    `${name}: the canvas is still shown`);
                // Firefox also says on the console why the code's compiling stopped: about the
                // missing file, and nothing else.
                const errors = engine.errors();
                assert(errors.every((e) => e.includes(name)), `${name}: ${JSON.stringify(errors)}`);
            }
            return 'marumichi.wasm and run.data each missing';
        }
    ],
    // Last: the host it closes frees a port a later host could get.
    [
        'a second visit plays with the network off',
        async (engine) => {
            const own = await host();
            await openTitle(engine, own.url);
            const build =
                await waitUntil(engine, 'the files kept for play offline', 30000, async () => {
                    const controller =
                        navigator.serviceWorker && navigator.serviceWorker.controller;
                    const build = document.documentElement.dataset.build;
                    const kept = (await caches.keys()).find((name) => name.endsWith(' ' + build));
                    return controller && kept &&
                        (await (await caches.open(kept)).keys()).length > 5 && build;
                });
            await own.close();
            await openTitle(engine, own.url);
            await pressKey(engine, 'KeyZ');
            await pressKey(engine, 'Space');
            await waitForScene(engine, SCENE.run);
            assert.strictEqual(await sentence(engine), null);
            assert.strictEqual(
                await engine.evaluate(() => document.documentElement.dataset.build), build);
            assert.deepStrictEqual(await pageErrors(engine), []);
            return `build ${build} played from the service worker's files, no host`;
        }
    ],

];

// --- Running them -------------------------------------------------------------------------------

// MARUMICHI_WEB_ONLY=REGEX runs only the cases whose "ENGINE: name" matches, with those they go
// on from.
const only = new RegExp(process.env.MARUMICHI_WEB_ONLY || '');

function chosen(name) {
    const taken = cases.map(([what]) => only.test(`${name}: ${what}`));
    for (let i = cases.length - 1; i > 0; --i) {
        taken[i - 1] = taken[i - 1] || (taken[i] && cases[i][2] === CONTINUES);
    }
    return cases.filter((c, i) => taken[i]);
}

async function runEngine(name, counts) {
    const list = chosen(name);
    if (list.length === 0) {
        return;
    }
    const started = Date.now();
    let engine = null;
    const before = counts.passed + counts.failed;
    try {
        engine = await (name === 'firefox' ? firefox() : webkit());
        console.log(`${engine.name} (started in ${((Date.now() - started) / 1000).toFixed(1)} s)`);
        for (const [what, test] of list) {
            await lib.runCase(`${name}: ${what}`, () => test(engine), counts);
        }
    } catch (e) {
        counts.failed += 1;
        console.log(`FAIL ${name}: the browser could not run: ${(e && e.stack) || e}`);
    } finally {
        for (const made of hosts.splice(0)) {
            await made.close();
        }
        runEntry = null;
        if (engine) {
            await engine.close().catch(() => {});
        }
    }
    console.log(`${name}: ${counts.passed + counts.failed - before} cases in ${
        ((Date.now() - started) / 1000).toFixed(0)} s`);
}

(async () => {
    const started = Date.now();
    const counts = {passed: 0, failed: 0};
    for (const name of wanted.length ? wanted : ENGINES) {
        await runEngine(name, counts);
    }
    console.log(`${counts.passed} passed, ${counts.failed} failed in ${
        ((Date.now() - started) / 1000).toFixed(0)} s`);
    process.exit(counts.failed === 0 ? 0 : 1);
})();
