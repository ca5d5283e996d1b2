// The page on a touch screen, and its size on every screen: the picture as large as the room
// allows, the buttons beside it in landscape (where thumbs rest) or under it in portrait; the
// buttons and a finger on the picture as real key events; and the hint for the screen the game is
// on.

const kTouch = '(pointer: coarse) and (hover: none)';
// Room each side of the picture in landscape: two buttons of at least 48 CSS px and their gaps.
const kSideWidth = 136;
// Under the picture in portrait, besides the buttons and the hint: their margins.
const kBelowGaps = 24;
// Whole device-pixel steps when they keep this share of the size or more.
const kWholeStepsFrom = 0.95;
// app/scene_keys.h's kAll, in its order, and the run's RunState past the goal (Finished).
const kScenes = ['title', 'run', 'result'];
const kFinished = 3;
const kScreenCheckMs = 250;

const keyCodes = {ArrowLeft: 37, ArrowRight: 39, Space: 32, KeyZ: 90};
const keyNames = {ArrowLeft: 'ArrowLeft', ArrowRight: 'ArrowRight', Space: ' ', KeyZ: 'z'};

let canvas = null;
const touchScreen = window.matchMedia(kTouch);

export function focusCanvas() {
    if (canvas && !canvas.hidden) {
        canvas.focus({preventScroll: true});
    }
}

// The picture's size, from the room the layout leaves it: nearest-neighbour in general, whole
// device-pixel steps where they cost little; never larger than 480 x 640. Beside the buttons
// when a touch screen is wider than tall.
export function layOut() {
    const root = document.documentElement;
    const width = root.clientWidth;
    const height = root.clientHeight;
    const beside = touchScreen.matches && width > height;
    root.dataset.layout = beside ? 'beside' : 'below';
    let roomWidth = width;
    let roomHeight = height;
    if (beside) {
        roomWidth -= 2 * kSideWidth;
    } else {
        roomHeight -= document.getElementById('pad').offsetHeight +
            document.getElementById('keys').offsetHeight + kBelowGaps;
    }
    const ratio = window.devicePixelRatio || 1;
    let scale = Math.min(1, roomWidth / 480, Math.max(roomHeight, 160) / 640);
    const whole = Math.floor(scale * ratio);
    if (whole >= 1 && whole >= kWholeStepsFrom * scale * ratio) {
        scale = whole / ratio;
    }
    // Sizes in whole device pixels, so no row or column is smeared over two.
    root.style.setProperty('--canvas-width', Math.floor(480 * scale * ratio) / ratio + 'px');
    root.style.setProperty('--canvas-height', Math.floor(640 * scale * ratio) / ratio + 'px');
}

// The screen the game shows: 'title' (also before it starts), 'run', 'finish' or 'result'. The
// page asks the game through its queries.
export function screenNow() {
    const game = window.Module;
    try {
        if (!game || !game.calledRun || typeof game._marumichi_scene !== 'function') {
            return 'title';
        }
        const scene = kScenes[game._marumichi_scene()] || 'title';
        return scene === 'run' && game._marumichi_run_state() === kFinished ? 'finish' : scene;
    } catch (e) {
        return 'title';
    }
}

// Built like a key the keyboard sends, so the game reads it through the same path.
function sendKey(type, code) {
    const event = new KeyboardEvent(type, {
        key: keyNames[code],
        code: code,
        keyCode: keyCodes[code],
        which: keyCodes[code],
        bubbles: true,
        cancelable: true,
    });
    // Older engines ignore keyCode in the initialiser.
    if (event.keyCode !== keyCodes[code]) {
        Object.defineProperty(event, 'keyCode', {get: () => keyCodes[code]});
        Object.defineProperty(event, 'which', {get: () => keyCodes[code]});
    }
    canvas.dispatchEvent(event);
}

// Each button is a key held while any finger is on it; codeNow names the key when the first
// finger comes, and that key is the one let go.
function holdWhilePressed(element, codeNow, touchOnly) {
    const pointers = new Set();
    let code = null;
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
            code = codeNow();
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
    element.addEventListener('contextmenu', (event) => event.preventDefault());
}

// A finger on the picture is the title's any key (Z, as in the replay scripts), and Space once
// the run is over, to go on as ● does; in a run it never brakes.
function pictureKey() {
    const screen = screenNow();
    return screen === 'finish' || screen === 'result' ? 'Space' : 'KeyZ';
}

export function startTouch(gameCanvas) {
    canvas = gameCanvas;
    document.querySelectorAll('#pad button').forEach((button) => {
        const code = button.dataset.code;
        holdWhilePressed(button, () => code, false);
    });
    holdWhilePressed(canvas, pictureKey, true);
    canvas.addEventListener('contextmenu', (event) => event.preventDefault());

    // A phone turned mid-run is laid out again; the game goes on.
    window.addEventListener('resize', layOut);
    window.addEventListener('orientationchange', layOut);
    touchScreen.addEventListener('change', layOut);
    layOut();

    const keys = document.getElementById('keys');
    const showScreen = () => {
        const screen = screenNow();
        if (keys.dataset.screen !== screen) {
            keys.dataset.screen = screen;
        }
    };
    showScreen();
    setInterval(showScreen, kScreenCheckMs);
}
