// The page on a phone in Chromium's emulation (touch, 3 device pixels per CSS pixel): its layout at
// phones' sizes both ways up and at a desktop's, a phone turned mid-run, a whole run by touch to
// the result and the title, and sound after the browser stopped it (a call, another app).
// suite.js runs these with its browser: tests({browser, url, quietPages, SCENE}); engines.js
// takes the sound's stub.
'use strict';

const assert = require('assert');
const lib = require('./lib');

const FINISHED = 3;        // the run's RunState past the goal
const RUN_FRAMES = 9000;   // what tests/replay/scripts/easy.txt allows an easy run
const RUN_SEED_NUMBER = 1;

function phone(width, height) {
    return {
        width,
        height,
        deviceScaleFactor: 3,
        isMobile: true,
        hasTouch: true,
        isLandscape: width > height
    };
}

// Where the page has put everything, in CSS pixels.
function layout(page) {
    return page.evaluate(() => {
        const rect = (e) => {
            const r = e.getBoundingClientRect();
            return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
                    height: r.height};
        };
        const canvas = document.getElementById('canvas');
        const buttons = {};
        document.querySelectorAll('#pad button').forEach((b) => {
            buttons[b.dataset.code] = rect(b);
        });
        return {
            canvas: rect(canvas),
            buttons,
            pad: getComputedStyle(document.getElementById('pad')).display,
            keys: rect(document.getElementById('keys')),
            hint: document.getElementById('keys').innerText.trim(),
            window: {width: innerWidth, height: innerHeight},
            scrolls: document.documentElement.scrollWidth > innerWidth ||
                document.documentElement.scrollHeight > innerHeight,
            ratio: devicePixelRatio,
            rendering: getComputedStyle(canvas).imageRendering,
        };
    });
}

function overlap(a, b) {
    return a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 &&
        b.top < a.bottom - 0.5;
}

// The layout's figures at a size, checked against what that size asks; a one-line note.
function checkLayout(at, size, {touch, wide}) {
    const {canvas, buttons, window: room} = at;
    const where = `${size}: ${JSON.stringify(at)}`;
    assert(!at.scrolls, `${size}: something to scroll`);
    assert.strictEqual(at.rendering, 'pixelated', size);
    assert(canvas.left >= 0 && canvas.top >= 0 && canvas.right <= room.width + 0.5 &&
               canvas.bottom <= room.height + 0.5, `the picture off the screen at ${where}`);
    assert(Math.abs(canvas.width * 640 - canvas.height * 480) <= 640 * 1.5 / at.ratio,
           `${size}: the picture is not 3:4`);
    // Whole device pixels, as far as layout's 1/64 CSS pixel shows them.
    for (const side of ['width', 'height']) {
        const devicePixels = canvas[side] * at.ratio;
        assert(Math.abs(devicePixels - Math.round(devicePixels)) <= at.ratio / 64,
               `${size}: ${side} of ${devicePixels} device pixels`);
    }
    const width = (100 * canvas.width / room.width).toFixed(1);
    const height = (100 * canvas.height / room.height).toFixed(1);
    const note = `${size}: picture ${canvas.width.toFixed(2)} x ${canvas.height.toFixed(2)} ` +
        `(${width}% of the width, ${height}% of the height)`;
    if (!touch) {
        assert.strictEqual(at.pad, 'none', `${size}: touch buttons on a desktop`);
        assert.deepStrictEqual([canvas.width, canvas.height], [480, 640], size);
        assert(!overlap(at.keys, canvas), `the hint on the picture at ${where}`);
        return `${note}, no buttons`;
    }
    if (wide) {
        assert(canvas.height >= 0.85 * room.height, `${size}: the picture is ${height}% high`);
    } else {
        assert(canvas.width >= 0.95 * room.width, `${size}: the picture is ${width}% wide`);
    }
    const sizes = [];
    for (const [code, b] of Object.entries(buttons)) {
        assert(b.width >= 48 && b.height >= 48, `${size}: ${code} is ${b.width} x ${b.height}`);
        assert(b.left >= 0 && b.top >= 0 && b.right <= room.width + 0.5 &&
                   b.bottom <= room.height + 0.5, `${code} off the screen at ${where}`);
        assert(!overlap(b, canvas), `${code} on the picture at ${where}`);
        assert(!overlap(b, at.keys), `${code} on the hint at ${where}`);
        sizes.push(`${Math.round(b.width)} x ${Math.round(b.height)}`);
    }
    if (wide) {
        // Thumbs: steering at the left, ● at the right, both in the lower half.
        assert(buttons.ArrowLeft.right <= canvas.left && buttons.ArrowRight.right <= canvas.left &&
                   buttons.Space.left >= canvas.right, `not beside the picture at ${where}`);
        assert(buttons.ArrowLeft.right <= buttons.ArrowRight.left, `◀ not left of ▶ at ${where}`);
        assert(Object.values(buttons).every((b) => b.top >= room.height / 2),
               `buttons out of the thumbs' way at ${where}`);
    } else {
        assert(Object.values(buttons).every((b) => b.top >= canvas.bottom),
               `buttons not under the picture at ${where}`);
    }
    assert(!overlap(at.keys, canvas), `the hint on the picture at ${where}`);
    return `${note}, buttons ${sizes.join(', ')}`;
}

const SIZES = [
    ['390 x 844', phone(390, 844), {touch: true, wide: false}],
    ['844 x 390', phone(844, 390), {touch: true, wide: true}],
    ['360 x 640', phone(360, 640), {touch: true, wide: false}],
    ['667 x 375', phone(667, 375), {touch: true, wide: true}],
    ['1280 x 800', {width: 1280, height: 800}, {touch: false}],
];

async function touch(page, selector, frames = 4) {
    const box = await (await page.$(selector)).boundingBox();
    await page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
    await lib.waitForFrame(page, (await lib.frameCount(page)) + frames);
    await page.touchscreen.touchEnd();
    await lib.waitForFrame(page, (await lib.frameCount(page)) + frames);
}

// Notes every key the page sends the game, as "down Space" and so on.
function noteKeys(page) {
    return page.evaluate(() => {
        window.keysSent = [];
        const canvas = document.getElementById('canvas');
        for (const type of ['keydown', 'keyup']) {
            canvas.addEventListener(type, (e) => {
                if (!e.isTrusted) {
                    window.keysSent.push(`${type === 'keydown' ? 'down' : 'up'} ${e.code}`);
                }
            }, true);
        }
    });
}

function keysSent(page) { return page.evaluate(() => window.keysSent.splice(0)); }

// Run in the page: its sound's context made to report a state of the test's choosing, its
// resume() noted with the event it was called in (null outside any handler) and leaving the state
// as it is, as Safari's interrupted context does while the call goes on.
function stubSoundInPage() {
    const context = window.AL.currentCtx.audioCtx;
    const stub = {state: 'interrupted', resumes: []};
    window.soundStub = stub;
    Object.defineProperty(context, 'state', {configurable: true, get: () => stub.state});
    context.resume = () => {
        const e = window.event;
        stub.resumes.push(e ? `${e.isTrusted ? '' : 'untrusted '}${e.type}` : null);
        return Promise.resolve();
    };
}

// The player's gestures a resume() may be called in.
const GESTURES = ['pointerup', 'touchend', 'mousedown', 'click', 'keydown'];

function tests({browser, url, quietPages, SCENE}) {
    return [
        [
            'the picture as large as a phone allows either way up, buttons beside or under it',
            async () => {
                const notes = [];
                for (const [size, viewport, kind] of SIZES) {
                    const game = await lib.openGame(browser(), url, {viewport});
                    quietPages.push(game);
                    await lib.waitForTitle(game.page, 20000);
                    notes.push(checkLayout(await layout(game.page), size, kind));
                    await game.page.close();
                }
                return notes.join('\n     ');
            }
        ],

        [
            'by touch alone from the title through a run turned both ways to the result and back',
            async () => {
                const game = await lib.openGame(
                    browser(), `${url}?seed=${RUN_SEED_NUMBER}`, {viewport: phone(390, 844)});
                quietPages.push(game);
                const page = game.page;
                await lib.waitForTitle(page, 20000);
                await noteKeys(page);
                const hints = [(await layout(page)).hint];
                await touch(page, '#canvas');
                await touch(page, 'button[data-code=Space]');
                const entry = await lib.waitForScene(page, SCENE.run, 2000);
                await lib.waitForFrame(page, entry + 260);  // past the countdown
                hints.push((await layout(page)).hint);
                // A finger on the picture in a run is no brake.
                await keysSent(page);
                await touch(page, '#canvas');
                assert.deepStrictEqual(await keysSent(page), ['down KeyZ', 'up KeyZ'], 'in a run');

                const notes = [];
                for (const [size, viewport, kind] of [SIZES[1], SIZES[0]]) {
                    const before = await lib.frameCount(page);
                    await page.setViewport(viewport);
                    await page.waitForFunction(
                        (wide) => document.documentElement.dataset.layout ===
                            (wide ? 'beside' : 'below'),
                        {timeout: 2000}, kind.wide);
                    await lib.waitForFrame(page, before + 60);
                    assert.strictEqual(await lib.scene(page), SCENE.run, `turned to ${size}`);
                    assert.strictEqual(
                        await lib.sceneEntry(page, SCENE.run), entry, 'the run began again');
                    notes.push(checkLayout(await layout(page), size, kind));
                }
                await page.waitForFunction(
                    (finished) => window.Module._marumichi_run_state() === finished,
                    {polling: 500, timeout: RUN_FRAMES / 60 * 3 * 1000}, FINISHED);
                await lib.waitForFrame(page, (await lib.frameCount(page)) + 30);
                hints.push((await layout(page)).hint);
                await keysSent(page);
                await touch(page, '#canvas');
                await lib.waitForScene(page, SCENE.result, 2000);
                assert.deepStrictEqual(await keysSent(page), ['down Space', 'up Space']);
                await lib.waitForFrame(page, (await lib.frameCount(page)) + 30);
                hints.push((await layout(page)).hint);
                await touch(page, '#canvas');
                await lib.waitForScene(page, SCENE.title, 2000);
                await lib.waitForFrame(page, (await lib.frameCount(page)) + 30);
                hints.push((await layout(page)).hint);
                assert.match(hints[0], /Tap the picture, then ◀ \/ ▶ and ● to start/);
                assert.match(hints[1], /◀ \/ ▶ change lane; hold ● to brake/);
                assert.match(hints[2], /Tap the picture or ● to see your time/);
                assert.match(hints[3], /Tap the picture or ● for the title/);
                assert.strictEqual(hints[4], hints[0]);
                await page.close();
                return `${notes.join('\n     ')}\n     hints: ${hints.slice(0, 4).join(' | ')}`;
            }
        ],

        [
            'sound the browser stopped (interrupted, suspended) is resumed at every tap, and tried ' +
                'on return',
            async () => {
                const game = await lib.openGame(browser(), url, {viewport: phone(390, 844)});
                quietPages.push(game);
                const page = game.page;
                await lib.waitForTitle(page, 20000);
                await page.tap('#canvas');
                await page.waitForFunction(() => window.Module._marumichi_audio_state() === 2,
                                           {timeout: 5000});
                await page.evaluate(stubSoundInPage);
                assert.strictEqual(
                    await page.evaluate(() => window.Module._marumichi_audio_state()), 1,
                    'an interrupted context is one to resume');
                // Away to another app and back: tried once, outside any gesture.
                const other = await browser().newPage();
                await other.bringToFront();
                await page.waitForFunction(() => document.hidden, {timeout: 5000});
                await page.bringToFront();
                await other.close();
                await page.waitForFunction(() => !document.hidden, {timeout: 5000});
                await lib.waitForFrame(page, (await lib.frameCount(page)) + 10);
                const back = await page.evaluate(() => window.soundStub.resumes.splice(0));
                assert.deepStrictEqual(back, ['visibilitychange'], 'on return');
                const notes = [`on return: ${back}`];
                for (const [state, resumed] of [['interrupted', true], ['interrupted', true],
                                                ['suspended', true], ['running', false],
                                                ['closed', false]]) {
                    await page.evaluate((s) => {
                        window.soundStub.state = s;
                    }, state);
                    const before = await lib.frameCount(page);
                    await page.tap('#canvas');
                    await lib.waitForFrame(page, before + 10);  // the game goes on, silent
                    const resumes = await page.evaluate(() => window.soundStub.resumes.splice(0));
                    if (resumed) {
                        assert(resumes.length >= 1 && resumes.every((r) => GESTURES.includes(r)),
                               `${state}: resumed in ${JSON.stringify(resumes)}`);
                    } else {
                        assert.deepStrictEqual(resumes, [], state);
                    }
                    notes.push(`${state}: ${resumes.length ? resumes.join(', ') : 'left alone'}`);
                }
                await page.close();
                return notes.join('; ');
            }
        ],
    ];
}

module.exports = {tests, stubSoundInPage, GESTURES};
