#include "platform/sdl/frames/frame_pacer.h"

#include <algorithm>
#include <utility>

namespace platform::detail {

namespace {
// A display running at 59 to 61 Hz has its next vertical blank within 0.3 ms of one period after
// the last: a present returning earlier than this did not wait for one (virtual display, driver
// that ignores vsync).
constexpr FramePacer::Duration kEarlyPresent{500'000};
constexpr int kFastFramesToDistrust = 3;
// The budget gives back this share of what it holds above the recent costs each frame: about a
// third of a second to halve.
constexpr int kShrinkShare = 32;

// The second highest of the first count durations: one odd frame (a picture made ready, a scene
// change) does not say what the next ones will cost.
template <std::size_t N>
FramePacer::Duration SecondHighest(const std::array<FramePacer::Duration, N>& durations,
                                   int count) {
    FramePacer::Duration highest{};
    FramePacer::Duration second{};
    for (int i = 0; i < count; ++i) {
        const FramePacer::Duration d = durations[static_cast<std::size_t>(i)];
        if (d > highest) {
            second = highest;
            highest = d;
        } else if (d > second) {
            second = d;
        }
    }
    return count > 1 ? second : highest;
}
}  // namespace

FramePacer::FramePacer(Clock clock, Sleeper sleeper)
    : clock_(std::move(clock)), sleeper_(std::move(sleeper)) {}

void FramePacer::Reset(bool vsyncAt60Hz, bool vsyncFaster) {
    trustVsync_ = vsyncAt60Hz;
    vsyncFaster_ = vsyncFaster && !vsyncAt60Hz;
    havePrevious_ = false;
    fastFrames_ = 0;
    budget_ = kStartBudget;
    costCount_ = 0;
    costNext_ = 0;
    presentCost_ = {};
}

void FramePacer::WaitForFrameStart() {
    const Duration now = clock_();
    if (!havePrevious_) {
        start_ = now;
        return;
    }
    start_ = tick_ - budget_;
    if (now < start_) {
        // A wake-up that comes late counts in the frame's cost, so the budget learns it too.
        sleeper_(start_ - now);
    } else {
        start_ = now;
    }
}

void FramePacer::Restart() {
    havePrevious_ = false;
    start_ = clock_();
}

void FramePacer::FrameReady() {
    ready_ = clock_();
    presenting_ = ready_;
    if (trustVsync_ || !havePrevious_) {
        return;
    }
    // A faster display shows the frame at its first blank after the tick, every frame the same
    // number of blanks apart; a frame handed over sooner would land a blank early or late as its
    // cost varies.
    const Duration earliest = vsyncFaster_ ? tick_ : tick_ - kMargin - presentCost_;
    if (ready_ < earliest) {
        sleeper_(earliest - ready_);
        presenting_ = clock_();
    }
}

void FramePacer::FramePresented() {
    const Duration now = clock_();
    if (!havePrevious_) {
        havePrevious_ = true;
        tick_ = now + kFramePeriod;
        return;
    }
    if (trustVsync_) {
        // The present waited for the blank, so only the time up to it is the frame's own.
        const bool early = now < tick_ - kEarlyPresent;
        fastFrames_ = early ? fastFrames_ + 1 : 0;
        trustVsync_ = fastFrames_ < kFastFramesToDistrust;
        Learn(ready_ - start_, Duration::zero(), now > tick_ + kFramePeriod / 2);
        // On the display's own beat; a present that did not wait does not hurry the next frame.
        tick_ = (early ? tick_ : now) + kFramePeriod;
        return;
    }
    if (vsyncFaster_) {
        // The wait for the blank is not the frame's own cost either.
        Learn(ready_ - start_, Duration::zero(), presenting_ > tick_);
        NextTick(presenting_);
        return;
    }
    // A hold is not the frame's own cost.
    Learn(ready_ - start_ + (now - presenting_), now - presenting_, now > tick_);
    NextTick(now);
}

void FramePacer::NextTick(Duration shown) {
    // A little late (a present held up): the next frame keeps its slot, so that no time is lost
    // and a second still holds 60 frames. Later than that, it gets a whole period from now
    // rather than being hurried.
    tick_ = (shown <= tick_ + kLateSlack ? tick_ : shown) + kFramePeriod;
}

void FramePacer::Learn(Duration cost, Duration presentCost, bool missed) {
    const auto slot = static_cast<std::size_t>(costNext_);
    costs_[slot] = cost;
    presentCosts_[slot] = presentCost;
    costNext_ = (costNext_ + 1) % kHistory;
    costCount_ = std::min(costCount_ + 1, kHistory);
    presentCost_ = std::max(presentCost, SecondHighest(presentCosts_, costCount_));
    const Duration target = SecondHighest(costs_, costCount_) + kMargin;
    Duration need = cost + kMargin;
    if (missed) {
        // Missed its tick though it kept to the budget: what was not measured took longer.
        need = std::max(need, budget_ + kMargin);
    }
    if (need > budget_) {
        budget_ = need;
    } else if (budget_ > target) {
        budget_ -= (budget_ - target + Duration(kShrinkShare - 1)) / kShrinkShare;
    }
    // At most a whole period: the frame then starts as soon as the one before it is shown.
    budget_ = std::min(budget_, kFramePeriod);
}

}  // namespace platform::detail
