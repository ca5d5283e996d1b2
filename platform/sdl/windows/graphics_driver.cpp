#include "platform/sdl/system.h"

namespace platform::detail {

// Windows' graphics drivers need nothing from the game.
void PrepareGraphicsDriver() {}

}  // namespace platform::detail
