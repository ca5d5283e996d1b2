// What a page does that a desktop window does not: its frames are the browser's animation
// frames, thinned to 60 game frames a second; it stops while hidden or in the background; and it
// has one thread, which must never block.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <chrono>

#include "platform/sdl/ahead/idle_work.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/frames/frame_gate.h"
#include "platform/sdl/frames/idle_budget.h"
#include "platform/sdl/sound/sound_internal.h"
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
    IdleBudget idle;
    bool allFilesArrived = false;
    bool playerActing = false;  // inside the handler of the player's own key, click or touch
};

Loop& GetLoop() {
    static Loop loop;
    return loop;
}

// Browsers let a page's sound run only once the player has pressed a key, clicked or touched it,
// and Safari on iPhone only when the sound's context is made, or resumed, inside the handler of
// that key, click or touch (a touchend, not a touchstart): so the device opens there, in the
// first one that counts, and a context the browser stopped since (suspended, or Safari's
// interrupted by a call or another app) is resumed in every later one. Back on the page it is
// tried once without one, which some browsers allow.
EM_JS(void, ListenForThePlayer, (), {
    var resume = function() {
        if (typeof AL == 'undefined' || !AL.currentCtx)
            return;
        var context = AL.currentCtx.audioCtx;
        if (context.state == 'running' || context.state == 'closed')
            return;
        var resumed = context.resume();
        if (resumed && resumed.catch)
            resumed.catch(function(){});
    };
    var act = function(event) {
        if (!event.isTrusted || (navigator.userActivation && !navigator.userActivation.isActive))
            return;
        _marumichi_player_acted();
        resume();
    };
    [ 'keydown', 'mousedown', 'pointerup', 'touchend', 'click' ].forEach(
        function(name) { window.addEventListener(name, act, true); });
    document.addEventListener(
        'visibilitychange', function() {
            if (!document.hidden)
                resume();
        });
    window.addEventListener(
        'pageshow', function(event) {
            if (event.persisted)
                resume();
        });
});

// 2 running, 1 stopped until resumed (suspended, interrupted), 0 none or closed.
EM_JS(int, SoundState, (), {
    if (typeof AL == 'undefined' || !AL.currentCtx)
        return 0;
    var state = AL.currentCtx.audioCtx.state;
    return state == 'running' ? 2 : state == 'closed' ? 0 : 1;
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

// The context knows at once that it is lost; its event may come an animation frame later.
EM_JS(int, GraphicsContextLost, (),
      { return typeof GLctx != 'undefined' && GLctx && GLctx.isContextLost() ? 1 : 0; });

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
    Loop& loop = GetLoop();
    loop.hidden = hidden;
    loop.blurred = blurred;
    // Back from a pause: the game goes on where it stood, no frame is caught up.
    loop.gate.Restart();
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    Pause(event->hidden != 0, GetLoop().blurred);
    return EM_FALSE;
}

EM_BOOL OnBlur(int, const EmscriptenFocusEvent*, void*) {
    Pause(GetLoop().hidden, true);
    return EM_FALSE;
}

EM_BOOL OnFocus(int, const EmscriptenFocusEvent*, void*) {
    Pause(GetLoop().hidden, false);
    return EM_FALSE;
}

void AnimationFrame(void*) {
    Loop& loop = GetLoop();
    const double now = emscripten_get_now();
    if (now < loop.pauseEndsMs) {
        // The desktop's start-up pause, a slice at a time: the page must keep answering.
        const double left = loop.pauseEndsMs - now;
        SleepMilliseconds(left < kPauseSliceMs ? static_cast<int>(left) + 1 : kPauseSliceMs);
        return;
    }
    // Without graphics nothing runs: the game stands where it stood, its sound goes on.
    if (!GetBackend().graphicsLost && GraphicsContextLost() != 0) {
        LoseGraphics();
    }
    if (loop.hidden || loop.blurred || GetBackend().graphicsLost) {
        return;
    }
    // Below 60 Hz an animation frame may carry two game frames: only the last is drawn.
    const int due = loop.gate.Due(now);
    loop.idle.FrameStarted(now, loop.gate.SteadyGapMs());
    for (int i = 0; i < due; ++i) {
        if (PumpEvents() != 0) {
            emscripten_cancel_main_loop();
            loop.stop(loop.context);
            return;
        }
        GetBackend().unseenFrame = i + 1 < due;
        loop.frame(loop.context);
        GetBackend().unseenFrame = false;
        ++loop.frames;
        TellPageOfFrame(loop.frames, now);
    }
}

}  // namespace

// The pause counts from the page's opening (the page's clock starts there): the player has
// already watched the files load.
void RunFrameLoop(void (*frame)(void*), void (*stop)(void*), void* context, int startPauseMs) {
    Loop& loop = GetLoop();
    loop.frame = frame;
    loop.stop = stop;
    loop.context = context;
    loop.pauseEndsMs = startPauseMs;
    loop.hidden = PageHidden() != 0;
    ListenForThePlayer();
    ListenForGraphicsLoss();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibility);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnBlur);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnFocus);
    // 0: at the browser's animation frames.
    emscripten_set_main_loop_arg(AnimationFrame, nullptr, 0, EM_FALSE);
}

// The animation frame already came at its moment.
void WaitForFrameStart() {}

// What is left of the animation frame, less what the browser needs of it, prepares files and
// glyphs for later frames; on a slow phone the frames keep their rate and that work waits.
void ShowFrame(SDL_Renderer* renderer) {
    SDL_RenderPresent(renderer);
    Loop& loop = GetLoop();
    const double now = emscripten_get_now();
    const double left = loop.idle.Until(now) - now;
    if (left > 0.0 &&
        RunIdleWork(std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double, std::milli>(left)),
                    false)) {
        loop.idle.Spent();
    }
}

// The browser shows the canvas at its own refresh. Vsync stays as SDL made it: turned off, it
// would have emscripten call the frames on timers instead of at animation frames.
void ChooseFramePacing(SDL_Renderer* /*renderer*/, SDL_Window* /*window*/) {}

bool HoldsWhileInactive() {
    return false;
}

void RestartFramePacing() {
    GetLoop().gate.Restart();
}

// A page scales its canvas to the room it has.
void CheckScreenHoldsWindow(SDL_Window* /*window*/, int /*width*/, int /*height*/) {}

bool HasThreads() {
    return false;
}

bool GraphicsCanBeLost() {
    return true;
}

bool SoundMayStart() {
    return GetLoop().playerActing;
}

// The title's files come packed before the game starts, the rest while the title shows; the page
// says when all have arrived.
bool FileArrived(const char* path) {
    struct stat status {};
    return GetLoop().allFilesArrived || stat(path, &status) == 0;
}

void ShowWaitingForFiles(bool waiting) {
    ShowPageWaiting(waiting ? 1 : 0);
}

}  // namespace platform::detail

// For the page and its tests, as Module._marumichi_frame_count() and so on.
extern "C" {

EMSCRIPTEN_KEEPALIVE int marumichi_frame_count() {
    return platform::detail::GetLoop().frames;
}

// From the page's handler of the player's key, click or touch, before it returns.
EMSCRIPTEN_KEEPALIVE void marumichi_player_acted() {
    auto& loop = platform::detail::GetLoop();
    loop.playerActing = true;
    platform::detail::OpenWaitingDevice();
    loop.playerActing = false;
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
    platform::detail::GetLoop().gate.Restart();
}

// Called by the page once every file of the game is in its file system.
EMSCRIPTEN_KEEPALIVE void marumichi_files_arrived() {
    platform::detail::GetLoop().allFilesArrived = true;
}
}
