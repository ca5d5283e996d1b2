// The spare time between a page's frames against simulated frames: it shrinks when the browser
// shows it needs more, grows back while frames come on time, and never takes the browser's least.
#include "platform/sdl/frames/idle_budget.h"

#include <gtest/gtest.h>

namespace {

using platform::detail::IdleBudget;

constexpr double kGap = 1000.0 / 60.0;

// A frame at startMs whose game work ends workMs later and whose spare time is then used.
double Frame(IdleBudget& budget, double startMs, double workMs) {
    budget.FrameStarted(startMs, kGap);
    const double until = budget.Until(startMs + workMs);
    budget.Spent();
    return until - (startMs + workMs);
}

TEST(IdleBudget, LateFramesLeaveTheBrowserMoreAndFramesOnTimeGiveItBack) {
    IdleBudget budget;
    double t = 0.0;
    const double first = Frame(budget, t, 3.0);
    EXPECT_GT(first, 0.0);
    EXPECT_LE(first, kGap - 3.0 - IdleBudget::kLeastReserveMs);
    // Every frame that follows spare work comes a frame late: the spare time shrinks to none.
    double spare = first;
    for (int i = 0; i < 8; ++i) {
        t += 2 * kGap;
        spare = Frame(budget, t, 3.0);
    }
    EXPECT_LE(spare, 0.0);
    EXPECT_DOUBLE_EQ(budget.ReserveMs(), kGap);
    // Then frames on time: it comes back, a little each frame (some of it within ten seconds),
    // up to all but the least reserve.
    for (int i = 0; i < 600; ++i) {
        t += kGap;
        Frame(budget, t, 3.0);
    }
    t += kGap;
    const double afterTenSeconds = Frame(budget, t, 3.0);
    EXPECT_GT(afterTenSeconds, 0.0);
    for (int i = 0; i < 1200; ++i) {
        t += kGap;
        spare = Frame(budget, t, 3.0);
    }
    EXPECT_NEAR(spare, kGap - 3.0 - IdleBudget::kLeastReserveMs, 1e-9);
}

TEST(IdleBudget, ALateFrameWithoutSpareWorkOrAPauseTeachesNothing) {
    IdleBudget budget;
    budget.FrameStarted(0.0, kGap);
    const double reserve = budget.ReserveMs();
    // Late, but nothing was done between frames: the lateness is not the spare work's.
    budget.FrameStarted(3 * kGap, kGap);
    EXPECT_LE(budget.ReserveMs(), reserve);
    budget.Spent();
    // A page back from the background after seconds: a pause, not a late frame.
    budget.FrameStarted(5000.0, kGap);
    EXPECT_LE(budget.ReserveMs(), reserve);
}

}  // namespace
