/*
 * Adds up the gaps between calls while the graphics are lost and the page is shown, answering true
 * once per loss.
 */
#include "platform/sdl/frames/lost_graphics_clock.h"

namespace platform::detail {

bool LostGraphicsClock::TooLong(double nowMs, bool lost, bool shown) {
    if (!lost) {
        counting_ = false;
        told_ = false;
        return false;
    }
    if (!counting_) {
        counting_ = true;
        lostMs_ = 0.0;
    } else if (shown && nowMs - lastMs_ <= kLongestGapMs) {
        lostMs_ += nowMs - lastMs_;
    }
    // Updated even when the gap was not counted, so hidden time is never added later.
    lastMs_ = nowMs;
    if (told_ || lostMs_ < kTooLongMs) {
        return false;
    }
    told_ = true;
    return true;
}

}  // namespace platform::detail
