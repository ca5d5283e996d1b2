// A wait accurate to well under a millisecond, which frame pacing needs at 60 frames per second.
#pragma once

#include <chrono>

namespace platform::detail {

void PreciseSleep(std::chrono::nanoseconds wait);

}  // namespace platform::detail
