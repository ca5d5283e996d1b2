// When the page tells the player that the graphics are not coming back: after five seconds
// without them while shown, once, and never for time hidden, frozen or with them back.
#include "platform/sdl/frames/lost_graphics_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::detail::LostGraphicsClock;

constexpr double kGap = 1000.0 / 60.0;

// A stretch of displayed frames kGap apart; a frame late by lateMs first where lateMs > 0.
struct Stretch {
    double ms;
    bool lost;
    bool shown;
    double lateMs = 0.0;
};

// The times, from the first frame, at which the clock said "too long".
std::vector<double> Told(const std::vector<Stretch>& stretches) {
    LostGraphicsClock clock;
    std::vector<double> told;
    double t = 0.0;
    for (const Stretch& s : stretches) {
        t += s.lateMs;
        for (double end = t + s.ms; t < end; t += kGap) {
            if (clock.TooLong(t, s.lost, s.shown)) {
                told.push_back(t);
            }
        }
    }
    return told;
}

TEST(LostGraphicsClock, TellsOnceAfterFiveSecondsShownWithoutGraphics) {
    struct Case {
        std::string what;
        std::vector<Stretch> stretches;
        std::vector<double> expected;  // when it tells, to two displayed frames
    };
    const double kFrom = 1000.0;  // the graphics are lost there
    const double kTold = kFrom + LostGraphicsClock::kTooLongMs;
    const std::vector<Case> cases = {
        {"lost and shown", {{kFrom, false, true}, {8000, true, true}}, {kTold}},
        {"given back in time", {{kFrom, false, true}, {4900, true, true}, {8000, false, true}}, {}},
        {"hidden meanwhile",
         {{kFrom, false, true}, {3000, true, true}, {9000, true, false}, {1900, true, true}},
         {}},
        {"hidden, then shown long enough",
         {{kFrom, false, true}, {3000, true, false}, {6000, true, true}},
         {kTold + 3000}},
        // A page frozen for ten seconds brings one gap that long: it is no time shown.
        {"frozen", {{kFrom, false, true}, {3000, true, true}, {1900, true, true, 10000}}, {}},
        {"lost twice, told twice",
         {{kFrom, false, true}, {6000, true, true}, {1000, false, true}, {6000, true, true}},
         {kTold, kTold + 7000}},
    };
    for (const Case& c : cases) {
        const std::vector<double> told = Told(c.stretches);
        ASSERT_EQ(told.size(), c.expected.size()) << c.what;
        for (std::size_t i = 0; i < told.size(); ++i) {
            EXPECT_NEAR(told[i], c.expected[i], 2 * kGap) << c.what;
        }
    }
}

}  // namespace
