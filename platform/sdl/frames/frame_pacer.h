// Holds the game to 60 frames per second of wall-clock time whatever the display does, and starts
// each frame as late as it can so that the keys it reads are as fresh as they can be.
#pragma once

#include <array>
#include <chrono>
#include <functional>

namespace platform::detail {

class FramePacer final {
public:
    using Duration = std::chrono::nanoseconds;
    // Time since any fixed point; the real one is std::chrono::steady_clock.
    using Clock = std::function<Duration()>;
    using Sleeper = std::function<void(Duration)>;

    static constexpr Duration kFramePeriod{1'000'000'000 / 60};
    // Kept between a frame's expected cost and its tick: timer wake-ups, the odd slow frame.
    static constexpr Duration kMargin{1'500'000};
    // Where the budget starts, and where it goes back to after a window made anew.
    static constexpr Duration kStartBudget = kFramePeriod / 2;
    // How late a frame may be shown and the next one still keep its slot.
    static constexpr Duration kLateSlack = kFramePeriod / 4;

    FramePacer(Clock clock, Sleeper sleeper);

    // vsyncAt60Hz: presenting waits for the vertical blank of a display running at 60 Hz, so
    // the present itself paces the game. vsyncFaster: it waits for a blank of a faster display.
    // Forgets every earlier frame.
    void Reset(bool vsyncAt60Hz, bool vsyncFaster = false);

    // Before the frame reads its input: waits until the frame's tick less the budget.
    void WaitForFrameStart();
    // The frame's start is now (after a wait outside the pacer): no catching up, nothing learned.
    void Restart();
    // Right before the present. Without a display that paces, holds a frame drawn much sooner
    // than its budget allowed for (the budget still high after a slow frame), so that it is not
    // shown long before its tick.
    void FrameReady();
    // Right after the present.
    void FramePresented();

    bool TrustsVsync() const { return trustVsync_; }
    // How long before its tick a frame starts: what update, draw and present take, learned.
    Duration Budget() const { return budget_; }

private:
    static constexpr int kHistory = 64;

    using History = std::array<Duration, kHistory>;

    void Learn(Duration cost, Duration presentCost, bool missed);
    void NextTick(Duration shown);

    Clock clock_;
    Sleeper sleeper_;
    bool trustVsync_ = false;
    bool vsyncFaster_ = false;
    bool havePrevious_ = false;
    Duration tick_{};        // when the frame being made is due on screen
    Duration start_{};       // when it was meant to start: its tick less the budget
    Duration ready_{};       // when it was drawn
    Duration presenting_{};  // when it was handed to the present, after any hold
    Duration budget_ = kStartBudget;
    History costs_{};         // from the start to the end of the present
    History presentCosts_{};  // of the present alone
    Duration presentCost_{};  // what a present is expected to take, at most
    int costCount_ = 0;
    int costNext_ = 0;
    int fastFrames_ = 0;
};

}  // namespace platform::detail
