#include "platform/sdl/frames/idle_work.h"

#include "platform/sdl/ahead/decode_ahead.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/frames/frames.h"
#include "platform/sdl/sound/sound_internal.h"

namespace platform::detail {

namespace {

// The window, made if it waits, and the frames paced for its display.
void MakeWaitingWindow() {
    if (GetBackend().graphics != Graphics::kWaiting) {
        return;
    }
    MoveGraphics(GraphicsStep::kMake);
    if (GetBackend().graphics == Graphics::kOpen) {
        PaceForNewWindow();
    }
}

}  // namespace

bool RunIdleWork(std::chrono::steady_clock::time_point until, IdleTime time) {
    // First of all the sound, for the title music, and something to draw with; then, in order of
    // need, pictures loaded before there was a renderer, then pictures, sounds and glyphs of
    // scenes still to come.
    StepSounds();
    MakeWaitingWindow();
    if (time == IdleTime::kBeforeFrame) {
        WarmUpDrawing();
        return false;
    }
    const bool startPause = time == IdleTime::kStartPause;
    bool did = false;
    while (std::chrono::steady_clock::now() < until) {
        const bool piece = MakeNextTexture() || (startPause && WarmUpDrawing()) ||
                           PrepareNextPicture() || PrepareNextSound() || PrepareNextGlyph() ||
                           GetDecodeAhead().DecodeFor(until);
        if (!piece) {
            break;
        }
        did = true;
    }
    return did;
}

}  // namespace platform::detail
