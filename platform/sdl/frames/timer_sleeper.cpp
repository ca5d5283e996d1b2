#include "platform/sdl/frames/timer_sleeper.h"

#include <utility>

namespace platform::detail {

TimerSleeper::TimerSleeper(TimerCalls calls) : calls_(std::move(calls)) {
    highResolution_ = calls_.openTimer(true);
    if (!highResolution_) {
        // Older Windows: the whole system ticks every millisecond while the game runs.
        calls_.raiseResolution();
        raisedResolution_ = true;
        calls_.openTimer(false);
    }
}

TimerSleeper::~TimerSleeper() {
    if (raisedResolution_) {
        calls_.restoreResolution();
    }
}

void TimerSleeper::Sleep(std::chrono::nanoseconds wait) {
    if (wait <= std::chrono::nanoseconds::zero()) {
        return;
    }
    // Rounded up: the wait never ends before its time.
    calls_.wait((wait.count() + 99) / 100);
}

}  // namespace platform::detail
