// The page around the game: fetches the game's code and its files from its first statement (the
// same requests index.html's preloads made while the page was read), the title's first and the
// rest while the title shows; checks what the browser offers; starts the game once the title's
// files are in; keeps the files for play without a network; and says in a sentence whatever
// stops the game, the details going to the console.
import {fetchWasm, runScript} from './code.js?v=@BUILD@';
import {Download} from './download.js?v=@BUILD@';
import {Pack} from './pack.js?v=@BUILD@';
import {ProgressBar} from './progress.js?v=@BUILD@';
import {focusCanvas, startTouch} from './touch.js?v=@BUILD@';

// Every file's address carries the build's name, so no cache mixes two releases.
const build = document.documentElement.dataset.build;
const versioned = (name) => `${name}?v=${build}`;
// marumichi.js's and marumichi.wasm's sizes, CRC-32s and hashes, and the game's files in packs:
// where each file lies in its pack, and the pack's size and CRC-32.
const files = JSON.parse(document.getElementById('files').textContent);

// --- Asked for at once ---------------------------------------------------------------------------

const bar = new ProgressBar();
const show = () => bar.show();
// A browser without WebAssembly is told so below; the graphics context, slow to make, is made
// once the files are asked for.
const hasWebAssembly =
    typeof WebAssembly === 'object' && typeof WebAssembly.instantiate === 'function';
const code = hasWebAssembly ? fetchWasm(files.wasm, versioned(files.wasm.file), show) : null;
const script = new Download(files.code, versioned(files.code.file), show);
// The title's pack, its music's (which comes after the title's first frame: no browser sounds it
// before the player's first tap) and the run's.
const packs = Object.fromEntries(files.packs.map((p) => [p.name, new Pack(p, versioned, show)]));
const {title: titlePack, music: musicPack, run: runPack} = packs;
const fetchPack = (pack) => pack.fetch().catch((e) => filesFailed(e.message));
fetchPack(titlePack);
bar.expect(code ? [script, code.download, titlePack] : [script, titlePack]);
// The rest is asked for once the title's files and the code are there, so it never slows the
// title on a slow line: the music first, then the run's. The title plays on while they come,
// however long the link takes.
Promise.all([titlePack.download.done, code ? code.download.done : Promise.reject(null)])
    .then(() => {
        fetchPack(musicPack);
        return musicPack.download.done;
    })
    .then(() => fetchPack(runPack), () => {});

// Told the page ran, so fallback.js does not stand in for it.
window.marumichiPage = true;

const canvas = document.getElementById('canvas');
const loading = document.getElementById('loading');
const missing = document.getElementById('missing');
const caption = document.title;

// --- Whatever stops the game --------------------------------------------------------------------

let stopped = false;

function showSentence(text, detail) {
    if (detail) {
        console.error(`${caption}: ${detail}`);
    }
    if (stopped) {
        return;
    }
    stopped = true;
    Object.values(packs).forEach((pack) => pack.stop());
    canvas.hidden = true;
    loading.hidden = true;
    missing.textContent = text;
    missing.hidden = false;
    if (window.Module && typeof window.Module.pauseMainLoop === 'function') {
        window.Module.pauseMainLoop();
    }
}

function filesFailed(detail) {
    showSentence(`${caption} could not load its files; reload the page to try again.`, detail);
}

// A host whose policy refuses the game's code: reloading will not help, the host must allow it.
// (A refused picture or style leaves the game playable: the console has it.)
document.addEventListener('securitypolicyviolation', (event) => {
    if (event.disposition !== 'enforce' ||
        !/^(script-src|connect-src|default-src)/.test(event.effectiveDirective)) {
        return;
    }
    stopped = false;  // said in place of whatever the refusal made the page say first
    showSentence(`This site's security policy does not let ${caption} run (it refused ${
                     event.blockedURI || 'a script'} under ${event.effectiveDirective}).`,
                 `Content-Security-Policy ${event.effectiveDirective} refused ${event.blockedURI}`);
});

if (code) {
    code.compiled.catch((e) => filesFailed(`marumichi.wasm: ${e}`));
}

startTouch(canvas);

window.addEventListener('keydown', function(event) {
    if (event.code === 'Space' || event.code.indexOf('Arrow') === 0) {
        event.preventDefault();
    }
});
canvas.addEventListener('mousedown', focusCanvas);

// A phone's silent switch mutes "ambient" sound, a browser's default; a game is played for its
// sound.
if (navigator.audioSession) {
    try {
        navigator.audioSession.type = 'playback';
    } catch (e) {
        console.log(caption + ': the sound keeps the browser\'s own kind (' + e + ')');
    }
}

// --- What the browser offers --------------------------------------------------------------------

// The game's graphics context, made on its canvas at once with the attributes the game asks for:
// the game then takes this one (a canvas has only one), which the browser readies while the files
// load, instead of making its own in the second before the title.
function makeGraphicsContext() {
    try {
        const gl = canvas.getContext(
            'webgl', {alpha: false, depth: true, stencil: false, antialias: false});
        if (!gl) {
            return false;
        }
        gl.getParameter(gl.MAX_TEXTURE_SIZE);
        return true;
    } catch (e) {
        return false;
    }
}

// Once every file is here, a service worker keeps them for the next visit (a page served over
// https or from this computer only).
function keepForOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) {
        return;
    }
    navigator.serviceWorker.register('sw.js').catch((e) => {
        console.warn(`${caption}: the files are not kept for play without a network: ${e}`);
    });
}

function startGame() {
    const seed = /[?&]seed=(\d+)(?:&|$)/.exec(window.location.search);
    const Module = {
        canvas,
        arguments: seed ? ['--seed', seed[1]] : [],
        print: (text) => console.log(text),
        printErr: (text) => console.error(text),
        instantiateWasm: (imports, receive) => {
            code.compiled
                .then((module) => WebAssembly.instantiate(module, imports)
                                      .then((instance) => receive(instance, module)))
                .catch((e) => filesFailed(`marumichi.wasm: ${e}`));
            return {};
        },
        preRun: [() => {
            Module.addRunDependency('title files');
            titlePack.installInto(Module, () => Module.removeRunDependency('title files'));
        }],
        postRun: [() => {
            bar.hide();
            musicPack.installInto(Module);
            runPack.installInto(Module);
            Promise.all([musicPack.installed, runPack.installed]).then(() => {
                Module._marumichi_files_arrived();
                keepForOffline();
            }, () => {});
        }],
        // While the game waits for the run's files the bar shows how far they have got.
        showWaiting: (now) => bar.wait(now, [runPack]),
        // The game tells when its graphics have stayed away too long while shown.
        graphicsGone: () => showSentence(`The browser took the graphics away from ${caption} and ` +
                                         'has not given them back; reload the page to play again.'),
        onAbort: (what) =>
            showSentence(`${caption} could not start; reload the page to try again.`, what),
    };
    window.Module = Module;
    runScript(script, versioned(files.code.file), files.code.integrity)
        .catch((e) => filesFailed(e.message));
}

if (!hasWebAssembly) {
    showSentence(`${caption} needs WebAssembly, which this browser does not have or has turned off.`);
} else if (!makeGraphicsContext()) {
    showSentence(`${caption} needs WebGL, which this browser does not have or has turned off.`);
} else {
    startGame();
    focusCanvas();
}

