// Voices in rotation, play modes, stopping, the load cache and the audio lifetime.
#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/headless.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "tests/platform/audio_fixtures.h"

namespace {

using namespace audio_test;

constexpr std::int16_t kLevel = 2000;  // one voice of a steady sound
constexpr int kLength = 1000;

// The steady sound as the game decodes it: about kLevel throughout.
std::vector<int> decodedSteady;

class PlaybackTest : public LoopbackTest {
protected:
    int LoadSteady(const char* name = "steady.ogg", int voices = 3) {
        const std::string path =
            WriteSound(dir_.File(name), kOgg, 1, kRate, Steady(kLength, kLevel));
        decodedSteady = DecodedLeft(path);
        EXPECT_EQ(decodedSteady.size(), std::size_t{kLength});
        return platform::LoadSoundFile(path.c_str(), voices, -1);
    }
};

// Frames [from, to) of out hold the steady sound played once by voices started at starts.
void ExpectVoices(const std::vector<std::int16_t>& out, int from, int to,
                  const std::vector<int>& starts, const char* what) {
    ExpectMix(out, from, to, decodedSteady, starts, false, what);
}

// Renders frames and appends them to what was rendered before.
void RenderMore(std::vector<std::int16_t>& out, int frames) {
    const std::vector<std::int16_t> more = Render(frames);
    out.insert(out.end(), more.begin(), more.end());
}

TEST_F(PlaybackTest, FourthPlayCutsTheFirstOfThreeVoices) {
    const int handle = LoadSteady();
    ASSERT_GE(handle, 0);
    // Plays at frames 0, 100, 200 and 300; each voice lasts kLength frames.
    std::vector<std::int16_t> out;
    for (int play = 0; play < 4; ++play) {
        ASSERT_EQ(platform::PlaySoundHandle(handle, platform::kPlayOnce, 1), 0);
        RenderMore(out, 100);
    }
    RenderMore(out, 1200);
    ExpectVoices(out, 0, 100, {0}, "first play");
    ExpectVoices(out, 100, 200, {0, 100}, "second play");
    ExpectVoices(out, 200, 300, {0, 100, 200}, "third play");
    ExpectVoices(out, 300, 1600, {100, 200, 300}, "the fourth in place of the first, then ends");
}

TEST_F(PlaybackTest, VoiceCountComesFromTheLoad) {
    const struct {
        int voices;
        int sounding;  // after five plays 10 frames apart
    } cases[] = {{1, 1}, {2, 2}, {3, 3}, {5, 5}, {0, 1}, {-4, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.voices);
        const std::string name = "steady" + std::to_string(c.voices + 10) + ".ogg";
        const int handle = LoadSteady(name.c_str(), c.voices);
        ASSERT_GE(handle, 0);
        for (int play = 0; play < 5; ++play) {
            platform::PlaySoundHandle(handle, platform::kPlayOnce, 1);
            Render(10);
        }
        // The last plays, 10 frames apart, the latest 10 frames before this render.
        std::vector<int> starts;
        for (int k = 1; k <= c.sounding; ++k) {
            starts.push_back(-10 * k);
        }
        ExpectVoices(Render(10), 0, 10, starts, "after five plays");
        platform::StopSoundHandle(handle);
    }
}

// The driving scene restarts the engine sound on every frame while the bus is fast: three
// staggered copies of its start, then the last three play on to the end when the requests stop.
TEST_F(PlaybackTest, EngineRestartedEveryFrameOnRotatingVoices) {
    constexpr int kFrame = 735;  // one 60 Hz frame at 44100 Hz
    constexpr int kRampLength = 4410;
    constexpr int kStep = 2;
    const std::string path =
        WriteSound(dir_.File("running_car.ogg"), kOgg, 1, kRate, Ramp(kRampLength, kStep));
    const std::vector<int> ramp = DecodedLeft(path);
    ASSERT_EQ(ramp.size(), std::size_t{kRampLength});
    const int handle = platform::LoadSoundFile(path.c_str(), 3, -1);
    ASSERT_GE(handle, 0);

    std::vector<std::int16_t> out;
    int starts[3] = {-1, -1, -1};  // when each voice last started, in frames of output
    for (int frame = 0; frame < 20; ++frame) {
        if (frame < 12) {
            platform::PlaySoundHandle(handle, platform::kPlayOnce, 1);
            starts[frame % 3] = frame * kFrame;
        }
        RenderMore(out, kFrame);
        for (int i = frame * kFrame; i < (frame + 1) * kFrame; ++i) {
            int expected = 0;
            for (int start : starts) {
                if (start >= 0 && i - start < kRampLength) {
                    expected += ramp[static_cast<std::size_t>(i - start)];
                }
            }
            ASSERT_NEAR(Left(out, i), expected, kDither) << "frame " << frame << ", sample " << i;
        }
    }
}

TEST_F(PlaybackTest, OnceEndsAndLoopedGoesOn) {
    const struct {
        int mode;
        int voicesAfterEnd;
    } cases[] = {{platform::kPlayOnce, 0}, {platform::kPlayLooped, 1}, {0, 0}};
    const int handle = LoadSteady();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(platform::PlaySoundHandle(handle, c.mode, 1), 0);
        const std::vector<std::int16_t> out = Render(4 * kLength);
        ExpectVoices(out, 0, kLength, {0}, "first pass");
        ExpectMix(out, kLength + 8, 4 * kLength, decodedSteady,
                  c.voicesAfterEnd == 1 ? std::vector{0} : std::vector<int>{}, true,
                  "after the end");
        platform::StopSoundHandle(handle);
    }
}

TEST_F(PlaybackTest, StopSilencesEveryVoiceAndIsHarmlessWhenSilent) {
    const int handle = LoadSteady();
    EXPECT_EQ(platform::StopSoundHandle(handle), 0);  // never played
    platform::PlaySoundHandle(handle, platform::kPlayOnce, 1);
    Render(50);
    platform::PlaySoundHandle(handle, platform::kPlayLooped, 1);
    Render(50);
    platform::PlaySoundHandle(handle, platform::kPlayOnce, 1);
    ExpectVoices(Render(50), 0, 50, {-100, -50, 0}, "before the stop");
    EXPECT_EQ(platform::StopSoundHandle(handle), 0);
    ExpectVoices(Render(3 * kLength), 0, 3 * kLength, {}, "after the stop");
    EXPECT_EQ(platform::StopSoundHandle(handle), 0);
    // And the voices play again after a stop.
    platform::PlaySoundHandle(handle, platform::kPlayOnce, 1);
    ExpectVoices(Render(50), 0, 50, {0}, "played again");
}

TEST_F(PlaybackTest, StoppingOneSoundLeavesTheOthers) {
    const int first = LoadSteady("first.ogg");
    const int second = LoadSteady("second.ogg");
    platform::PlaySoundHandle(first, platform::kPlayLooped, 1);
    platform::PlaySoundHandle(second, platform::kPlayLooped, 1);
    ExpectMix(Render(50), 0, 50, decodedSteady, {0, 0}, true, "both");
    platform::StopSoundHandle(first);
    ExpectMix(Render(2 * kLength), 0, 2 * kLength, decodedSteady, {-50}, true, "second only");
}

TEST_F(PlaybackTest, RunningOutOfMixerVoicesGivesMinusOne) {
    const std::string path =
        WriteSound(dir_.File("steady.ogg"), kOgg, 1, kRate, Steady(kLength, kLevel));
    decodedSteady = DecodedLeft(path);
    int loaded = 0;
    int refused = -1;
    for (int i = 0; i < 200 && refused < 0; ++i) {
        const std::string copy = dir_.File("copy" + std::to_string(i) + ".ogg");
        std::filesystem::copy_file(path, copy);
        const int handle = platform::LoadSoundFile(copy.c_str(), 8, -1);
        if (handle < 0) {
            refused = i;
        } else {
            ASSERT_EQ(handle, loaded++);
        }
    }
    ASSERT_GT(refused, 0) << "the mixer never ran out of voices";
    EXPECT_EQ(platform::PlaySoundHandle(refused, platform::kPlayOnce, 1), -1);
    const int first = LoadSteady("first.ogg", 1);
    EXPECT_EQ(first, -1);  // every voice is taken
    EXPECT_EQ(platform::PlaySoundHandle(0, platform::kPlayOnce, 1), 0);
    ExpectVoices(Render(50), 0, 50, {0}, "the first copy still plays");
}

TEST_F(PlaybackTest, SamePathGivesTheSameHandleAndItsFileName) {
    const std::string path = WriteSound(dir_.File("button.ogg"), kOgg, 1, kRate, Steady(100, 1));
    const std::string other = WriteSound(dir_.File("other.mp3"), kMp3, 1, kRate, Steady(2000, 1));
    const int handle = platform::LoadSoundFile(path.c_str(), 3, -1);
    ASSERT_GE(handle, 0);
    for (int load = 0; load < 100; ++load) {
        ASSERT_EQ(platform::LoadSoundFile(path.c_str(), 3, -1), handle);
    }
    const int otherHandle = platform::LoadSoundFile(other.c_str(), 3, -1);
    EXPECT_GE(otherHandle, 0);
    EXPECT_NE(otherHandle, handle);
    EXPECT_STREQ(platform::SoundFileName(handle), "button.ogg");
    EXPECT_STREQ(platform::SoundFileName(otherHandle), "other.mp3");
    for (int unknown : {-1, -100, otherHandle + 1, 1 << 30}) {
        EXPECT_STREQ(platform::SoundFileName(unknown), "") << unknown;
        EXPECT_EQ(platform::PlaySoundHandle(unknown, platform::kPlayOnce, 1), -1) << unknown;
        EXPECT_EQ(platform::StopSoundHandle(unknown), -1) << unknown;
        EXPECT_EQ(platform::SetSoundLoopPosition(0, unknown), -1) << unknown;
    }
}

TEST_F(PlaybackTest, ObserverSeesEveryPlayAndStop) {
    std::vector<std::pair<bool, int>> seen;
    platform::ObserveSound(
        [](bool play, int handle, void* context) {
            static_cast<std::vector<std::pair<bool, int>>*>(context)->emplace_back(play, handle);
        },
        &seen);
    const int handle = LoadSteady();
    platform::PlaySoundHandle(handle, platform::kPlayOnce, 1);
    platform::PlaySoundHandle(-1, platform::kPlayOnce, 1);
    platform::StopSoundHandle(handle);
    platform::StopSoundHandle(77);
    platform::ObserveSound(nullptr, nullptr);
    platform::PlaySoundHandle(handle, platform::kPlayOnce, 1);
    const std::vector<std::pair<bool, int>> expected = {
        {true, handle}, {true, -1}, {false, handle}, {false, 77}};
    EXPECT_EQ(seen, expected);
}

TEST(AudioLifetime, StartsAgainAfterEveryStop) {
    ScratchFolder dir{"audio"};
    const std::string path =
        WriteSound(dir.File("steady.ogg"), kOgg, 1, kRate, Steady(500, kLevel));
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(platform::detail::StartAudio(true));
        const int handle = platform::LoadSoundFile(path.c_str(), 3, -1);
        ASSERT_EQ(handle, 0);  // a fresh table each time
        ASSERT_EQ(platform::PlaySoundHandle(handle, platform::kPlayLooped, 1), 0);
        ExpectMix(Render(100), 0, 100, DecodedLeft(path), {0}, true, "playing");
        platform::detail::StopAudio();
        std::int16_t sample[2] = {};
        EXPECT_FALSE(platform::RenderAudio(sample, 1));
        EXPECT_STREQ(platform::SoundFileName(handle), "");
    }
    platform::detail::StopAudio();  // twice is harmless
}

TEST(AudioLifetime, StartingWhileStartedBeginsAfresh) {
    ScratchFolder dir{"audio"};
    const std::string path =
        WriteSound(dir.File("steady.ogg"), kOgg, 1, kRate, Steady(500, kLevel));
    ASSERT_TRUE(platform::detail::StartAudio(true));
    platform::PlaySoundHandle(platform::LoadSoundFile(path.c_str(), 3, -1), platform::kPlayLooped,
                              1);
    ASSERT_TRUE(platform::detail::StartAudio(true));
    ExpectMix(Render(100), 0, 100, {}, {}, false, "nothing carried over");
    platform::detail::StopAudio();
}

// Whatever the machine has (a sound card, a sound server, nothing, or OpenAL's null output),
// opening the real output never fails the sound calls.
TEST(AudioLifetime, RealOutputOpensOrFallsBackToSilence) {
    ScratchFolder dir{"audio"};
    const std::string path =
        WriteSound(dir.File("steady.ogg"), kOgg, 1, kRate, Steady(500, kLevel));
    const bool opened = platform::detail::StartAudio(false);
    const int handle = platform::LoadSoundFile(path.c_str(), 3, -1);
    EXPECT_EQ(handle, 0) << "device opened: " << opened;
    EXPECT_STREQ(platform::SoundFileName(handle), "steady.ogg");
    EXPECT_EQ(platform::SetSoundLoopPosition(5, handle), 0);
    EXPECT_EQ(platform::StopSoundHandle(handle), 0);
    std::int16_t sample[2] = {};
    EXPECT_FALSE(platform::RenderAudio(sample, 1));  // only the loopback device renders to memory
    platform::detail::StopAudio();
}

// The game's own output keeps OpenAL's limiter as a last safety net; the loopback device renders
// exactly what was mixed, so a level fault shows in the replay tool's sound instead of hiding.
TEST(AudioLifetime, OnlyTheRealOutputIsLimited) {
    for (bool loopback : {false, true}) {
        SCOPED_TRACE(loopback);
        if (!platform::detail::StartAudio(loopback)) {
            EXPECT_FALSE(loopback) << "no loopback device";
            continue;
        }
        ALCint limiter = -1;
        alcGetIntegerv(alcGetContextsDevice(alcGetCurrentContext()), ALC_OUTPUT_LIMITER_SOFT, 1,
                       &limiter);
        EXPECT_EQ(limiter, loopback ? ALC_FALSE : ALC_TRUE);
        platform::detail::StopAudio();
    }
}

// Without any device (none could be opened, or none was asked for) the books are kept just the
// same: loads decode and refuse the same files, handles and names match a run with sound.
TEST(AudioWithoutDevice, KeepsHandlesNamesAndRefusals) {
    ScratchFolder dir{"audio"};
    const std::string steady =
        WriteSound(dir.File("steady.ogg"), kOgg, 1, kRate, Steady(kRate, kLevel));
    const std::string bad = dir.File("bad.ogg");
    WriteBytes(bad, {'x', 'y', 'z'});
    const std::string tone =
        WriteSound(dir.File("tone.ogg"), kOgg, 2, kRate, Tone(kRate / 2, 2, kRate, 440, 5000));

    std::vector<int> handles[2];
    for (bool loopback : {false, true}) {
        platform::detail::StopAudio();
        if (loopback) {
            ASSERT_TRUE(platform::detail::StartAudio(true));
        }
        std::vector<int>& got = handles[loopback];
        for (const std::string& path : {steady, bad, tone, steady}) {
            got.push_back(platform::LoadSoundFile(path.c_str(), 3, -1));
        }
        EXPECT_STREQ(platform::SoundFileName(got[2]), "tone.ogg");
        EXPECT_EQ(platform::SetSoundLoopPosition(1000, got[0]), -1);  // the whole length
        EXPECT_EQ(platform::SetSoundLoopPosition(999, got[0]), 0);
        EXPECT_EQ(platform::PlaySoundHandle(got[0], platform::kPlayLooped, 1), 0);
        EXPECT_EQ(platform::PlaySoundHandle(got[1], platform::kPlayLooped, 1), -1);
        EXPECT_EQ(platform::StopSoundHandle(got[0]), 0);
        std::int16_t sample[2] = {};
        EXPECT_EQ(platform::RenderAudio(sample, 1), loopback);
    }
    EXPECT_EQ(handles[0], handles[1]);
    EXPECT_EQ(handles[0], (std::vector<int>{0, -1, 1, 0}));
    platform::detail::StopAudio();
}

// The replay tool without --audio runs headless without loopback: it must never open the real
// output, yet keep its books so the trace still names every sound.
TEST(AudioHeadless, WithoutLoopbackOpensNoDeviceAndStillLoads) {
    ScratchFolder dir{"audio"};
    const std::string steady =
        WriteSound(dir.File("steady.ogg"), kOgg, 1, kRate, Steady(kRate / 10, kLevel));
    for (bool loopback : {true, false}) {
        SCOPED_TRACE(loopback);
        platform::UseHeadless(platform::HeadlessVideo::kNone, loopback);
        ASSERT_EQ(platform::StartPlatform(), 0);
        EXPECT_EQ(platform::detail::AudioDeviceOpen(), loopback);
        const int handle = platform::LoadSoundFile(steady.c_str(), 3, -1);
        EXPECT_GE(handle, 0);
        EXPECT_STREQ(platform::SoundFileName(handle), "steady.ogg");
        EXPECT_EQ(platform::PlaySoundHandle(handle, platform::kPlayOnce, 1), 0);
        platform::StopPlatform();
    }
}

}  // namespace
