// What a desktop game does that a page does not: the frame loop is the game's own, paced to 60
// frames a second by the game and held while the window is inactive; it has threads; and its
// files are all there from the start. Windows borrows this file.
#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "platform/report.h"
#include "platform/sdl/ahead/idle_work.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/frames/frame_gate.h"
#include "platform/sdl/frames/frame_pacer.h"
#include "platform/sdl/system.h"
#include "platform/window.h"

namespace platform::detail {

namespace {

using Clock = std::chrono::steady_clock;

// Idle work stops this long before the wait it fills is over, so one piece running late does not
// make the frame late.
constexpr auto kIdleMargin = std::chrono::milliseconds(2);

// When the program started: its start-up belongs inside the pause before the first frame.
const Clock::time_point programStart = Clock::now();

FramePacer& GetPacer() {
    static FramePacer pacer(
        [] {
            return std::chrono::duration_cast<FramePacer::Duration>(
                Clock::now().time_since_epoch());
        },
        [](FramePacer::Duration wait) {
            const Clock::time_point end = Clock::now() + wait;
            RunIdleWork(end - kIdleMargin, false);
            PreciseSleep(end - Clock::now());
        });
    return pacer;
}

// How many game frames each shown frame carries.
FrameGate& GetGate() {
    static FrameGate gate;
    return gate;
}

// A game frame run before the shown one, in the same shown frame: it waits for nothing.
bool catchingUp = false;

double NowMs() {
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

// The display's refresh rate in Hz, 0 when it is not known (virtual displays).
int RefreshRate(SDL_Window* window) {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window, &mode) != 0) {
        return 0;
    }
    return mode.refresh_rate;
}

}  // namespace

void RunFrameLoop(void (*frame)(void*), void (*stop)(void*), void* context, int startPauseMs) {
    const auto started =
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - programStart);
    SleepMilliseconds(startPauseMs - static_cast<int>(started.count()));
    auto& backend = GetBackend();
    // PumpEvents waits for the shown frame's moment; on a display steadily slower than 60 Hz a
    // game frame that is not drawn may come before it, with its own keys, and no wait.
    bool ended = PumpEvents() != 0;
    while (!ended) {
        const int due = std::max(1, GetGate().Due(NowMs()));
        for (int i = 1; i < due && !ended; ++i) {
            backend.unseenFrame = true;
            frame(context);
            backend.unseenFrame = false;
            catchingUp = true;
            ended = PumpEvents() != 0;
            catchingUp = false;
        }
        if (!ended) {
            frame(context);
            ended = PumpEvents() != 0;
        }
    }
    stop(context);
}

// The wait for the frame's moment is here, before the keys are read, rather than between drawing
// and presenting: a frame starts its learned budget (what update, draw and present take, with a
// margin) before its tick and is presented as soon as it is drawn, so a press reaches the screen
// up to a frame sooner than from a frame drawn early and held for its tick.
void WaitForFrameStart() {
    if (!catchingUp) {
        GetPacer().WaitForFrameStart();
    }
}

void ShowFrame(SDL_Renderer* renderer) {
    GetPacer().FrameReady();
    SDL_RenderPresent(renderer);
    GetPacer().FramePresented();
}

// Vsync paces the game by itself only at 60 Hz. Below 100 Hz, or at an unknown rate, the
// vertical-blank wait would fight the 1/60 s clock and cost whole refreshes, so it is turned
// off; faster displays keep it and show each frame at the first blank after its tick.
void ChooseFramePacing(SDL_Renderer* renderer, SDL_Window* window) {
    SDL_RendererInfo info{};
    const bool vsync =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    const int refresh = RefreshRate(window);
    const bool vsyncAt60Hz = vsync && refresh >= 59 && refresh <= 61;
    if (vsync && !vsyncAt60Hz && refresh < 100) {
        SDL_RenderSetVSync(renderer, 0);
    }
    GetPacer().Reset(vsyncAt60Hz, vsync && refresh >= 100);
}

bool HoldsWhileInactive() {
    return true;
}

void RestartFramePacing() {
    GetPacer().Restart();
    GetGate().Restart();
}

// The game is never scaled: on a smaller screen part of it is out of sight, and the player is told.
void CheckScreenHoldsWindow(SDL_Window* window, int width, int height) {
    SDL_Rect screen{};
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetDisplayBounds(display, &screen) != 0 ||
        (screen.w >= width && screen.h >= height)) {
        return;
    }
    Report("the screen, %d x %d, is smaller than the window, %d x %d: part of the game is cut off",
           screen.w, screen.h, width, height);
}

bool HasThreads() {
    return true;
}

bool SoundMayStart() {
    return true;
}

// A window's graphics stay; SDL itself makes them again after a Direct3D device is reset.
bool GraphicsCanBeLost() {
    return false;
}

bool FileArrived(const char* /*path*/) {
    return true;
}

void ShowWaitingForFiles(bool /*waiting*/) {}

}  // namespace platform::detail
