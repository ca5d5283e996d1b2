// The path of a frame: RunFrames → (a desktop's loop, or the system at each displayed frame)
// → idle work before the frame → PumpEvents → the game's frame → PresentBackBuffer → ShowFrame
// → (the pacer, whose waits are idle work, or what is left of the displayed frame as idle work).
#include "platform/sdl/frames/frames.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

#include "platform/sdl/ahead/decode_ahead.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/frames/frame_gate.h"
#include "platform/sdl/frames/frame_pacer.h"
#include "platform/sdl/frames/idle_budget.h"
#include "platform/sdl/frames/idle_work.h"
#include "platform/sdl/frames/lost_graphics_clock.h"
#include "platform/sdl/system.h"
#include "platform/window.h"

namespace platform {

namespace detail {

namespace {

using Clock = std::chrono::steady_clock;

// Idle work stops this long before the wait it fills is over, so one piece running late does not
// make the frame late.
constexpr auto kIdleMargin = std::chrono::milliseconds(2);
// How often a pause looks for a close or a signal.
constexpr auto kPausePoll = std::chrono::milliseconds(10);
// Spent on the start-up pause at each displayed frame of a page: the page must keep answering.
constexpr int kPauseSliceMs = 8;

struct Frames {
    void (*frame)(void*) = nullptr;
    void (*stop)(void*) = nullptr;
    void* context = nullptr;
    double pauseEndsMs = 0.0;
    bool displayed = false;  // the frames come at the system's displayed frames
    bool unseen = false;     // the game frame running is not the last of its displayed frame
    // A desktop's game frame before the shown one, in the same shown frame: it waits for nothing.
    bool catchingUp = false;
    int count = 0;
    // How many game frames each displayed frame carries.
    FrameGate gate;
    // A page's time between frames.
    IdleBudget idle;
    LostGraphicsClock lost;
};

Frames& GetFrames() {
    static Frames frames;
    return frames;
}

// A desktop's frames, paced by the owner: each starts as late as its learned cost allows.
FramePacer& GetPacer() {
    static FramePacer pacer(
        [] {
            return std::chrono::duration_cast<FramePacer::Duration>(
                Clock::now().time_since_epoch());
        },
        [](FramePacer::Duration wait) {
            const Clock::time_point end = Clock::now() + wait;
            RunIdleWork(end - kIdleMargin, IdleTime::kBetweenFrames);
            PreciseSleep(end - Clock::now());
        });
    return pacer;
}

// The wait for the frame's moment is here, before the keys are read, rather than between drawing
// and presenting: a frame starts its learned budget (what update, draw and present take, with a
// margin) before its tick and is presented as soon as it is drawn, so a press reaches the screen
// up to a frame sooner than from a frame drawn early and held for its tick. False when the game
// must end.
bool NextEvents() {
    Frames& frames = GetFrames();
    if (!frames.displayed && !frames.catchingUp) {
        GetPacer().WaitForFrameStart();
    }
    RunIdleWork(Clock::now(), IdleTime::kBeforeFrame);
    return PumpEvents() == 0;
}

void RunGameFrame(bool seen) {
    Frames& frames = GetFrames();
    frames.unseen = !seen;
    frames.frame(frames.context);
    frames.unseen = false;
    ++frames.count;
}

void End() {
    Frames& frames = GetFrames();
    if (frames.displayed) {
        StopDisplayedFrames();
    }
    frames.stop(frames.context);
}

// A page's displayed frame: below 60 Hz it may carry two game frames, and only the last is drawn.
void DisplayedFrame() {
    Frames& frames = GetFrames();
    const double now = ClockMs();
    if (now < frames.pauseEndsMs) {
        const double left = frames.pauseEndsMs - now;
        SleepMilliseconds(left < kPauseSliceMs ? static_cast<int>(left) + 1 : kPauseSliceMs);
        return;
    }
    // Without graphics nothing runs: the game stands where it stood, its sound goes on.
    if (GraphicsTakenAway()) {
        MoveGraphics(GraphicsStep::kTakeAway);
    }
    const PageView view = ViewOfPage();
    const bool lost = GetBackend().graphics == Graphics::kLost;
    if (frames.lost.TooLong(now, lost, view != PageView::kHidden)) {
        TellGraphicsGone();
    }
    if (view != PageView::kShown || lost) {
        return;
    }
    const int due = frames.gate.Due(now);
    frames.idle.FrameStarted(now, frames.gate.SteadyGapMs());
    for (int i = 0; i < due; ++i) {
        if (!NextEvents()) {
            End();
            return;
        }
        RunGameFrame(i + 1 == due);
        TellOfGameFrame(frames.count, now);
    }
}

// A desktop's loop. PumpEvents waits for the shown frame's moment; on a display steadily slower
// than 60 Hz a game frame that is not drawn may come before it, with its own keys, and no wait.
void Loop() {
    Frames& frames = GetFrames();
    SleepMilliseconds(static_cast<int>(frames.pauseEndsMs) - static_cast<int>(ClockMs()));
    bool ended = !NextEvents();
    while (!ended) {
        const int due = std::max(1, frames.gate.Due(ClockMs()));
        for (int i = 1; i < due && !ended; ++i) {
            RunGameFrame(false);
            frames.catchingUp = true;
            ended = !NextEvents();
            frames.catchingUp = false;
        }
        if (!ended) {
            RunGameFrame(true);
            ended = !NextEvents();
        }
    }
    End();
}

}  // namespace

bool FrameSeen() {
    return !GetFrames().unseen;
}

void ShowFrame(SDL_Renderer* renderer) {
    Frames& frames = GetFrames();
    if (!frames.displayed) {
        GetPacer().FrameReady();
        SDL_RenderPresent(renderer);
        GetPacer().FramePresented();
        return;
    }
    // What is left of the displayed frame, less what the browser needs of it, prepares files and
    // glyphs for later frames; on a slow phone the frames keep their rate and that work waits.
    SDL_RenderPresent(renderer);
    const double now = ClockMs();
    const double left = frames.idle.Until(now) - now;
    if (left > 0.0 &&
        RunIdleWork(Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                       std::chrono::duration<double, std::milli>(left)),
                    IdleTime::kBetweenFrames)) {
        frames.idle.Spent();
    }
}

void RestartFrames() {
    GetPacer().Restart();
    GetFrames().gate.Restart();
}

void PaceForNewWindow() {
    const auto& backend = GetBackend();
    const FramePacing pacing = ChooseFramePacing(backend.renderer, backend.window);
    GetPacer().Reset(pacing.vsyncAt60Hz, pacing.vsyncFaster);
}

int GameFramesRun() {
    return GetFrames().count;
}

}  // namespace detail

// The pause ends startPauseMs after the program started, a page's after it was opened: the player
// has already watched the files load.
void RunFrames(void (*frame)(void*), void (*stop)(void*), void* context, int startPauseMs) {
    detail::Frames& frames = detail::GetFrames();
    frames.frame = frame;
    frames.stop = stop;
    frames.context = context;
    frames.pauseEndsMs = startPauseMs;
    frames.displayed = detail::CallAtDisplayedFrames(detail::DisplayedFrame);
    if (!frames.displayed) {
        detail::Loop();
    }
}

void PresentBackBuffer() {
    const auto& backend = detail::GetBackend();
    if (detail::Renderer() == nullptr) {
        return;
    }
    if (backend.headless) {
        SDL_RenderFlush(backend.renderer);
        return;
    }
    detail::ShowFrame(backend.renderer);
}

void SleepMilliseconds(int milliseconds) {
    if (milliseconds <= 0) {
        return;
    }
    using detail::Clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
    const bool events = detail::Started() && SDL_WasInit(SDL_INIT_EVENTS) != 0;
    while (Clock::now() < end) {
        // A close or a signal ends the pause at once; the next PumpEvents then ends the game.
        if (events && detail::QuitPending()) {
            return;
        }
        const Clock::time_point step = std::min(end, Clock::now() + detail::kPausePoll);
        if (!detail::RunIdleWork(step, detail::IdleTime::kStartPause)) {
            // Nothing to do until another file is decoded (without threads, by this call).
            detail::GetDecodeAhead().WaitForProgress(step);
        }
    }
}

}  // namespace platform
