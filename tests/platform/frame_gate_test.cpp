// The browser's frame gate against simulated animation frames: 60 game frames a second at any
// refresh rate, never two in one animation frame, nothing caught up after a pause.
#include "platform/sdl/frames/frame_gate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using platform::detail::FrameGate;

// Game frames run over seconds of animation frames at hz, with jitter of up to jitterMs either
// way (a fixed pattern, so the test is the same on every run).
int FramesOver(FrameGate& gate, double hz, double seconds, double jitterMs, double startMs = 0.0) {
    int frames = 0;
    const int calls = static_cast<int>(hz * seconds);
    for (int i = 0; i < calls; ++i) {
        const double jitter = jitterMs * std::sin(i * 1.7);
        if (gate.Due(startMs + i * 1000.0 / hz + jitter)) {
            ++frames;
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

TEST(FrameGate, SlowerDisplayGetsOneFramePerAnimationFrameAndNoBursts) {
    FrameGate gate;
    // 50 Hz: every animation frame runs one game frame, never more.
    EXPECT_EQ(FramesOver(gate, 50.0, 10.0, 0.0), 500);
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
