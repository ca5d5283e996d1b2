// Frame pacing against a fake clock: nothing sleeps for real.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/sdl/frame_pacer.h"

namespace {

using platform::detail::FramePacer;
using Duration = FramePacer::Duration;
using namespace std::chrono_literals;

constexpr Duration kPeriod = FramePacer::kFramePeriod;

struct FakeTime {
    Duration now = 1000s;
    std::vector<Duration> sleeps;
    std::vector<Duration> presents;  // when each frame left the pacer

    FramePacer MakePacer() {
        return FramePacer([this] { return now; },
                          [this](Duration wait) {
                              sleeps.push_back(wait);
                              now += wait;
                          });
    }

    // One frame: the game's work, then a present that blocks for presentBlocks.
    void Frame(FramePacer& pacer, Duration work, Duration presentBlocks) {
        now += work + presentBlocks;
        pacer.FramePresented();
        presents.push_back(now);
    }
};

// A present on a display of refresh rate hz waits for its next vertical blank.
Duration UntilVblank(Duration now, int hz) {
    Duration refresh = Duration(1'000'000'000 / hz);
    return refresh - now % refresh;
}

TEST(FramePacer, AtSixtyHertzVsyncAloneSetsThePace) {
    FakeTime time;
    FramePacer pacer = time.MakePacer();
    pacer.Reset(true);
    for (int i = 0; i < 300; ++i) {
        Duration work = 3ms;
        time.Frame(pacer, work, UntilVblank(time.now + work, 60));
    }
    EXPECT_TRUE(time.sleeps.empty());
    EXPECT_TRUE(pacer.TrustsVsync());
}

TEST(FramePacer, FasterDisplaysAreHeldToSixtyFramesASecond) {
    for (int hz : {75, 120, 144, 240}) {
        SCOPED_TRACE(hz);
        FakeTime time;
        FramePacer pacer = time.MakePacer();
        pacer.Reset(false);
        for (int i = 0; i < 601; ++i) {
            Duration work = 2ms;
            time.Frame(pacer, work, UntilVblank(time.now + work, hz));
        }
        // 600 frame intervals: ten seconds, give or take one refresh of the display.
        Duration elapsed = time.presents.back() - time.presents.front();
        EXPECT_NEAR(std::chrono::duration<double>(elapsed).count(), 10.0, 1.0 / hz);
        for (std::size_t i = 1; i < time.presents.size(); ++i) {
            ASSERT_GE(time.presents[i] - time.presents[i - 1], kPeriod) << i;
        }
    }
}

TEST(FramePacer, APresentThatDoesNotBlockIsFoundOut) {
    // The display claims 60 Hz but presenting returns at once (virtual display).
    FakeTime time;
    FramePacer pacer = time.MakePacer();
    pacer.Reset(true);
    for (int i = 0; i < 601; ++i) {
        time.Frame(pacer, 1ms, 0ms);
    }
    EXPECT_FALSE(pacer.TrustsVsync());
    Duration elapsed = time.presents.back() - time.presents.front();
    EXPECT_GT(elapsed, 9950ms);
    EXPECT_LE(elapsed, 10s);
}

TEST(FramePacer, ASlowFrameIsNotCaughtUp) {
    FakeTime time;
    FramePacer pacer = time.MakePacer();
    pacer.Reset(false);
    for (int i = 0; i < 10; ++i) {
        time.Frame(pacer, 1ms, 0ms);
    }
    time.Frame(pacer, 50ms, 0ms);  // slow: no wait after it
    EXPECT_EQ(time.presents[10] - time.presents[9], 50ms);
    for (int i = 0; i < 10; ++i) {
        time.Frame(pacer, 1ms, 0ms);
    }
    // Each later frame still takes a whole period: none is hurried to make up for the slow one.
    for (std::size_t i = 11; i < time.presents.size(); ++i) {
        EXPECT_EQ(time.presents[i] - time.presents[i - 1], kPeriod) << i;
    }
}

TEST(FramePacer, OneSlowFrameAtSixtyHertzKeepsTrustInVsync) {
    FakeTime time;
    FramePacer pacer = time.MakePacer();
    pacer.Reset(true);
    for (int i = 0; i < 100; ++i) {
        // Frame 50 misses a vertical blank; the next one then comes early on the display's beat.
        Duration work = (i == 50) ? 20ms : 3ms;
        time.Frame(pacer, work, UntilVblank(time.now + work, 60));
    }
    EXPECT_TRUE(pacer.TrustsVsync());
    EXPECT_TRUE(time.sleeps.empty());
}

TEST(FramePacer, TheFirstFrameDoesNotWait) {
    FakeTime time;
    FramePacer pacer = time.MakePacer();
    pacer.Reset(false);
    time.Frame(pacer, 1ms, 0ms);
    EXPECT_TRUE(time.sleeps.empty());
    time.Frame(pacer, 1ms, 0ms);
    ASSERT_EQ(time.sleeps.size(), 1u);
    EXPECT_EQ(time.sleeps[0], kPeriod - 1ms);
}

}  // namespace
