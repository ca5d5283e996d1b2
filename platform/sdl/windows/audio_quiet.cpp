#include "platform/sdl/system.h"

namespace platform::detail {

// A game started from the desktop has no console to complain to.
void QuietSoundLibraries() {}
void StopQuietingSoundLibraries() {}

}  // namespace platform::detail
