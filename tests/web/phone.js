// The page on a phone in Chromium's emulation (touch, 3 device pixels per CSS pixel): sound after
// the browser stopped it (a call, another app).
// suite.js runs these with its browser: tests({browser, url, quietPages}); engines.js
// takes the sound's stub.
'use strict';

const assert = require('assert');
const lib = require('./lib');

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

function tests({browser, url, quietPages}) {
    return [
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
