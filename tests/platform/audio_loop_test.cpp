// Loop positions: where a looped play goes on after the end, and what setting one changes.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/sdl/sound/sound_decoder.h"
#include "platform/sdl/sound/sound_internal.h"
#include "platform/sound.h"
#include "tests/platform/audio_fixtures.h"

namespace {

using namespace audio_test;

// 100 ms whose sample i is about i * kStep: a rendered value names the sample that is playing.
constexpr int kLength = 4410;
constexpr int kStep = 7;

// The ramp as the game decodes it.
std::vector<int> decodedRamp;

class LoopTest : public LoopbackTest {
protected:
    int LoadRamp(const char* name = "ramp.ogg") {
        path_ = WriteSound(dir_.File(name), kOgg, 1, kRate, Ramp(kLength, kStep));
        decodedRamp = DecodedLeft(path_);
        EXPECT_EQ(decodedRamp.size(), std::size_t{kLength});
        return platform::LoadSoundFile(path_.c_str(), 3, -1);
    }
    std::string path_;
};

// Checks that frames [from, to) of out play the ramp from sample first on, wrapping from its
// end to loopStart.
void ExpectRamp(const std::vector<std::int16_t>& out, int from, int to, int first, int loopStart,
                const char* what) {
    int sample = first;
    for (int i = from; i < to; ++i) {
        const int expected = decodedRamp[static_cast<std::size_t>(sample)];
        ASSERT_NEAR(Left(out, i), expected, kDither) << what << ", frame " << i;
        ASSERT_NEAR(Right(out, i), expected, kDither) << what << ", frame " << i;
        if (++sample == kLength) {
            sample = loopStart;
        }
    }
}

TEST_F(LoopTest, LoopedPlayGoesOnFromTheLoopPositionRoundedDown) {
    const struct {
        int milliseconds;
        int loopStart;  // 44100 * ms / 1000, rounded down
    } cases[] = {{0, 0}, {33, 1455}, {50, 2205}, {99, 4365}};
    const int handle = LoadRamp();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.milliseconds);
        ASSERT_EQ(platform::SetSoundLoopPosition(c.milliseconds, handle), 0);
        ASSERT_EQ(platform::PlaySoundHandle(handle, platform::kPlayLooped, 1), 0);
        ExpectRamp(Render(4 * kLength), 0, 4 * kLength, 0, c.loopStart, "looped");
        platform::StopSoundHandle(handle);
    }
}

TEST_F(LoopTest, PlayedOnceTheLoopPositionDoesNothing) {
    const int handle = LoadRamp();
    ASSERT_EQ(platform::SetSoundLoopPosition(50, handle), 0);
    platform::PlaySoundHandle(handle, platform::kPlayOnce, 1);
    const std::vector<std::int16_t> out = Render(2 * kLength);
    ExpectRamp(out, 0, kLength, 0, 0, "once");
    for (int i = kLength + 8; i < 2 * kLength; ++i) {
        ASSERT_NEAR(Left(out, i), 0, kDither) << i;
    }
}

TEST_F(LoopTest, RefusedPositionChangesNothing) {
    const int handle = LoadRamp();
    ASSERT_EQ(platform::SetSoundLoopPosition(50, handle), 0);
    // 100 ms is the whole length; INT_MAX ms overflows 32-bit sample arithmetic.
    for (int milliseconds : {100, 101, 5000, INT_MAX, INT_MAX / 44, -1, INT_MIN}) {
        EXPECT_EQ(platform::SetSoundLoopPosition(milliseconds, handle), -1) << milliseconds;
    }
    platform::PlaySoundHandle(handle, platform::kPlayLooped, 1);
    ExpectRamp(Render(3 * kLength), 0, 3 * kLength, 0, 2205, "still looping from 50 ms");
}

TEST_F(LoopTest, RefusedPositionLeavesTheVoicesInRotation) {
    const int handle = LoadRamp();
    ASSERT_EQ(platform::SetSoundLoopPosition(100, handle), -1);
    platform::PlaySoundHandle(handle, platform::kPlayOnce, 1);
    Render(100);
    platform::PlaySoundHandle(handle, platform::kPlayOnce, 1);
    // Two voices: samples 100 + i and i together.
    const std::vector<std::int16_t> out = Render(100);
    for (int i = 0; i < 100; ++i) {
        ASSERT_NEAR(Left(out, i), decodedRamp[std::size_t(100 + i)] + decodedRamp[std::size_t(i)],
                    kDither)
            << i;
    }
}

TEST_F(LoopTest, WithALoopPositionEveryPlayRestartsTheOneVoice) {
    const int handle = LoadRamp();
    ASSERT_EQ(platform::SetSoundLoopPosition(0, handle), 0);
    std::vector<std::int16_t> out;
    for (int play = 0; play < 4; ++play) {
        ASSERT_EQ(platform::PlaySoundHandle(handle, platform::kPlayLooped, 1), 0);
        const std::vector<std::int16_t> part = Render(300);
        ExpectRamp(part, 0, 300, 0, 0, "restarted alone");
    }
}

// Each entry of a scene loads the music again, sets the same position and plays it from the
// start; a later entry may set another position while the buffer is held by the voices.
TEST_F(LoopTest, EnteringAgainRestartsAndANewPositionTakes) {
    const int handle = LoadRamp();
    const struct {
        int milliseconds;
        int loopStart;
    } entries[] = {{50, 2205}, {50, 2205}, {20, 882}, {20, 882}, {50, 2205}};
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.milliseconds);
        ASSERT_EQ(platform::LoadSoundFile(path_.c_str(), 3, -1), handle);
        ASSERT_EQ(platform::SetSoundLoopPosition(entry.milliseconds, handle), 0);
        ASSERT_EQ(platform::PlaySoundHandle(handle, platform::kPlayLooped, 1), 0);
        ExpectRamp(Render(2 * kLength), 0, 2 * kLength, 0, entry.loopStart, "entered");
        ASSERT_EQ(platform::StopSoundHandle(handle), 0);
    }
}

TEST_F(LoopTest, SettingThePositionInForceDoesNotInterruptThePlay) {
    const int handle = LoadRamp();
    ASSERT_EQ(platform::SetSoundLoopPosition(50, handle), 0);
    platform::PlaySoundHandle(handle, platform::kPlayLooped, 1);
    Render(1000);
    ASSERT_EQ(platform::SetSoundLoopPosition(50, handle), 0);
    ExpectRamp(Render(2 * kLength), 0, 2 * kLength, 1000, 2205, "uninterrupted");
}

// Lossy files: after the seam the mixer replays exactly what it played from the loop position
// on, with no gap and no jump at the seam.
struct SeamCase {
    const char* name;
    int format;
};

class SeamTest : public LoopbackTest, public ::testing::WithParamInterface<SeamCase> {};

TEST_P(SeamTest, IsSeamless) {
    // 441 Hz: 100 samples a period, so the phase at 500 ms matches the phase at the end.
    constexpr double kAmplitude = 8000;
    const std::string path = WriteSound(dir_.File(GetParam().name), GetParam().format, 1, kRate,
                                        Tone(kRate, 1, kRate, 441, kAmplitude));
    const int handle = platform::LoadSoundFile(path.c_str(), 3, -1);
    ASSERT_GE(handle, 0);
    ASSERT_EQ(platform::SetSoundLoopPosition(500, handle), 0);
    ASSERT_EQ(platform::PlaySoundHandle(handle, platform::kPlayLooped, 1), 0);
    const std::vector<std::int16_t> out = Render(2 * kRate);

    platform::detail::DecodedSound decoded;
    ASSERT_TRUE(platform::detail::DecodeSoundFile(path.c_str(), decoded));
    const int end = decoded.frames;
    const int loopStart = kRate / 2;
    for (int i = 0; i < 2 * kRate - end; ++i) {
        ASSERT_NEAR(Left(out, end + i), Left(out, loopStart + i), kDither) << i;
    }
    // The largest step of the tone is 2 pi 441 / 44100 of its amplitude; allow twice that.
    const double steepest = 2 * M_PI * 441 / kRate * kAmplitude * 2;
    for (int i = end - 2000; i < end + 2000; ++i) {
        ASSERT_LT(std::abs(Left(out, i + 1) - Left(out, i)), steepest) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Lossy, SeamTest,
                         ::testing::Values(SeamCase{"tone.ogg", kOgg}, SeamCase{"tone.mp3", kMp3}),
                         [](const auto& param) { return std::string(param.param.name).substr(5); });

// A window's device opens in the start-up pause, after the title has loaded its music, set its
// loop position and started it: once open, the music plays as it would have from the start,
// and a sound stopped meanwhile stays silent.
TEST_F(LoopTest, WhatIsAskedBeforeTheDeviceOpensIsDoneOnceItIs) {
    platform::detail::OpenDeviceWhenIdle(true);
    const int music = LoadRamp();
    const int stopped = LoadRamp("stopped.ogg");
    ASSERT_EQ(platform::SetSoundLoopPosition(50, music), 0);
    ASSERT_EQ(platform::PlaySoundHandle(music, platform::kPlayLooped, 1), 0);
    ASSERT_EQ(platform::PlaySoundHandle(stopped, platform::kPlayOnce, 1), 0);
    ASSERT_EQ(platform::StopSoundHandle(stopped), 0);
    EXPECT_FALSE(platform::detail::AudioDeviceOpen());
    ASSERT_TRUE(platform::detail::OpenWaitingDevice());
    EXPECT_FALSE(platform::detail::OpenWaitingDevice());
    ExpectRamp(Render(3 * kLength), 0, 3 * kLength, 0, 2205, "looped");
}

}  // namespace
