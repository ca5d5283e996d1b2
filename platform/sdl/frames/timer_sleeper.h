// Sleeping on a system timer that fires only on the system's own ticks. Windows ticks every
// 15.6 ms unless the timer is a high-resolution one or the tick is made finer, and a 60 Hz frame
// cannot be paced on 15.6 ms ticks.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace platform::detail {

// The system's calls; the real ones are in windows/precise_sleep.cpp, tests give fakes.
struct TimerCalls {
    // highResolution false: an ordinary timer, on the system's tick. False when refused.
    std::function<bool(bool highResolution)> openTimer;
    std::function<void()> raiseResolution;  // 1 ms system ticks
    std::function<void()> restoreResolution;
    std::function<void(std::int64_t)> wait;  // blocks for a due time in 100 ns units
};

class TimerSleeper final {
public:
    explicit TimerSleeper(TimerCalls calls);
    ~TimerSleeper();
    TimerSleeper(const TimerSleeper&) = delete;
    TimerSleeper& operator=(const TimerSleeper&) = delete;

    void Sleep(std::chrono::nanoseconds wait);

    bool HighResolution() const { return highResolution_; }
    bool RaisedResolution() const { return raisedResolution_; }

private:
    TimerCalls calls_;
    bool highResolution_ = false;
    bool raisedResolution_ = false;
};

}  // namespace platform::detail
