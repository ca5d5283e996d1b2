// The page around the game: checks what the browser offers; loads the game's code and its files,
// the title's first and the rest while the title shows, each checked, with a progress bar; keeps
// the canvas focused and sized; turns the touch buttons into real key events; keeps the files for
// play without a network; and says in a sentence whatever stops the game, the details going to
// the console.
'use strict';

var Module;

(function() {
var canvas = document.getElementById('canvas');
var loading = document.getElementById('loading');
var progress = document.getElementById('progress');
var status = document.getElementById('status');
var missing = document.getElementById('missing');
var caption = document.title;
// Every file's address carries the build's name, so no cache mixes two releases.
var build = document.documentElement.dataset.build;
// marumichi.js's and marumichi.wasm's sizes and CRC-32s, and the game's files in two packs, the
// title's and the run's: where each file lies in its pack, and the pack's size and CRC-32.
var files = JSON.parse(document.getElementById('files').textContent);
var titlePack = files.packs[0];
var runPack = files.packs[1];
var stopped = false;

function versioned(name) {
    return name + '?v=' + build;
}

function showSentence(text, detail) {
    if (detail) {
        console.error(caption + ': ' + detail);
    }
    if (stopped) {
        return;
    }
    stopped = true;
    canvas.hidden = true;
    loading.hidden = true;
    missing.textContent = text;
    missing.hidden = false;
    if (Module && typeof Module.pauseMainLoop === 'function') {
        Module.pauseMainLoop();
    }
}

function filesFailed(detail) {
    showSentence(caption + ' could not load its files; reload the page to try again.', detail);
}

function hasWebAssembly() {
    return typeof WebAssembly === 'object' && typeof WebAssembly.instantiate === 'function';
}

// The game's graphics context, made on its canvas at once with the attributes the game asks for:
// the game then takes this one (a canvas has only one), which the browser has readied while the
// files load, instead of making its own in the second before the title.
function makeGraphicsContext() {
    try {
        var gl = canvas.getContext(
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

// Whole device-pixel steps when one fills most of the room (sharpest), nearest-neighbour
// steps below that (a phone narrower than 480 pixels); never larger than 480 x 640.
function fitCanvas() {
    var ratio = window.devicePixelRatio || 1;
    var below = document.getElementById('pad').offsetHeight +
        document.getElementById('keys').offsetHeight + 24;
    var roomWidth = document.documentElement.clientWidth;
    var roomHeight = document.documentElement.clientHeight - below;
    var scale = Math.min(1, roomWidth / 480, Math.max(roomHeight, 160) / 640);
    var whole = Math.floor(scale * ratio);
    if (whole >= 1 && whole >= 0.75 * scale * ratio) {
        scale = whole / ratio;
    }
    var root = document.documentElement.style;
    // Sizes in whole device pixels, so no row or column is smeared over two.
    root.setProperty('--canvas-width', Math.floor(480 * scale * ratio) / ratio + 'px');
    root.setProperty('--canvas-height', Math.floor(640 * scale * ratio) / ratio + 'px');
}

function focusCanvas() {
    if (!canvas.hidden) {
        canvas.focus({preventScroll: true});
    }
}

var keyCodes = {ArrowLeft: 37, ArrowRight: 39, Space: 32, KeyZ: 90};
var keyNames = {ArrowLeft: 'ArrowLeft', ArrowRight: 'ArrowRight', Space: ' ', KeyZ: 'z'};

// Built like a key the keyboard sends, so the game reads it through the same path.
function sendKey(type, code) {
    var event = new KeyboardEvent(type, {
        key: keyNames[code],
        code: code,
        keyCode: keyCodes[code],
        which: keyCodes[code],
        bubbles: true,
        cancelable: true,
    });
    // Older engines ignore keyCode in the initialiser.
    if (event.keyCode !== keyCodes[code]) {
        Object.defineProperty(event, 'keyCode', {get: function() { return keyCodes[code]; }});
        Object.defineProperty(event, 'which', {get: function() { return keyCodes[code]; }});
    }
    canvas.dispatchEvent(event);
}

// Each button is a key held while any finger is on it.
function holdWhilePressed(element, code, touchOnly) {
    var pointers = new Set();
    function press(event) {
        if (touchOnly && event.pointerType === 'mouse') {
            return;
        }
        event.preventDefault();
        if (element.setPointerCapture) {
            try {
                element.setPointerCapture(event.pointerId);
            } catch (e) {
                // A pointer that is already gone cannot be captured; the press still counts.
            }
        }
        if (pointers.size === 0) {
            element.classList.add('held');
            sendKey('keydown', code);
        }
        pointers.add(event.pointerId);
        focusCanvas();
    }
    function release(event) {
        if (!pointers.delete(event.pointerId) || pointers.size !== 0) {
            return;
        }
        element.classList.remove('held');
        sendKey('keyup', code);
    }
    element.addEventListener('pointerdown', press);
    element.addEventListener('pointerup', release);
    element.addEventListener('pointercancel', release);
    element.addEventListener('lostpointercapture', release);
    element.addEventListener('contextmenu', function(event) { event.preventDefault(); });
}

document.querySelectorAll('#pad button')
    .forEach(function(button) { holdWhilePressed(button, button.dataset.code, false); });
// A finger on the picture is the title's any key (Z, as in the replay scripts).
holdWhilePressed(canvas, 'KeyZ', true);
canvas.addEventListener('contextmenu', function(event) { event.preventDefault(); });

window.addEventListener('keydown', function(event) {
    if (event.code === 'Space' || event.code.indexOf('Arrow') === 0) {
        event.preventDefault();
    }
});
canvas.addEventListener('mousedown', focusCanvas);
window.addEventListener('resize', fitCanvas);
fitCanvas();

// A phone's silent switch mutes "ambient" sound, a browser's default; a game is played for its
// sound.
if (navigator.audioSession) {
    try {
        navigator.audioSession.type = 'playback';
    } catch (e) {
        console.log(caption + ': the sound keeps the browser\'s own kind (' + e + ')');
    }
}

if (!hasWebAssembly()) {
    showSentence(
        caption + ' needs WebAssembly, which this browser does not have or has turned off.');
    return;
}
if (!makeGraphicsContext()) {
    showSentence(caption + ' needs WebGL, which this browser does not have or has turned off.');
    return;
}

// --- The progress bar ---------------------------------------------------------------------------

// What the bar shows now: the bytes arrived of each file it waits for.
var expected = {};

function expect(names) {
    expected = {};
    var total = 0;
    names.forEach(function(name) {
        expected[name] = 0;
        total += sizeOf(name);
    });
    progress.max = total;
    progress.value = 0;
}

function sizeOf(name) {
    return name === 'code' ? files.code.size :
        name === 'wasm' ? files.wasm.size :
        name === titlePack.name ? titlePack.size : runPack.size;
}

function arrived(name, bytes) {
    if (!(name in expected)) {
        return;
    }
    expected[name] = bytes;
    var sum = 0;
    Object.keys(expected).forEach(function(key) { sum += expected[key]; });
    progress.value = sum;
}

// --- Fetching and checking ----------------------------------------------------------------------

// A file's bytes, counted into the bar as they arrive.
function fetchBytes(name, address) {
    return fetch(versioned(address)).then(function(response) {
        if (!response.ok) {
            throw new Error(address + ': ' + response.status + ' ' + response.statusText);
        }
        if (!response.body || !response.body.getReader) {
            return response.arrayBuffer().then(function(buffer) {
                arrived(name, buffer.byteLength);
                return new Uint8Array(buffer);
            });
        }
        var reader = response.body.getReader();
        var chunks = [];
        var count = 0;
        function next() {
            return reader.read().then(function(part) {
                if (part.done) {
                    var bytes = new Uint8Array(count);
                    var at = 0;
                    chunks.forEach(function(chunk) {
                        bytes.set(chunk, at);
                        at += chunk.length;
                    });
                    return bytes;
                }
                chunks.push(part.value);
                count += part.value.length;
                arrived(name, count);
                return next();
            });
        }
        return next();
    });
}

var crcTable = null;

// The CRC-32 of bytes, going on from the running value of the bytes before them (0 at first).
function crc32(bytes, running) {
    if (crcTable === null) {
        crcTable = new Uint32Array(256);
        for (var n = 0; n < 256; ++n) {
            var c = n;
            for (var k = 0; k < 8; ++k) {
                c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
            }
            crcTable[n] = c >>> 0;
        }
    }
    var crc = (running || 0) ^ 0xFFFFFFFF;
    for (var i = 0; i < bytes.length; ++i) {
        crc = crcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >>> 8);
    }
    return (crc ^ 0xFFFFFFFF) >>> 0;
}

// Throws, saying how, unless count bytes with CRC-32 sum are the file as it was built.
function check(built, count, sum) {
    if (count !== built.size) {
        throw new Error(built.file + ': ' + count + ' bytes where ' + built.size + ' were built');
    }
    var hex = sum.toString(16).padStart(8, '0');
    if (hex !== built.crc32) {
        throw new Error(built.file + ': CRC-32 ' + hex + ' where ' + built.crc32 + ' was built');
    }
}

// A file that arrived whole and as built.
function fetchChecked(name, built) {
    return fetchBytes(name, built.file).then(function(bytes) {
        check(built, bytes.length, crc32(bytes));
        return bytes;
    });
}

// The pack's files into the game's file system, where the game's "./img/..." paths find them.
function install(pack, bytes) {
    pack.files.forEach(function(file) {
        var slash = file.path.lastIndexOf('/');
        var folder = file.path.slice(0, slash);
        if (folder) {
            Module.FS_createPath('/', folder.slice(1), true, true);
        }
        Module.FS_createDataFile(folder || '/', file.path.slice(slash + 1),
                                 bytes.subarray(file.offset, file.offset + file.size), true, false,
                                 true);
    });
}

// The game's code, asked for at once and compiled while it arrives, while marumichi.js loads.
expect(['code', 'wasm', titlePack.name]);
var wasmWhole;
var wasmArrived = new Promise(function(resolve) { wasmWhole = resolve; });
var compiled = fetch(versioned('marumichi.wasm')).then(function(response) {
    if (!response.ok) {
        throw new Error('marumichi.wasm: ' + response.status + ' ' + response.statusText);
    }
    var count = 0;
    var sum = 0;
    // Checked as it streams in: a file cut short or of another build is said as such, not as
    // whatever compiling it makes of it.
    var body = response.body && typeof TransformStream === 'function' ?
        response.body.pipeThrough(new TransformStream({
            transform: function(chunk, controller) {
                count += chunk.length;
                sum = crc32(chunk, sum);
                arrived('wasm', count);
                controller.enqueue(chunk);
            },
            flush: function() {
                check(files.wasm, count, sum);
                wasmWhole();
            },
        })) :
        response.body;
    // Named as WebAssembly whatever type the server gave it.
    var wasm = new Response(body, {headers: {'Content-Type': 'application/wasm'}});
    if (typeof WebAssembly.compileStreaming === 'function') {
        return WebAssembly.compileStreaming(wasm);
    }
    return wasm.arrayBuffer().then(function(buffer) { return WebAssembly.compile(buffer); });
});
compiled.then(function() { wasmWhole(); }, function(e) { filesFailed('marumichi.wasm: ' + e); });

function instantiate(imports, receive) {
    compiled
        .then(function(module) {
            return WebAssembly.instantiate(module, imports).then(function(instance) {
                receive(instance, module);
            });
        })
        .catch(function(e) { filesFailed('marumichi.wasm: ' + e); });
    return {};
}

// --- Loading: the title's files before the game starts, the run's while the title shows ---------

var titleArrived = fetchChecked(titlePack.name, titlePack);
titleArrived.catch(function(e) { filesFailed(e.message); });
startRunWhen(wasmArrived);
var runArrived = null;
var started = false;
var runInstalled = false;
var waiting = false;

// The run's files are asked for once the title's and the code are there, so they never slow the
// title on a slow line.
function startRunWhen(wasmArrived) {
    Promise.all([titleArrived, wasmArrived]).then(function() {
        runArrived = fetchChecked(runPack.name, runPack);
        runArrived.then(installRun, function(e) { filesFailed(e.message); });
    }, function() {});
}

function installRun() {
    if (!started || stopped || runInstalled) {
        return;
    }
    runInstalled = true;
    runArrived.then(function(bytes) {
        install(runPack, bytes);
        Module._marumichi_files_arrived();
        keepForOffline();
    }, function() {});  // said where they are asked for
}

// While the game waits for the run's files the bar shows how far they have got.
function showWaiting(now) {
    waiting = now;
    if (now) {
        expect([runPack.name]);
        arrived(runPack.name, 0);
        status.textContent = 'Loading';
        loading.hidden = false;
    } else {
        loading.hidden = true;
    }
}

// Once every file is here, a service worker keeps them for the next visit (a page served over
// https or from this computer only).
function keepForOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) {
        return;
    }
    navigator.serviceWorker.register('sw.js').catch(function(e) {
        console.warn(caption + ': the files are not kept for play without a network: ' + e);
    });
}

// --- Graphics taken away ------------------------------------------------------------------------

// The game stands still while the browser has taken its graphics (a phone's locked screen, a
// reset GPU) and goes on when they are given back; only graphics that stay away while the page is
// shown end it.
var lostFor = -1;  // milliseconds shown without graphics, -1 with them
var kLostTooLongMs = 5000;
canvas.addEventListener('webglcontextlost', function() { lostFor = 0; });
canvas.addEventListener('webglcontextrestored', function() { lostFor = -1; });
setInterval(function() {
    if (lostFor < 0 || document.hidden) {
        return;
    }
    lostFor += 1000;
    if (lostFor >= kLostTooLongMs) {
        showSentence('The browser took the graphics away from ' + caption +
                     ' and has not given them back; reload the page to play again.');
    }
}, 1000);

// --- The game -----------------------------------------------------------------------------------

var seed = /[?&]seed=(\d+)(?:&|$)/.exec(window.location.search);

Module = {
    canvas: canvas,
    arguments: seed ? ['--seed', seed[1]] : [],
    print: function(text) { console.log(text); },
    printErr: function(text) { console.error(text); },
    instantiateWasm: instantiate,
    preRun: [function() {
        Module.addRunDependency('title files');
        titleArrived.then(function(bytes) {
            install(titlePack, bytes);
            Module.removeRunDependency('title files');
        }, function() {});
    }],
    postRun: [function() {
        started = true;
        if (!waiting) {
            loading.hidden = true;
        }
        if (runArrived) {
            installRun();
        }
    }],
    showWaiting: showWaiting,
    onAbort: function(what) {
        showSentence(caption + ' could not start; reload the page to try again.', what);
    },
};

// The script is run only once it is known whole and as built.
fetchChecked('code', files.code).then(function(bytes) {
    var script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([bytes], {type: 'text/javascript'}));
    script.onerror = function() { filesFailed('marumichi.js did not run'); };
    document.body.appendChild(script);
}).catch(function(e) { filesFailed(e.message); });
focusCanvas();
})();
