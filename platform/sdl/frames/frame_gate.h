// Decides, at each of the browser's animation frames, whether a game frame is due, so that the
// game runs 60 frames a second whatever the display's refresh rate.
#pragma once

namespace platform::detail {

class FrameGate final {
public:
    static constexpr double kPeriodMs = 1000.0 / 60.0;
    // A frame this early still runs: animation frames jitter, and at 120 Hz the one just
    // before the tick must not be skipped for the one after it.
    static constexpr double kEarlyMs = kPeriodMs / 4.0;
    // Later than this, the clock starts afresh instead of hurrying to catch up.
    static constexpr double kLateMs = 2.0 * kPeriodMs;

    // True when a game frame is due at nowMs (any steadily rising clock, in milliseconds).
    // At most one frame per call: the caller calls once per animation frame.
    bool Due(double nowMs);

    // The next call runs a frame and counts from there: after a pause, nothing is caught up.
    void Restart() { anchored_ = false; }

private:
    bool anchored_ = false;
    double next_ = 0.0;
};

}  // namespace platform::detail
