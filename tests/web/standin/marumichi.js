// A stand-in for the real marumichi.js, for working on the page and its tests without the
// WebAssembly build: the same Module contract (progress, canvas, the three exports, key events,
// 60 game frames a second, pausing while hidden), with flat colours for pictures.
'use strict';

(function() {
var gl = Module.canvas.getContext('webgl', {alpha: false});
var held = {};
var frames = 0;
var scene = 0;
var titleChoosing = false;
var anyWasHeld = true;
var spaceWasHeld = true;
var sideWasHeld = false;
var sceneFrames = 0;
var lane = 1;
var audio = 1;
var last = null;
var owed = 0;

window.addEventListener('keydown', function(e) {
    held[e.code || e.keyCode] = true;
    audio = 2;
});
window.addEventListener('keyup', function(e) { delete held[e.code || e.keyCode]; });
window.addEventListener('blur', function() { held = {}; });

function anyHeld() { return Object.keys(held).length > 0; }

function update() {
    sceneFrames += 1;
    if (scene === 0) {
        if (!titleChoosing) {
            if (!anyHeld() && anyWasHeld === false && sceneFrames > 1 && pressedOnce) {
                titleChoosing = true;
            }
        } else if (held.Space && !spaceWasHeld) {
            scene = 1;
            sceneFrames = 0;
            lane = 1;
        }
    } else if (scene === 1) {
        var side = held.ArrowLeft || held.ArrowRight;
        if (sceneFrames > 180 && side && !sideWasHeld) {
            lane = Math.max(0, Math.min(2, lane + (held.ArrowRight ? 1 : -1)));
        }
        sideWasHeld = side;
        if (sceneFrames > 600 && held.Space && !spaceWasHeld) {
            scene = 2;
            sceneFrames = 0;
        }
    } else if (held.Space && !spaceWasHeld) {
        scene = 0;
        sceneFrames = 0;
        titleChoosing = false;
        pressedOnce = false;
    }
    if (anyHeld()) {
        pressedOnce = true;
    }
    anyWasHeld = anyHeld();
    spaceWasHeld = !!held.Space;
}
var pressedOnce = false;

function draw() {
    var colours = [[0.1, 0.2, 0.6], [0.2, 0.5, 0.2], [0.6, 0.1, 0.1]];
    var c = colours[scene];
    gl.disable(gl.SCISSOR_TEST);
    gl.clearColor(c[0], c[1], c[2], 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    if (scene === 1) {
        gl.enable(gl.SCISSOR_TEST);
        gl.scissor(lane * 140 + 40, 40, 120, 160);
        gl.clearColor(1, 1, 0, 1);
        gl.clear(gl.COLOR_BUFFER_BIT);
    }
}

function tick(now) {
    requestAnimationFrame(tick);
    if (document.hidden) {
        last = null;
        return;
    }
    if (last !== null) {
        owed += Math.min(now - last, 1000 / 30) * 60 / 1000;
    } else {
        owed = Math.max(owed, 0);
    }
    last = now;
    if (owed >= 1) {
        owed -= 1;
        frames += 1;
        update();
        draw();
    }
}

Module._marumichi_frame_count = function() {
    return frames;
};
Module._marumichi_scene = function() {
    return scene;
};
Module._marumichi_audio_state = function() {
    return audio;
};

var loaded = 0;
var timer = setInterval(function() {
    loaded += 25;
    Module.setStatus('Downloading data... (' + loaded + '/100)');
    if (loaded >= 100) {
        clearInterval(timer);
        Module.setStatus('');
        if (Module.monitorRunDependencies) {
            Module.monitorRunDependencies(0);
        }
        draw();
        requestAnimationFrame(tick);
    }
}, 20);
})();
