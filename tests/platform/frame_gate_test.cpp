// The frame gate against simulated displayed frames: 60 game frames a second at any refresh rate
// from 30 Hz up, never two in one displayed frame at 60 Hz and above nor more than two below,
// nothing caught up after a pause or a stall.
#include "platform/sdl/frames/frame_gate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using platform::detail::FrameGate;

// Game frames run over seconds of animation frames at hz, with jitter of up to jitterMs either
// way (a fixed pattern, so the test is the same on every run); the most in one animation frame
// goes to most.
int FramesOver(FrameGate& gate, double hz, double seconds, double jitterMs, double startMs = 0.0,
               int* most = nullptr) {
    int frames = 0;
    const int calls = static_cast<int>(hz * seconds);
    for (int i = 0; i < calls; ++i) {
        const double jitter = jitterMs * std::sin(i * 1.7);
        const int due = gate.Due(startMs + i * 1000.0 / hz + jitter);
        frames += due;
        if (most != nullptr) {
            *most = std::max(*most, due);
        }
    }
    return frames;
}

struct RateCase {
    double hz;
    double jitterMs;
    int low;
    int high;
};

TEST(FrameGate, SixtyFramesASecondAtEveryFastEnoughRefreshRate) {
    const RateCase cases[] = {
        {60.0, 0.0, 599, 601},  {60.0, 1.5, 599, 601},  {59.94, 0.5, 598, 600},
        {75.0, 0.5, 599, 601},  {120.0, 1.0, 599, 601}, {144.0, 1.0, 599, 601},
        {165.0, 0.5, 599, 601}, {240.0, 0.5, 599, 601}, {1000.0, 0.2, 599, 601},
    };
    for (const RateCase& c : cases) {
        FrameGate gate;
        const int frames = FramesOver(gate, c.hz, 10.0, c.jitterMs);
        EXPECT_GE(frames, c.low) << c.hz << " Hz";
        EXPECT_LE(frames, c.high) << c.hz << " Hz";
    }
}

// A display slower than 60 Hz (a phone saving power, a TV, a browser that draws slowly) keeps
// the game's time: its frames carry two game frames where that is needed, once its rate is
// measured. 59.94 Hz is as near 60 as makes no difference: one each, as at 60.
TEST(FrameGate, SixtyFramesASecondOnASlowerDisplay) {
    const RateCase cases[] = {
        {30.0, 0.0, 599, 601}, {30.0, 2.0, 599, 601}, {50.0, 0.0, 599, 601},
        {50.0, 1.5, 599, 601}, {48.0, 1.0, 599, 601}, {59.94, 1.0, 598, 600},
    };
    for (const RateCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hz << " Hz, jitter " << c.jitterMs << " ms");
        FrameGate gate;
        FramesOver(gate, c.hz, 1.0, c.jitterMs);  // long enough to measure the rate
        int most = 0;
        const int frames = FramesOver(gate, c.hz, 10.0, c.jitterMs, 1000.0, &most);
        EXPECT_GE(frames, c.low);
        EXPECT_LE(frames, c.high);
        EXPECT_LE(most, c.hz < 59.0 ? 2 : 1);
    }
}

// One slow frame is no slower display: at 60 Hz it is not made up, below 60 Hz it carries no
// more than the display's own frames do, and what it cost is not made up either.
TEST(FrameGate, ASingleLongFrameIsNotMadeUp) {
    for (const double hz : {60.0, 30.0}) {
        SCOPED_TRACE(testing::Message() << hz << " Hz");
        FrameGate gate;
        FramesOver(gate, hz, 1.0, 0.5);
        // 150 ms in one frame, then the display's own rate again.
        const double longFrameAt = 1000.0 + 150.0;
        const int carried = gate.Due(longFrameAt);
        EXPECT_LE(carried, hz < 59.0 ? 2 : 1);
        int most = 0;
        const int after = FramesOver(gate, hz, 5.0, 0.5, longFrameAt + 1000.0 / hz, &most);
        EXPECT_LE(most, hz < 59.0 ? 2 : 1);
        // The next five seconds run at 60 a second, no more: nothing of the 150 ms is owed.
        EXPECT_GE(after, 298);
        EXPECT_LE(after, 301);
    }
}

TEST(FrameGate, AfterAHiddenTabNothingIsCaughtUp) {
    FrameGate gate;
    FramesOver(gate, 60.0, 1.0, 0.0);
    // Throttled background tab: one animation frame a second for five seconds.
    int frames = 0;
    for (int i = 1; i <= 5; ++i) {
        frames += gate.Due(1000.0 + i * 1000.0) ? 1 : 0;
    }
    EXPECT_LE(frames, 5);
    // Shown again at 144 Hz: the next second has its 60 frames, not the missed 300.
    EXPECT_LE(FramesOver(gate, 144.0, 1.0, 0.0, 6000.0), 61);
}

// A page in the background, frozen or stalled, on a display slower than 60 Hz: each of its rare
// frames runs one game frame, and none of the time away is made up afterwards.
TEST(FrameGate, OnASlowDisplayAPauseIsNotMadeUpEither) {
    FrameGate gate;
    FramesOver(gate, 30.0, 2.0, 0.0);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(gate.Due(2000.0 + i * 1000.0), 1) << i;
    }
    int most = 0;
    EXPECT_LE(FramesOver(gate, 30.0, 1.0, 0.0, 7000.0, &most), 61);
    EXPECT_LE(most, 2);
}

// The browser's first frames after a freeze or a hidden tab come unevenly (30 to 120 ms apart in
// Chromium on a busy machine), then 60 Hz again. A rate measured as slow before the pause must
// not count after it: each of those late frames carries one game frame, as one late frame does
// at 60 Hz. Then, on a display that really is slow, two per frame once its rate is measured
// again. Left alone (no pause heard of) the same holds after a stall of 30 s.
TEST(FrameGate, ARateMeasuredBeforeAPauseDoesNotCountAfterIt) {
    for (const bool told : {true, false}) {
        SCOPED_TRACE(told ? "restarted" : "a 30 s stall");
        FrameGate gate;
        FramesOver(gate, 40.0, 2.0, 1.0);
        ASSERT_GT(gate.SteadyGapMs(), FrameGate::kSlowMs);
        if (told) {
            gate.Restart();
        }
        double now = 32000.0;
        EXPECT_EQ(gate.Due(now), 1);
        for (const double gap : {48.0, 34.5, 31.8, 40.7, 35.5, 30.0}) {
            now += gap;
            EXPECT_EQ(gate.Due(now), 1) << "a late frame " << gap << " ms after the one before";
        }
        int most = 0;
        EXPECT_LE(FramesOver(gate, 60.0, 1.0, 1.0, now + FrameGate::kPeriodMs, &most), 61);
        EXPECT_EQ(most, 1);
        // Slow again, and steadily: its rate is measured again and the game keeps time.
        FramesOver(gate, 40.0, 1.0, 1.0, now + 1100.0);
        EXPECT_GE(FramesOver(gate, 40.0, 2.0, 1.0, now + 2100.0, &most), 119);
        EXPECT_EQ(most, 2);
    }
}

TEST(FrameGate, RestartRunsTheNextAnimationFrameAndCountsFromThere) {
    FrameGate gate;
    EXPECT_TRUE(gate.Due(0.0));
    EXPECT_FALSE(gate.Due(5.0));
    gate.Restart();
    EXPECT_TRUE(gate.Due(6.0));
    EXPECT_FALSE(gate.Due(6.0 + FrameGate::kPeriodMs - FrameGate::kEarlyMs - 0.5));
    EXPECT_TRUE(gate.Due(6.0 + FrameGate::kPeriodMs));
}

TEST(FrameGate, ALateFrameIsFollowedByAtMostOneQuickOne) {
    FrameGate gate;
    EXPECT_TRUE(gate.Due(0.0));
    // A long frame: 40 ms late, more than two periods. The clock starts afresh from there.
    EXPECT_TRUE(gate.Due(56.0));
    EXPECT_FALSE(gate.Due(60.0));
    EXPECT_TRUE(gate.Due(56.0 + FrameGate::kPeriodMs));
}

}  // namespace
