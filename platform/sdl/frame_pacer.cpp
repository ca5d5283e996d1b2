#include "platform/sdl/frame_pacer.h"

#include <utility>

namespace platform::detail {

namespace {
// A display that claims 60 Hz but lets frames through this much faster has a present that does
// not block (virtual display, driver that ignores vsync).
constexpr FramePacer::Duration kTooFast = FramePacer::kFramePeriod * 8 / 10;
constexpr int kFastFramesToDistrust = 3;
}  // namespace

FramePacer::FramePacer(Clock clock, Sleeper sleeper)
    : clock_(std::move(clock)), sleeper_(std::move(sleeper)) {}

void FramePacer::Reset(bool vsyncAt60Hz) {
    trustVsync_ = vsyncAt60Hz;
    havePrevious_ = false;
    fastFrames_ = 0;
}

void FramePacer::FramePresented() {
    Duration now = clock_();
    if (!havePrevious_) {
        havePrevious_ = true;
        previous_ = now;
        nextTick_ = now + kFramePeriod;
        return;
    }
    if (trustVsync_) {
        fastFrames_ = (now - previous_ < kTooFast) ? fastFrames_ + 1 : 0;
        if (fastFrames_ < kFastFramesToDistrust) {
            previous_ = now;
            nextTick_ = now + kFramePeriod;
            return;
        }
        trustVsync_ = false;
    }
    if (now < nextTick_) {
        sleeper_(nextTick_ - now);
        previous_ = nextTick_;
        nextTick_ += kFramePeriod;
    } else {
        // Late: the next frame gets a whole period from now rather than being hurried.
        previous_ = now;
        nextTick_ = now + kFramePeriod;
    }
}

}  // namespace platform::detail
