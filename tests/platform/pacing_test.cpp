// Frame pacing against a fake clock: nothing sleeps for real.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "platform/sdl/frames/frame_pacer.h"

namespace {

using platform::detail::FramePacer;
using Duration = FramePacer::Duration;
using namespace std::chrono_literals;

constexpr Duration kPeriod = FramePacer::kFramePeriod;
constexpr Duration kMargin = FramePacer::kMargin;

// A present on a display of refresh rate hz waits for its next vertical blank.
Duration UntilVblank(Duration now, int hz) {
    Duration refresh = Duration(1'000'000'000 / hz);
    return refresh - now % refresh;
}

// How long a present blocks, given when it is called.
using Display = std::function<Duration(Duration)>;

Display Vsync(int hz) {
    return [hz](Duration now) { return UntilVblank(now, hz); };
}

Display NoVsync(Duration presentTakes = 0ms) {
    return [presentTakes](Duration) { return presentTakes; };
}

struct FakeTime {
    Duration now = 1000s;
    std::vector<Duration> sleeps;
    std::vector<Duration> reads;     // when each frame read its input
    std::vector<Duration> presents;  // when each frame's present returned
    std::vector<Duration> budgets;   // the budget each frame started with

    FramePacer MakePacer() {
        return FramePacer([this] { return now; },
                          [this](Duration wait) {
                              sleeps.push_back(wait);
                              now += wait;
                          });
    }

    // One frame as the game runs it: the wait, the keys read, update and draw, the present.
    void Frame(FramePacer& pacer, Duration work, const Display& display) {
        budgets.push_back(pacer.Budget());
        pacer.WaitForFrameStart();
        reads.push_back(now);
        now += work;
        pacer.FrameReady();
        now += display(now);
        pacer.FramePresented();
        presents.push_back(now);
    }

    double Seconds(std::size_t from, std::size_t to) const {
        return std::chrono::duration<double>(presents[to] - presents[from]).count();
    }
};

// Work that varies from 2 to 4 ms, the same every run.
Duration Work(int frame) {
    return 2ms + Duration((frame * 7919 % 2001) * 1000);
}

struct Case {
    const char* name;
    bool trustVsync;
    int hz;  // 0: presenting never waits (below 100 Hz the game turns vsync off)
};

TEST(FramePacer, SixtyFramesASecondOnEveryDisplayWithFreshInput) {
    const Case cases[] = {{"60 Hz vsync", true, 60},
                          {"75 Hz", false, 0},
                          {"120 Hz vsync", false, 120},
                          {"144 Hz vsync", false, 144},
                          {"no vsync", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTime time;
        FramePacer pacer = time.MakePacer();
        pacer.Reset(c.trustVsync, c.hz > 60);
        const Display display = c.hz != 0 ? Vsync(c.hz) : NoVsync();
        for (int i = 0; i <= 3600 + 120; ++i) {
            time.Frame(pacer, Work(i), display);
        }
        // After two seconds to learn: 3600 frame intervals in a minute, give or take one refresh.
        const Duration refresh = c.hz != 0 ? Duration(1'000'000'000 / c.hz) : 1ms;
        EXPECT_NEAR(time.Seconds(120, 3720), 60.0, std::chrono::duration<double>(refresh).count());
        EXPECT_EQ(pacer.TrustsVsync(), c.trustVsync);
        Duration worst{};
        for (std::size_t i = 120; i < time.presents.size(); ++i) {
            worst = std::max(worst, time.presents[i] - time.reads[i]);
            // Every frame shown in its own slot: off by no more than the work varies (2 ms) and
            // the wait for a blank, never a whole period.
            const Duration slot = time.presents[120] + kPeriod * static_cast<int>(i - 120);
            ASSERT_LE(time.presents[i] - slot, 2ms + refresh) << i;
            ASSERT_GE(time.presents[i] - slot, -2ms - refresh) << i;
        }
        // From the keys read to the frame shown: the work, the margin and at most the wait for
        // one blank, never the whole frame it used to be held for.
        const Duration waitForBlank = (c.hz != 0 && !c.trustVsync) ? refresh : 0ms;
        EXPECT_LE(worst, 4ms + kMargin + waitForBlank + 50us);
    }
}

TEST(FramePacer, InputIsReadNoEarlierThanTheTickLessTheBudget) {
    FakeTime time;
    FramePacer pacer = time.MakePacer();
    pacer.Reset(false);
    for (int i = 0; i < 600; ++i) {
        time.Frame(pacer, 3ms, NoVsync());
    }
    // The ticks fall every period from the first present; no frame ran late.
    for (std::size_t i = 1; i < time.reads.size(); ++i) {
        const Duration tick = time.presents[0] + kPeriod * static_cast<int>(i);
        ASSERT_GE(time.reads[i], tick - time.budgets[i]) << i;
        ASSERT_LE(time.reads[i], tick - time.budgets[i] + 1us) << i;
        ASSERT_LE(time.presents[i], tick) << i;
    }
    // Learned: what the frame costs and the margin, no more.
    EXPECT_GE(pacer.Budget(), 3ms + kMargin);
    EXPECT_LE(pacer.Budget(), 3ms + kMargin + 10us);
}

TEST(FramePacer, TheBudgetGrowsAtOnceAfterALateFrameAndShrinksSlowly) {
    for (bool vsync : {false, true}) {
        SCOPED_TRACE(vsync ? "60 Hz vsync" : "no vsync");
        FakeTime time;
        FramePacer pacer = time.MakePacer();
        pacer.Reset(vsync);
        const Display display = vsync ? Vsync(60) : NoVsync();
        for (int i = 0; i < 600; ++i) {
            time.Frame(pacer, 3ms, display);
        }
        const Duration settled = pacer.Budget();
        time.Frame(pacer, 10ms, display);  // late: more than the budget
        EXPECT_GE(pacer.Budget(), 10ms + kMargin);
        Duration before = pacer.Budget();
        for (int i = 1; i <= 300; ++i) {
            time.Frame(pacer, 3ms, display);
            ASSERT_LE(pacer.Budget(), before) << i;
            before = pacer.Budget();
            if (i == 10) {
                // Not given back at the first fast frames ...
                EXPECT_GT(pacer.Budget(), 8ms);
            }
        }
        // ... but within five seconds.
        EXPECT_LE(pacer.Budget(), settled + 10us);
    }
}

TEST(FramePacer, ASlowPresentGrowsTheBudget) {
    // Without vsync the present is part of the frame's cost.
    FakeTime time;
    FramePacer pacer = time.MakePacer();
    pacer.Reset(false);
    for (int i = 0; i < 600; ++i) {
        time.Frame(pacer, 1ms, NoVsync(4ms));
    }
    EXPECT_GE(pacer.Budget(), 5ms + kMargin);
    EXPECT_LE(pacer.Budget(), 5ms + kMargin + 10us);
}

TEST(FramePacer, AFrameThatOverrunsItsSlotDoesNotMakeTheNextOneEarly) {
    for (Duration slow : {12ms, 50ms}) {
        SCOPED_TRACE(slow.count());
        FakeTime time;
        FramePacer pacer = time.MakePacer();
        pacer.Reset(false);
        for (int i = 0; i < 600; ++i) {
            time.Frame(pacer, 2ms, NoVsync());
        }
        time.Frame(pacer, slow, NoVsync());
        const std::size_t late = time.presents.size() - 1;
        for (int i = 0; i < 120; ++i) {
            time.Frame(pacer, 2ms, NoVsync());
        }
        // Each later frame comes about a period after the one before, however high the budget
        // went: none is hurried to make up for the slow one ...
        for (std::size_t i = late + 1; i < time.presents.size(); ++i) {
            ASSERT_GE(time.presents[i] - time.presents[i - 1], kPeriod - 2 * kMargin) << i;
            ASSERT_LE(time.presents[i] - time.presents[i - 1], kPeriod + 2 * kMargin) << i;
        }
        // ... and the two seconds after it are two seconds.
        EXPECT_NEAR(time.Seconds(late, late + 120), 2.0, 0.002);
    }
}

TEST(FramePacer, AFrameALittleLateKeepsTheSchedule) {
    // A present held up by a few milliseconds: another program took the core.
    FakeTime time;
    FramePacer pacer = time.MakePacer();
    pacer.Reset(false);
    for (int i = 0; i < 600; ++i) {
        time.Frame(pacer, 2ms, NoVsync());
    }
    const std::size_t before = time.presents.size() - 1;
    constexpr Duration kSlowPresent = 4ms;
    time.Frame(pacer, 2ms, NoVsync(kSlowPresent));
    ASSERT_GT(time.presents.back() - time.presents[before], kPeriod);  // it was late
    for (int i = 0; i < 120; ++i) {
        time.Frame(pacer, 2ms, NoVsync());
    }
    // No time lost to it: the slots go on from the frame before as if it had been on time ...
    EXPECT_NEAR(time.Seconds(before, before + 120), 2.0, 0.0005);
    // ... and no frame after it is shown sooner than its slot less the slow present it now allows
    // for: none is hurried to make up for the late one.
    for (std::size_t i = before + 2; i < time.presents.size(); ++i) {
        const Duration slot = time.presents[before] + kPeriod * static_cast<int>(i - before);
        ASSERT_GE(time.presents[i], slot - kSlowPresent - 1us) << i;
    }
}

TEST(FramePacer, APresentThatDoesNotBlockIsFoundOut) {
    // The display claims 60 Hz but presenting returns at once (virtual display).
    FakeTime time;
    FramePacer pacer = time.MakePacer();
    pacer.Reset(true);
    for (int i = 0; i < 601; ++i) {
        time.Frame(pacer, 1ms, NoVsync());
    }
    EXPECT_FALSE(pacer.TrustsVsync());
    Duration elapsed = time.presents.back() - time.presents.front();
    EXPECT_GT(elapsed, 9950ms);
    EXPECT_LE(elapsed, 10s);
}

TEST(FramePacer, OneSlowFrameAtSixtyHertzKeepsTrustInVsync) {
    FakeTime time;
    FramePacer pacer = time.MakePacer();
    pacer.Reset(true);
    for (int i = 0; i < 100; ++i) {
        // Frame 50 misses a vertical blank; the next one then comes on the display's beat.
        time.Frame(pacer, i == 50 ? 20ms : 3ms, Vsync(60));
    }
    EXPECT_TRUE(pacer.TrustsVsync());
    for (std::size_t i = 1; i < time.presents.size(); ++i) {
        const Duration interval = time.presents[i] - time.presents[i - 1];
        // Every present on a blank, and only frame 50 misses one.
        ASSERT_EQ(interval, i == 50 ? 2 * kPeriod : kPeriod) << i;
    }
}

TEST(FramePacer, TheFirstFrameDoesNotWait) {
    FakeTime time;
    FramePacer pacer = time.MakePacer();
    pacer.Reset(false);
    time.Frame(pacer, 1ms, NoVsync());
    EXPECT_TRUE(time.sleeps.empty());
    time.Frame(pacer, 1ms, NoVsync());
    ASSERT_FALSE(time.sleeps.empty());
    EXPECT_EQ(time.sleeps[0], kPeriod - FramePacer::kStartBudget);
}

TEST(FramePacer, TimeAwayIsNotCaughtUp) {
    // The window was inactive for a second between two frames.
    FakeTime time;
    FramePacer pacer = time.MakePacer();
    pacer.Reset(false);
    for (int i = 0; i < 120; ++i) {
        time.Frame(pacer, 2ms, NoVsync());
    }
    const Duration budget = pacer.Budget();
    pacer.WaitForFrameStart();
    time.now += 1s;
    pacer.Restart();
    time.now += 2ms;
    pacer.FrameReady();
    pacer.FramePresented();
    time.presents.push_back(time.now);
    // Nothing learned from the time away ...
    EXPECT_EQ(pacer.Budget(), budget);
    for (int i = 0; i < 60; ++i) {
        time.Frame(pacer, 2ms, NoVsync());
    }
    // ... and the frames after it come a period apart.
    for (std::size_t i = 122; i < time.presents.size(); ++i) {
        ASSERT_GE(time.presents[i] - time.presents[i - 1], kPeriod - kMargin) << i;
    }
}

}  // namespace
