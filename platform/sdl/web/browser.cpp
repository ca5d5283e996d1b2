// What a page does that a desktop window does not: its frames are the browser's animation
// frames, thinned to 60 game frames a second; it stops while hidden or in the background; and it
// has one thread, which must never block.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <chrono>

#include "platform/sdl/backend.h"
#include "platform/sdl/frame_gate.h"
#include "platform/sdl/system.h"
#include "platform/window.h"

namespace platform::detail {

namespace {

// Spent on preparing files at each animation frame of the start-up pause.
constexpr int kPauseSliceMs = 8;

struct Loop {
    void (*frame)(void*) = nullptr;
    void (*stop)(void*) = nullptr;
    void* context = nullptr;
    double pauseEndsMs = 0.0;
    bool hidden = false;
    bool blurred = false;
    int frames = 0;
    FrameGate gate;
    bool allFilesArrived = false;
};

Loop& L() {
    static Loop loop;
    return loop;
}

// Browsers keep a page's sound off until it gets a key, click or touch: the game opens its sound
// device once it has had one (SoundMayStart). Every such input also asks a suspended device to
// run, as some browsers make it suspended even then; a resume refused once is not fatal.
EM_JS(void, ListenForSoundResume, (), {
    var resume = function(event) {
        if (event.isTrusted)
            Module['playerActed'] = true;
        if (typeof AL == 'undefined' || !AL.currentCtx)
            return;
        var context = AL.currentCtx.audioCtx;
        if (context.state == 'suspended')
            context.resume();
    };
    [ 'keydown', 'mousedown', 'pointerdown', 'touchstart', 'touchend' ].forEach(
        function(name) { window.addEventListener(name, resume, true); });
});

// A key, a click or a touch the browser counts as the player's own.
EM_JS(int, PlayerHasActed, (), {
    if (navigator.userActivation)
        return navigator.userActivation.hasBeenActive ? 1 : 0;
    return Module['playerActed'] ? 1 : 0;
});

EM_JS(int, SoundState, (), {
    if (typeof AL == 'undefined' || !AL.currentCtx)
        return 0;
    var state = AL.currentCtx.audioCtx.state;
    return state == 'running' ? 2 : state == 'suspended' ? 1 : 0;
});

EM_JS(int, PageHidden, (), { return document.hidden ? 1 : 0; });

// Listened for on the canvas directly: a graphics context let go takes every listener emscripten
// keeps on its canvas with it. Cancelling the loss asks the browser to give the context back.
EM_JS(void, ListenForGraphicsLoss, (), {
    var canvas = Module['canvas'];
    canvas.addEventListener(
        'webglcontextlost', function(event) {
            event.preventDefault();
            _marumichi_graphics_lost();
        });
    canvas.addEventListener(
        'webglcontextrestored', function() { _marumichi_graphics_given_back(); });
});

// The page shows how far its loading has got while the game waits for files.
EM_JS(void, ShowPageWaiting, (int waiting), {
    if (Module['showWaiting'])
        Module['showWaiting'](waiting != 0);
});

// A page that times the game (the input-latency benchmark) hears of every game frame: its number
// and its start on the page's clock. Nothing listens in play.
EM_JS(void, TellPageOfFrame, (int frame, double startMs), {
    if (Module['onGameFrame'])
        Module['onGameFrame'](frame, startMs);
});

void Pause(bool hidden, bool blurred) {
    Loop& loop = L();
    loop.hidden = hidden;
    loop.blurred = blurred;
    // Back from a pause: the game goes on where it stood, no frame is caught up.
    loop.gate.Restart();
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    Pause(event->hidden != 0, L().blurred);
    return EM_FALSE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
    Pause(L().hidden, true);
    return EM_FALSE;
}

EM_BOOL OnFocus(int, const EmscriptenFocusEvent*, void*) {
    Pause(L().hidden, false);
    return EM_FALSE;
}

void AnimationFrame(void*) {
    Loop& loop = L();
    const double now = emscripten_get_now();
    if (now < loop.pauseEndsMs) {
        // The desktop's start-up pause, a slice at a time: the page must keep answering.
        const double left = loop.pauseEndsMs - now;
        SleepMilliseconds(left < kPauseSliceMs ? static_cast<int>(left) + 1 : kPauseSliceMs);
        return;
    }
    // Without graphics nothing runs: the game stands where it stood, its sound goes on.
    if (loop.hidden || loop.blurred || GetBackend().graphicsLost || !loop.gate.Due(now)) {
        return;
    }
    if (PumpEvents() != 0) {
        emscripten_cancel_main_loop();
        loop.stop(loop.context);
        return;
    }
    loop.frame(loop.context);
    ++loop.frames;
    TellPageOfFrame(loop.frames, now);
}

// After a frame the game has a few milliseconds to prepare files and glyphs for later ones.
constexpr auto kIdleAfterFrame = std::chrono::milliseconds(4);

}  // namespace

// The pause counts from the page's opening (the page's clock starts there): the player has
// already watched the files load.
void RunFrameLoop(void (*frame)(void*), void (*stop)(void*), void* context, int startPauseMs) {
    Loop& loop = L();
    loop.frame = frame;
    loop.stop = stop;
    loop.context = context;
    loop.pauseEndsMs = startPauseMs;
    loop.hidden = PageHidden() != 0;
    ListenForSoundResume();
    ListenForGraphicsLoss();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnBlur);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnFocus);
    // 0: at the browser's animation frames.
    emscripten_set_main_loop_arg(AnimationFrame, nullptr, 0, EM_FALSE);
}

// The animation frame already came at its moment.
void WaitForFrameStart() {}

void ShowFrame(SDL_Renderer* renderer) {
    SDL_RenderPresent(renderer);
    RunIdleWork(std::chrono::steady_clock::now() + kIdleAfterFrame, false);
}

// The browser shows the canvas at its own refresh. Vsync stays as SDL made it: turned off, it
// would have emscripten call the frames on timers instead of at animation frames.
void ChooseFramePacing(SDL_Renderer* /*renderer*/, SDL_Window* /*window*/) {}

bool HoldsWhileInactive() {
    return false;
}

void RestartFramePacing() {
    L().gate.Restart();
}

// A page scales its canvas to the room it has.
void CheckScreenHoldsWindow(SDL_Window* /*window*/, int /*width*/, int /*height*/) {}

bool HasThreads() {
    return false;
}

bool GraphicsCanBeLost() {
    return true;
}

// Not before the title is shown either: the browser takes a few hundred milliseconds to open its
// sound, which the first frame does not wait for, and no player hears the title music before
// touching the page anyway.
bool SoundMayStart() {
    return L().frames > 0 && PlayerHasActed() != 0;
}

// The title's files come packed before the game starts, the rest while the title shows; the page
// says when all have arrived.
bool FileStillComing(const char* path) {
    struct stat status {};
    return !L().allFilesArrived && stat(path, &status) != 0;
}

void ShowWaitingForFiles(bool waiting) {
    ShowPageWaiting(waiting ? 1 : 0);
}

}  // namespace platform::detail

// For the page and its tests, as Module._marumichi_frame_count() and so on.
extern "C" {

EMSCRIPTEN_KEEPALIVE int marumichi_frame_count() {
    return platform::detail::L().frames;
}

EMSCRIPTEN_KEEPALIVE int marumichi_audio_state() {
    return platform::detail::SoundState();
}

EMSCRIPTEN_KEEPALIVE void marumichi_graphics_lost() {
    platform::detail::LoseGraphics();
}

// The next frame makes the renderer, the window and every texture again, and the game goes on
// from where it stood, nothing caught up.
EMSCRIPTEN_KEEPALIVE void marumichi_graphics_given_back() {
    platform::detail::GiveBackGraphics();
    platform::detail::L().gate.Restart();
}

// Called by the page once every file of the game is in its file system.
EMSCRIPTEN_KEEPALIVE void marumichi_files_arrived() {
    platform::detail::L().allFilesArrived = true;
}
}
