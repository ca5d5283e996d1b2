// The loopback device opened around each test, what it mixes, and the small sound files
// (tests/support/sound_files.h) it plays.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/sdl/sound/sound_decoder.h"
#include "platform/sdl/sound/sound_internal.h"
#include "tests/support/sound_files.h"

namespace audio_test {

using test_support::kFlac;
using test_support::kMp3;
using test_support::kOgg;
using test_support::kRate;
using test_support::kWav;
using test_support::Ramp;
using test_support::ReadBytes;
using test_support::ScratchFolder;
using test_support::Steady;
using test_support::Tone;
using test_support::WriteBytes;
using test_support::WriteSilenceChain;
using test_support::WriteSound;

// The left side of what the game decodes from path: a lossy file's samples as the mixer gets
// them, to check the mixing against.
inline std::vector<int> DecodedLeft(const std::string& path) {
    platform::detail::DecodedSound decoded;
    EXPECT_TRUE(platform::detail::DecodeSoundFile(path.c_str(), decoded)) << path;
    std::vector<int> left(static_cast<std::size_t>(decoded.frames));
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = decoded.samples[2 * i];
    }
    return left;
}

// Mixes the next frames through the loopback device: interleaved left, right.
inline std::vector<std::int16_t> Render(int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2, 12345);
    EXPECT_TRUE(platform::RenderAudio(out.data(), frames));
    return out;
}

inline int Left(const std::vector<std::int16_t>& out, int frame) {
    return out[static_cast<std::size_t>(frame) * 2];
}
inline int Right(const std::vector<std::int16_t>& out, int frame) {
    return out[static_cast<std::size_t>(frame) * 2 + 1];
}

// The mixer dithers its 16-bit output by a step or so.
constexpr int kDither = 3;

// Checks frames [from, to) of out against sound (as decoded, left side) played by voices that
// started at the given frames of out; looped voices start over at the end.
inline void ExpectMix(const std::vector<std::int16_t>& out, int from, int to,
                      const std::vector<int>& sound, const std::vector<int>& starts, bool looped,
                      const char* what) {
    const int length = static_cast<int>(sound.size());
    for (int i = from; i < to; ++i) {
        int expected = 0;
        for (int start : starts) {
            int at = i - start;
            if (looped && at >= 0) {
                at %= length;
            }
            if (at >= 0 && at < length) {
                expected += sound[static_cast<std::size_t>(at)];
            }
        }
        ASSERT_NEAR(Left(out, i), expected, kDither) << what << ", frame " << i;
        ASSERT_NEAR(Right(out, i), expected, kDither) << what << ", frame " << i;
    }
}

// Every test gets a fresh loopback device and an empty sound table.
class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(platform::detail::StartAudio(true)); }
    void TearDown() override { platform::detail::StopAudio(); }
    ScratchFolder dir_{"audio"};
};

}  // namespace audio_test
