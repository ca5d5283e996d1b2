// What the game does with time it would otherwise wait away (the start-up pause, what is left of
// a frame): the sound device and the window first, then, a piece at a time, whatever later
// frames would otherwise wait for.
#pragma once

#include <chrono>

#include "platform/sdl/ahead/decode_ahead.h"

namespace platform::detail {

// The files the game said it will load, decoded ahead of their loads.
DecodeAhead& GetDecodeAhead();

// Prepares what later frames will need, a piece at a time, until the time is up or nothing is
// left: the sounds' device and states and the window first, then textures, pictures, sounds and
// glyphs. True when something was done. Only the start-up pause (startPause) warms the drawing
// up: after it, the first frames do that as fast themselves.
bool RunIdleWork(std::chrono::steady_clock::time_point until, bool startPause);

}  // namespace platform::detail
