#include "platform/sdl/system.h"

namespace platform::detail {

// The browser's WebGL needs nothing from the game.
void PrepareGraphicsDriver() {}

}  // namespace platform::detail
