// Where a decoding puts what it decodes (sound_decoder.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/sdl/sound/sound_decoder.h"

namespace platform::detail {

// Gathers decoded frames as stereo, within the budget.
class Collector final {
public:
    explicit Collector(DecodedSound& out) : out_(out) {}
    // Room for what the file announces.
    void Expect(std::int64_t announced);
    // Adds frames of 16-bit samples, mono copied to both sides. False past the budget.
    bool Add(const std::int16_t* samples, std::size_t frames, int channels);
    // The end of a decode that went ok so far: false, with the reason, for no samples or fewer
    // than announced (where the announcement is exact); else the sound's length and rate are set.
    bool Finish(bool ok, bool exactLength, std::int64_t announced, long rate, std::string& why);

private:
    DecodedSound& out_;
    std::int64_t total_ = 0;
};

}  // namespace platform::detail
