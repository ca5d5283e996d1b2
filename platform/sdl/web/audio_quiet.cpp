#include "platform/sdl/system.h"

namespace platform::detail {

// The browser's sound has nothing to complain about on standard error.
void QuietSoundLibraries() {}
void StopQuietingSoundLibraries() {}

}  // namespace platform::detail
