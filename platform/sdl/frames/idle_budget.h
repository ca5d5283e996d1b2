// How long a page may work between its frames (decoding files ahead, making textures): what is
// left of the displayed frame once the game's frame is done, less what the browser needs of it
// for itself (compositing, collecting garbage). That need is learned: a displayed frame that
// comes late after one whose spare time was used leaves the browser more; frames on time give
// it back slowly. On a slow phone the game's own frames keep their rate, and the work waits.
#pragma once

namespace platform::detail {

class IdleBudget final {
public:
    // Never less than this is left to the browser.
    static constexpr double kLeastReserveMs = 4.0;
    // A displayed frame this much further from the last than the steady gap came late.
    static constexpr double kLateShare = 1.5;
    // What a late frame adds to the reserve, as a share of the gap, and what each frame on time
    // gives back: slowly, some ten seconds from all to the least, so a browser that needs more
    // than the least is not taken to its limit again every second.
    static constexpr double kGrowShare = 0.25;
    static constexpr double kShrinkMs = 0.01;
    // A gap this long is a pause (a page in the background), not a frame that came late.
    static constexpr double kPauseMs = 250.0;

    // At each displayed frame: when it started and how far apart displayed frames steadily come.
    void FrameStarted(double nowMs, double steadyGapMs);
    // When the spare work must end, the game's frame having ended at nowMs: at or before nowMs
    // when there is no time to spare.
    double Until(double nowMs) const;
    // This frame's spare time was used for something.
    void Spent() { spent_ = true; }

    double ReserveMs() const { return reserveMs_; }

private:
    bool started_ = false;
    bool spent_ = false;  // this frame's spare time was used
    double frameStartMs_ = 0.0;
    double gapMs_ = 1000.0 / 60.0;
    double reserveMs_ = 1000.0 / 120.0;  // half a frame at 60 Hz, until learned
};

}  // namespace platform::detail
