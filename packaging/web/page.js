// The page around the game: checks what the browser offers, loads marumichi.js with a progress
// bar, keeps the canvas focused and sized, and turns the touch buttons into real key events.
'use strict';

var Module;

(function() {
var canvas = document.getElementById('canvas');
var loading = document.getElementById('loading');
var progress = document.getElementById('progress');
var status = document.getElementById('status');
var missing = document.getElementById('missing');
var caption = document.title;

function showSentence(text) {
    canvas.hidden = true;
    loading.hidden = true;
    missing.textContent = text;
    missing.hidden = false;
}

function hasWebAssembly() {
    return typeof WebAssembly === 'object' && typeof WebAssembly.instantiate === 'function';
}

function hasWebGL() {
    try {
        var probe = document.createElement('canvas');
        var gl = probe.getContext('webgl') || probe.getContext('experimental-webgl');
        if (!gl) {
            return false;
        }
        // Give the context back at once: browsers keep only a few alive.
        var lose = gl.getExtension('WEBGL_lose_context');
        if (lose) {
            lose.loseContext();
        }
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

if (!hasWebAssembly()) {
    showSentence(
        caption + ' needs WebAssembly, which this browser does not have or has ' +
        'turned off.');
    return;
}
if (!hasWebGL()) {
    showSentence(caption + ' needs WebGL, which this browser does not have or has turned off.');
    return;
}

canvas.addEventListener('webglcontextlost', function(event) {
    event.preventDefault();
    showSentence(
        'The browser took the graphics away from ' + caption + '; reload the page to play again.');
});

function finishLoading() {
    progress.value = progress.max;
    loading.hidden = true;
}

var seed = /[?&]seed=(\d+)(?:&|$)/.exec(window.location.search);

Module = {
    canvas: canvas,
    arguments: seed ? ['--seed', seed[1]] : [],
    print: function(text) { console.log(text); },
    printErr: function(text) { console.error(text); },
    // The file packager says "Downloading data... (done/total)"; an empty text means ready.
    setStatus: function(text) {
        var parts = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
        if (parts) {
            progress.max = Number(parts[2]);
            progress.value = Number(parts[1]);
            status.textContent = 'Loading';
        } else if (text) {
            status.textContent = text.replace(/\.\.\.$/, '');
        } else {
            finishLoading();
        }
    },
    totalDependencies: 0,
    monitorRunDependencies: function(left) {
        this.totalDependencies = Math.max(this.totalDependencies, left);
        if (left === 0) {
            finishLoading();
        }
    },
    onAbort: function(what) { showSentence(caption + ' could not start: ' + what); },
};

var script = document.createElement('script');
script.src = 'marumichi.js';
script.onerror = function() {
    showSentence(caption + ' could not load its files; reload the page to try again.');
};
document.body.appendChild(script);
focusCanvas();
})();
