// What the game does with time it would otherwise wait away (the start-up pause, what is left of
// a frame) and just before each frame: the sound device and the window first, then, a piece at a
// time, whatever later frames would otherwise wait for. The frames (frames.h) call it; nothing
// else does.
#pragma once

#include <chrono>

namespace platform::detail {

enum class IdleTime {
    kStartPause,     // before the first frame: the drawing is warmed up too
    kBetweenFrames,  // what is left of a frame
    // Just before a frame reads its events: the sound, the window and the drawing warmed up, if
    // the pause had no time for them. Drawn now, before the frame clears the back buffer, the
    // warm-up is never seen, and it keeps its cost from a change of scene. Nothing else is done.
    kBeforeFrame,
};

// Prepares what later frames will need, a piece at a time, until the time is up or nothing is
// left: the sounds' device and states and the window first, then textures, pictures, sounds and
// glyphs. True when something was done after the window.
bool RunIdleWork(std::chrono::steady_clock::time_point until, IdleTime time);

}  // namespace platform::detail
