// The Windows wait behind frame pacing, against a fake clock and a fake system timer that fires on
// the system's tick after its due time: nothing sleeps for real.
#include "platform/sdl/frames/timer_sleeper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/sdl/frames/frame_pacer.h"

namespace {

using platform::detail::FramePacer;
using platform::detail::TimerCalls;
using platform::detail::TimerSleeper;
using Duration = FramePacer::Duration;
using namespace std::chrono_literals;

constexpr Duration kPeriod = FramePacer::kFramePeriod;

// Windows as the game meets it: 15.625 ms ticks, 1 ms once raised, half a millisecond for a
// high-resolution timer.
struct FakeWindows {
    bool offersHighResolution = true;
    Duration now = 1000s;
    bool highResolutionTimer = false;
    bool haveTimer = false;
    int raised = 0;  // raises less restores
    int raiseCalls = 0;
    std::vector<std::int64_t> dueTimes;

    Duration Tick() const {
        if (highResolutionTimer) {
            return 500us;
        }
        return raised > 0 ? 1ms : 15625us;
    }

    TimerCalls Calls() {
        TimerCalls calls;
        calls.openTimer = [this](bool highResolution) {
            if (highResolution && !offersHighResolution) {
                return false;
            }
            haveTimer = true;
            highResolutionTimer = highResolution;
            return true;
        };
        calls.raiseResolution = [this] {
            ++raised;
            ++raiseCalls;
        };
        calls.restoreResolution = [this] { --raised; };
        calls.wait = [this](std::int64_t due) {
            dueTimes.push_back(due);
            const Duration end = now + Duration(due * 100);
            const Duration tick = Tick();
            now = (end + tick - 1ns) / tick * tick;
        };
        return calls;
    }
};

TEST(TimerSleeper, AHighResolutionTimerNeedsNoFinerSystemTick) {
    FakeWindows windows;
    {
        TimerSleeper sleeper(windows.Calls());
        EXPECT_TRUE(sleeper.HighResolution());
        EXPECT_FALSE(sleeper.RaisedResolution());
    }
    EXPECT_EQ(windows.raiseCalls, 0);
}

TEST(TimerSleeper, WhereHighResolutionIsRefusedTheTickIsRaisedWhileTheSleeperLives) {
    FakeWindows windows;
    windows.offersHighResolution = false;
    {
        TimerSleeper sleeper(windows.Calls());
        EXPECT_FALSE(sleeper.HighResolution());
        EXPECT_TRUE(windows.haveTimer);
        EXPECT_EQ(windows.raised, 1);
    }
    EXPECT_EQ(windows.raiseCalls, 1);
    EXPECT_EQ(windows.raised, 0);
}

TEST(TimerSleeper, DueTimesAreRoundedUpToTheTimersUnit) {
    FakeWindows windows;
    TimerSleeper sleeper(windows.Calls());
    for (Duration wait : {Duration(0), Duration(-5ms)}) {
        sleeper.Sleep(wait);
    }
    EXPECT_TRUE(windows.dueTimes.empty());
    sleeper.Sleep(kPeriod);
    sleeper.Sleep(1ns);
    sleeper.Sleep(200ns);
    EXPECT_EQ(windows.dueTimes, (std::vector<std::int64_t>{166'667, 1, 2}));
}

TEST(TimerSleeper, HoldsTheFramePacerToSixtyFramesASecond) {
    for (bool highResolution : {true, false}) {
        SCOPED_TRACE(highResolution ? "high-resolution timer" : "raised system tick");
        FakeWindows windows;
        windows.offersHighResolution = highResolution;
        TimerSleeper sleeper(windows.Calls());
        FramePacer pacer([&windows] { return windows.now; },
                         [&sleeper](Duration wait) { sleeper.Sleep(wait); });
        pacer.Reset(false);
        std::vector<Duration> presents;
        for (int i = 0; i < 601; ++i) {
            pacer.WaitForFrameStart();
            windows.now += 3ms;  // the frame's work; the present does not block
            pacer.FrameReady();
            pacer.FramePresented();
            presents.push_back(windows.now);
        }
        // 600 frame intervals: ten seconds, each within a tick of 1/60 s.
        const Duration tick = windows.Tick();
        EXPECT_LE(presents.back() - presents.front() - 10s, tick);
        EXPECT_GE(presents.back() - presents.front(), 10s - kPeriod / 2);
        // The first frame is shown at once, the later ones a margin before their ticks.
        for (std::size_t i = 2; i < presents.size(); ++i) {
            const Duration interval = presents[i] - presents[i - 1];
            ASSERT_LE(interval, kPeriod + tick) << i;
            ASSERT_GE(interval, kPeriod - tick) << i;
        }
    }
}

}  // namespace
