// Decides, at each frame the display shows, how many game frames are due, so that the game runs
// 60 frames a second whatever the display's refresh rate: at 60 Hz and above one or none (a
// faster display's frames are thinned), on a display steadily slower than 60 Hz sometimes two,
// so that the game's clock keeps time with the wall clock. A page's displayed frames are the
// browser's animation frames; a desktop's are its presents.
#pragma once

#include <array>

namespace platform::detail {

class FrameGate final {
public:
    static constexpr double kPeriodMs = 1000.0 / 60.0;
    // A frame this early still runs: animation frames jitter, and at 120 Hz the one just
    // before the tick must not be skipped for the one after it.
    static constexpr double kEarlyMs = kPeriodMs / 4.0;
    // Later than this (beyond what the display's own rate asks for), the clock starts afresh
    // instead of hurrying to catch up.
    static constexpr double kLateMs = 2.0 * kPeriodMs;
    // A display whose frames come steadily further apart than this runs below 60 Hz (under
    // 58 Hz): its frames may carry two game frames.
    static constexpr double kSlowMs = kPeriodMs * 1.03;
    // A gap longer than this is a stall (a slow frame, a page in the background), not the
    // display's rate: it is not measured, and it is never made up. 30 Hz is the slowest display
    // kept at full speed.
    static constexpr double kStallMs = 40.0;
    // A gap this long is the browser or the system not drawing the page at all (frozen, put
    // away), not a slow frame: the rate measured before it is forgotten, as after a pause.
    static constexpr double kAwayMs = 500.0;
    static constexpr int kMostPerFrame = 2;

    // How many game frames are due at nowMs (any steadily rising clock, in milliseconds): 0 or
    // 1 on a display of 60 Hz and above, up to kMostPerFrame below. The caller calls once per
    // displayed frame.
    int Due(double nowMs);

    // The next call runs a frame and counts from there: after a pause, nothing is caught up.
    // The display's rate is measured afresh: it may have changed meanwhile (another screen, a
    // phone saving power, other work done), and the frames just after a pause come unevenly as
    // the browser starts drawing again; a rate from before would let those carry two.
    void Restart();

    // How far apart the display's frames steadily come, in milliseconds: the mean of the middle
    // half of the recent gaps; one period until enough are measured.
    double SteadyGapMs() const;

private:
    static constexpr int kGaps = 31;
    // All of them: so that the middle half leaves out the uneven frames a browser gives as it
    // starts drawing again after a pause (up to a quarter of them).
    static constexpr int kFewestGaps = kGaps;

    void Forget();

    bool anchored_ = false;
    double next_ = 0.0;  // the next game frame's tick
    double last_ = 0.0;  // when the last displayed frame came
    std::array<double, kGaps> gaps_{};
    int gapCount_ = 0;
    int gapNext_ = 0;
};

}  // namespace platform::detail
