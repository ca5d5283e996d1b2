#include "platform/sdl/ahead/idle_work.h"

#include "platform/sdl/backend.h"
#include "platform/sdl/sound/sound_internal.h"

namespace platform::detail {

DecodeAhead& GetDecodeAhead() {
    static DecodeAhead decodeAhead;
    return decodeAhead;
}

bool RunIdleWork(std::chrono::steady_clock::time_point until, bool startPause) {
    // First of all the sound, for the title music, and something to draw with; then, in order of
    // need, pictures loaded before there was a renderer, then pictures, sounds and glyphs of
    // scenes still to come.
    StepSounds();
    MoveGraphics(GraphicsStep::kMake);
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
