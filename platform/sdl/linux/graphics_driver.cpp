#include <cstdlib>

#include "platform/sdl/system.h"

namespace platform::detail {

void PrepareGraphicsDriver() {
    // Without a graphics card (a virtual display, a remote desktop) Mesa draws in software on
    // helper threads. For a window this small one thread draws as fast, and the helpers' wake-ups
    // held a present up by 5 to 20 ms whenever another program took a core. A value the user
    // chose stays.
    setenv("LP_NUM_THREADS", "0", 0);
}

}  // namespace platform::detail
