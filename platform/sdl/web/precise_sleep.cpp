#include "platform/sdl/system.h"

namespace platform::detail {

// A page's one thread must never block: the browser's animation frames pace the game.
void PreciseSleep(std::chrono::nanoseconds /*wait*/) {}

}  // namespace platform::detail
