#include "platform/sdl/frames/frame_gate.h"

#include <algorithm>

namespace platform::detail {

int FrameGate::Due(double nowMs) {
    if (anchored_) {
        const double gap = nowMs - last_;
        if (gap > 0.0 && gap <= kStallMs) {
            gaps_[static_cast<std::size_t>(gapNext_)] = gap;
            gapNext_ = (gapNext_ + 1) % kGaps;
            gapCount_ = std::min(gapCount_ + 1, kGaps);
        } else if (gap > kAwayMs) {
            Forget();
        }
    }
    last_ = nowMs;
    if (!anchored_) {
        anchored_ = true;
        next_ = nowMs + kPeriodMs;
        return 1;
    }
    if (nowMs < next_ - kEarlyMs) {
        return 0;
    }
    // Only a display that is steadily slow earns a second frame: one late frame does not.
    const int most = SteadyGapMs() > kSlowMs ? kMostPerFrame : 1;
    if (nowMs - next_ > kLateMs + (most - 1) * kPeriodMs) {
        next_ = nowMs + kPeriodMs;
        return 1;
    }
    // The ticks stay on the 1/60 s grid, so early and late frames even out over a second.
    int due = 0;
    while (due < most && nowMs >= next_ - kEarlyMs) {
        ++due;
        next_ += kPeriodMs;
    }
    return due;
}

void FrameGate::Restart() {
    anchored_ = false;
    Forget();
}

void FrameGate::Forget() {
    gapCount_ = 0;
    gapNext_ = 0;
}

double FrameGate::SteadyGapMs() const {
    if (gapCount_ < kFewestGaps) {
        return kPeriodMs;
    }
    std::array<double, kGaps> sorted = gaps_;
    std::sort(sorted.begin(), sorted.begin() + gapCount_);
    const int from = gapCount_ / 4;
    const int to = gapCount_ - gapCount_ / 4;
    double sum = 0.0;
    for (int i = from; i < to; ++i) {
        sum += sorted[static_cast<std::size_t>(i)];
    }
    return sum / (to - from);
}

}  // namespace platform::detail
