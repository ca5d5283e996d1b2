/*
 * Gathers decoded chunks into one interleaved stereo buffer, counting frames as they come, and at
 * the end uses that count to tell a whole sound from an empty or cut-off one.
 */
#include "platform/sdl/sound/sound_collector.h"

namespace platform::detail {

void Collector::Expect(std::int64_t announced) {
    // A damaged header may announce any length: reserve only within the budget.
    if (announced > 0 && announced <= kLongestSoundFrames) {
        out_.samples.reserve(static_cast<std::size_t>(announced) * 2);
    }
}

bool Collector::Add(const std::int16_t* samples, std::size_t frames, int channels) {
    total_ += static_cast<std::int64_t>(frames);
    // Frames are counted before this test, so a refused chunk stores nothing and later calls stay
    // refused.
    if (total_ > kLongestSoundFrames) {
        return false;
    }
    if (channels == 2) {
        out_.samples.insert(out_.samples.end(), samples, samples + frames * 2);
    } else {
        for (std::size_t i = 0; i < frames; ++i) {
            out_.samples.push_back(samples[i]);
            out_.samples.push_back(samples[i]);
        }
    }
    return true;
}

bool Collector::Finish(bool ok, bool exactLength, std::int64_t announced, long rate,
                       std::string& why) {
    // A decode that already failed skips both checks, so the caller's why survives.
    if (ok && total_ == 0) {
        why = "no samples";
        ok = false;
    } else if (ok && exactLength && (announced < 0 || total_ < announced)) {
        why = "truncated";
        ok = false;
    }
    if (ok) {
        // Fits an int: Add refuses whatever takes the total past 13,230,000 frames.
        out_.frames = static_cast<int>(total_);
        out_.sampleRate = static_cast<int>(rate);
    }
    return ok;
}

}  // namespace platform::detail
