/*
 * Moves the browser's reserve at each displayed frame and ends spare work that long before the
 * next one is due.
 */
#include "platform/sdl/frames/idle_budget.h"

#include <algorithm>

namespace platform::detail {

void IdleBudget::FrameStarted(double nowMs, double steadyGapMs) {
    const double gap = nowMs - frameStartMs_;
    const bool late = started_ && gap > kLateShare * gapMs_ && gap < kPauseMs;
    if (late && spent_) {
        // With a 16 ms gap a reserve of 8 becomes 12, then 16, where Until gives the frame's own
        // start.
        reserveMs_ = std::min(reserveMs_ + kGrowShare * steadyGapMs, steadyGapMs);
    } else if (!late) {
        reserveMs_ = std::max(reserveMs_ - kShrinkMs, kLeastReserveMs);
    }
    started_ = true;
    spent_ = false;
    frameStartMs_ = nowMs;
    gapMs_ = steadyGapMs;
}

double IdleBudget::Until(double nowMs) const {
    return started_ ? frameStartMs_ + gapMs_ - reserveMs_ : nowMs;
}

}  // namespace platform::detail
