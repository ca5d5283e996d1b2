// The page around the game: checks what the browser offers; loads the game's code and its files,
// the title's first and the rest while the title shows, each checked, with a progress bar; keeps
// the canvas focused (touch.js lays it out and turns touches into keys); keeps the files for
// play without a network; and says in a sentence whatever stops the game, the details going to
// the console.
'use strict';

import {focusCanvas, startTouch} from './touch.js?v=@BUILD@';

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

// Every file asked for, by its name on the bar: {state, count, sum, parts}, its state one of
// 'fetching', 'waiting' (to be asked again), 'arrived' and 'failed'; the bytes in so far, their
// CRC-32 and the pieces they came in.
var loads = {};
// The files the bar shows now.
var shown = [];
// A run confirmed before the run's files are in: the bar shows how far they have got.
var waiting = false;

function expect(names) {
    shown = names;
    showProgress();
}

function sizeOf(name) {
    return name === 'code' ? files.code.size :
        name === 'wasm' ? files.wasm.size :
        name === titlePack.name ? titlePack.size : runPack.size;
}

function showProgress() {
    var sum = 0;
    var total = 0;
    var retrying = false;
    shown.forEach(function(name) {
        var load = loads[name];
        total += sizeOf(name);
        if (load) {
            sum += load.count;
            retrying = retrying || load.state === 'waiting';
        }
    });
    progress.max = total;
    progress.value = sum;
    var line = waiting || retrying ? 'Waiting for the network' : 'Loading';
    status.textContent = waiting ?
        line + ': ' + (sum / 1e6).toFixed(1) + ' of ' + (total / 1e6).toFixed(1) + ' MB' : line;
}

// --- Fetching, again while the link fails -------------------------------------------------------

// A link that fails (no answer, a connection cut, a server busy for a moment) is asked again after
// a growing pause, for a minute at least after the last byte came. A file that comes whole but
// not as built is never asked again: that is the host's doing, not the link's.
var kPausesMs = [1000, 2000, 4000, 8000];  // then the last one again and again
var kTryForMs = 60000;
var kSilentMs = 10000;  // a try that brings no byte for this long is given up
var kBusyStatuses = [408, 429, 500, 502, 503, 504];  // a host busy for a moment
// Tests shorten all of these, so that a link that never comes back is given up in seconds.
var linkTime = window.marumichiLinkTimeScale || 1;

function wrongFile(message) {
    var e = new Error(message);
    e.wrongFile = true;
    return e;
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
        throw wrongFile(built.file + ': ' + count + ' bytes where ' + built.size + ' were built');
    }
    var hex = sum.toString(16).padStart(8, '0');
    if (hex !== built.crc32) {
        throw wrongFile(built.file + ': CRC-32 ' + hex + ' where ' + built.crc32 + ' was built');
    }
}

// Throws unless the response brings the bytes from `from` on (206) or the whole file: a host busy
// for a moment is a failing link, anything else a wrong file.
function checkAnswer(response, built, from) {
    if (response.status === 206) {
        var range = /^bytes (\d+)-/.exec(response.headers.get('Content-Range') || '');
        if (!range || Number(range[1]) !== from) {
            throw wrongFile(built.file + ': a part from byte ' + (range && range[1]) + ' where ' +
                            from + ' was asked');
        }
    } else if (kBusyStatuses.indexOf(response.status) >= 0) {
        throw new Error(response.status + ' ' + response.statusText);
    } else if (!response.ok) {
        throw wrongFile(built.file + ': ' + response.status + ' ' + response.statusText);
    } else if (/^text\/html/.test(response.headers.get('Content-Type'))) {
        throw wrongFile(built.file + ': a page in its place');
    }
}

// One try at the bytes of the file from load.count on, or at all of them where the server does
// not answer with a part, each piece handed to heed as it comes. Resolves once the body has ended
// as the server meant it to; rejects with a wrong file, or with whatever cut the link short.
function tryOnce(load, built, heed) {
    return new Promise(function(resolve, reject) {
        var from = load.count;
        var abort = typeof AbortController === 'function' ? new AbortController() : null;
        var over = false;
        var silence = 0;
        function end(error) {
            if (over) {
                return;
            }
            over = true;
            clearTimeout(silence);
            if (error) {
                if (abort) {
                    abort.abort();
                }
                reject(error);
            } else {
                resolve();
            }
        }
        function heard() {
            clearTimeout(silence);
            silence = setTimeout(function() {
                end(new Error('no byte for ' + kSilentMs * linkTime / 1000 + ' s'));
            }, kSilentMs * linkTime);
        }
        heard();
        var init = abort ? {signal: abort.signal} : {};
        if (from > 0) {
            init.headers = {Range: 'bytes=' + from + '-'};
        }
        fetch(versioned(built.file), init).then(function(response) {
            if (over) {
                return;
            }
            heard();
            checkAnswer(response, built, from);
            if (response.status !== 206) {
                load.parts = [];
                load.count = 0;
                load.sum = 0;
            }
            // A body the server gave a length for is cut short by the browser's own check, as an
            // error: one that ends without error is the whole of what the server sends.
            var told = response.headers.has('Content-Length');
            function take(bytes) {
                heard();
                if (load.count + bytes.length > built.size) {
                    throw wrongFile(built.file + ': more than the ' + built.size +
                                    ' bytes built');
                }
                load.parts.push(bytes);
                load.count += bytes.length;
                load.sum = crc32(bytes, load.sum);
                heed(bytes);
                showProgress();
            }
            function ended() {
                if (load.count < built.size && !told) {
                    throw new Error('cut short at ' + load.count + ' bytes');
                }
                end();
            }
            if (!response.body || !response.body.getReader) {
                return response.arrayBuffer().then(function(buffer) {
                    if (!over) {
                        take(new Uint8Array(buffer));
                        ended();
                    }
                });
            }
            var reader = response.body.getReader();
            function next() {
                return reader.read().then(function(part) {
                    if (over) {
                        reader.cancel().catch(function() {});
                    } else if (part.done) {
                        ended();
                    } else {
                        take(part.value);
                        return next();
                    }
                });
            }
            return next();
        }).catch(function(e) { end(e || new Error('failed')); });
    });
}

// A file's bytes, whole and as built, asked for again while the link fails, each time only for
// the bytes still missing where the server gives parts; counted into the bar as they arrive.
// stream (a ReadableStream's controller), when given, gets the bytes of the first try as they come,
// and is closed once they are the file as built, or errors as soon as they are not.
function fetchFile(name, built, stream) {
    var load = {state: 'fetching', count: 0, sum: 0, parts: []};
    loads[name] = load;
    function feed(how, value) {
        try {
            if (stream) {
                stream[how](value);
            }
        } catch (e) {
            stream = null;  // the reader has gone: a compiler that found a fault
        }
    }
    var pauses = 0;
    var failingSince = 0;
    return new Promise(function(resolve, reject) {
        function attempt() {
            var brought = false;
            load.state = 'fetching';
            showProgress();
            tryOnce(load, built, function(bytes) {
                brought = true;
                feed('enqueue', bytes);
            }).then(function() {
                check(built, load.count, load.sum);
                load.state = 'arrived';
                feed('close');
                var bytes = new Uint8Array(load.count);
                var at = 0;
                load.parts.forEach(function(part) {
                    bytes.set(part, at);
                    at += part.length;
                });
                load.parts = [];
                resolve(bytes);
            }).catch(function(e) {
                feed('error', e);
                stream = null;
                var now = Date.now();
                if (brought || failingSince === 0) {
                    failingSince = now;
                    pauses = 0;
                }
                if (e.wrongFile || now - failingSince >= kTryForMs * linkTime) {
                    load.state = 'failed';
                    showProgress();
                    reject(e.wrongFile ? e : new Error(built.file + ': the link failed for ' +
                        (now - failingSince) / 1000 + ' s: ' + e.message));
                    return;
                }
                var pause = kPausesMs[Math.min(pauses++, kPausesMs.length - 1)] * linkTime;
                console.warn(caption + ': ' + built.file + ': ' + e.message + ' with ' +
                             load.count + ' of ' + built.size + ' bytes in; asked again in ' +
                             pause / 1000 + ' s');
                load.state = 'waiting';
                showProgress();
                setTimeout(attempt, pause);
            });
        }
        attempt();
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

// The game's code, asked for at once and, on the first try, compiled while it arrives, while
// marumichi.js loads; code asked for again is compiled once it is whole.
expect(['code', 'wasm', titlePack.name]);
var wasmStream = null;
var wasmBody = typeof WebAssembly.compileStreaming === 'function' &&
        typeof ReadableStream === 'function' ?
    new ReadableStream({start: function(controller) { wasmStream = controller; }}) :
    null;
var wasmArrived = fetchFile('wasm', files.wasm, wasmStream);
// The stream is closed only once the bytes are checked, so a file cut short or of another build
// is said as such, not as whatever compiling it makes of it. Named as WebAssembly whatever type
// the server gave it.
var compiled = (wasmBody ? WebAssembly.compileStreaming(new Response(
                               wasmBody, {headers: {'Content-Type': 'application/wasm'}})) :
                           Promise.reject(null))
                   .catch(function() {
                       return wasmArrived.then(function(bytes) {
                           return WebAssembly.compile(bytes);
                       });
                   });
compiled.catch(function(e) { filesFailed('marumichi.wasm: ' + e); });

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

var titleArrived = fetchFile(titlePack.name, titlePack);
titleArrived.catch(function(e) { filesFailed(e.message); });
startRunWhen(wasmArrived);
var runArrived = null;
var started = false;
var runInstalled = false;

// The run's files are asked for once the title's and the code are there, so they never slow the
// title on a slow line. The title plays on while they come, however long the link takes.
function startRunWhen(wasmArrived) {
    Promise.all([titleArrived, wasmArrived]).then(function() {
        runArrived = fetchFile(runPack.name, runPack);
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
// marumichi.js finds it there.
window.Module = Module;

// The script is run only once it is known whole and as built.
fetchFile('code', files.code).then(function(bytes) {
    var script = document.createElement('script');
    script.src = URL.createObjectURL(new Blob([bytes], {type: 'text/javascript'}));
    script.onerror = function() { filesFailed('marumichi.js did not run'); };
    document.body.appendChild(script);
}).catch(function(e) { filesFailed(e.message); });
focusCanvas();
})();
