#include "platform/sdl/frames/frame_gate.h"

namespace platform::detail {

bool FrameGate::Due(double nowMs) {
    if (!anchored_) {
        anchored_ = true;
        next_ = nowMs + kPeriodMs;
        return true;
    }
    if (nowMs < next_ - kEarlyMs) {
        return false;
    }
    // The ticks stay on the 1/60 s grid, so early and late frames even out over a second.
    next_ = nowMs - next_ > kLateMs ? nowMs + kPeriodMs : next_ + kPeriodMs;
    return true;
}

}  // namespace platform::detail
