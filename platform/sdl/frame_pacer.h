// Holds the game to 60 frames per second of wall-clock time whatever the display does.
#pragma once

#include <chrono>
#include <functional>

namespace platform::detail {

class FramePacer {
public:
    using Duration = std::chrono::nanoseconds;
    // Time since any fixed point; the real one is std::chrono::steady_clock.
    using Clock = std::function<Duration()>;
    using Sleeper = std::function<void(Duration)>;

    static constexpr Duration kFramePeriod{1'000'000'000 / 60};

    FramePacer(Clock clock, Sleeper sleeper);

    // vsyncAt60Hz: presenting waits for the vertical blank of a display running at 60 Hz, so
    // the present itself paces the game. Forgets every earlier frame.
    void Reset(bool vsyncAt60Hz);

    // Call right after each present: waits until the next 1/60 s tick unless the display paces.
    void FramePresented();

    bool TrustsVsync() const { return trustVsync_; }

private:
    Clock clock_;
    Sleeper sleeper_;
    bool trustVsync_ = false;
    bool havePrevious_ = false;
    Duration previous_{};  // when the last frame was presented (after any wait)
    Duration nextTick_{};
    int fastFrames_ = 0;
};

}  // namespace platform::detail
