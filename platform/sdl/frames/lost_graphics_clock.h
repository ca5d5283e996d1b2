// How long the graphics have been away while the page is shown. The game stands while the
// browser has them (a phone's locked screen, a reset GPU) and goes on once they are given back;
// graphics that stay away while the player looks at the page are not coming back, and the player
// is told to reload.
#pragma once

namespace platform::detail {

class LostGraphicsClock final {
public:
    static constexpr double kTooLongMs = 5000.0;
    // A gap between displayed frames longer than this is a page frozen or hidden, not time shown.
    static constexpr double kLongestGapMs = 1000.0;

    // At each displayed frame (any steadily rising clock, in milliseconds): true at the one frame
    // where the graphics have been away for too long while shown.
    bool TooLong(double nowMs, bool lost, bool shown);

private:
    bool counting_ = false;
    bool told_ = false;
    double lastMs_ = 0.0;
    double lostMs_ = 0.0;  // shown without graphics since they were lost
};

}  // namespace platform::detail
