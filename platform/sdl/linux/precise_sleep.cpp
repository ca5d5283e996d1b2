#include <thread>

#include "platform/sdl/system.h"

namespace platform::detail {

// The kernel's timers already wake within tens of microseconds.
void PreciseSleep(std::chrono::nanoseconds wait) {
    std::this_thread::sleep_for(wait);
}

}  // namespace platform::detail
