// Figures for the sound layer, printed, never judged: run with
//   platform_tests --gtest_also_run_disabled_tests --gtest_filter='*AudioBenchmark*'
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/sound.h"
#include "tests/platform/audio_fixtures.h"

namespace {

using namespace audio_test;
using Clock = std::chrono::steady_clock;

// The second number in statm is the resident size in pages, taken here as 4 KiB each: 250 pages
// give 1000. If the file cannot be read the result is 0.
long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * 4;
}

double Milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Written in pieces: libvorbis crashes when handed a minute of samples in one call.
std::string WriteLong(const std::string& path, int format, int seconds) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr);
    // One second of tone is built and written over and over. At 440 Hz it holds a whole number of
    // cycles, so the copies join without a jump.
    const std::vector<std::int16_t> tone = Tone(kRate, 2, kRate, 440, 6000);
    std::vector<float> second(tone.begin(), tone.end());
    for (float& value : second) {
        // Float samples run from -1 to 1, so the peak of 6000 becomes about 0.18.
        value /= 32768.0f;
    }
    for (int s = 0; s < seconds; ++s) {
        // The position counts frames, hence the doubling for two channels. A second goes out as
        // ten pieces of 4096 frames and a last one of 3140.
        for (int at = 0; at < kRate; at += 4096) {
            sf_writef_float(file, second.data() + at * 2, std::min(4096, kRate - at));
        }
    }
    sf_close(file);
    return path;
}

TEST_F(LoopbackTest, DISABLED_AudioBenchmark) {
    const std::string music = WriteLong(dir_.File("music.ogg"), kOgg, 60);
    const std::string effect = WriteLong(dir_.File("effect.mp3"), kMp3, 2);

    const long before = ResidentKiB();
    const auto t0 = Clock::now();
    const int musicHandle = platform::LoadSoundFile(music.c_str(), 3, -1);
    const auto t1 = Clock::now();
    const int effectHandle = platform::LoadSoundFile(effect.c_str(), 3, -1);
    const auto t2 = Clock::now();
    const long loaded = ResidentKiB();
    // The checks wait until the times and the memory have been read, so they do not add to the
    // figures.
    ASSERT_GE(musicHandle, 0);
    ASSERT_GE(effectHandle, 0);
    std::printf("first load: 60 s stereo Ogg Vorbis %.1f ms, 2 s stereo MP3 %.1f ms, +%ld KiB\n",
                Milliseconds(t0, t1), Milliseconds(t1, t2), loaded - before);

    const auto t3 = Clock::now();
    // The music is already loaded, so each pass repeats a known path. Memory is compared with the
    // figure after loading, which makes growth over the passes show.
    for (int entry = 0; entry < 10000; ++entry) {
        platform::LoadSoundFile(music.c_str(), 3, -1);
        platform::SetSoundLoopPosition(8250, musicHandle);
        platform::PlaySoundHandle(musicHandle, platform::kPlayLooped, 1);
        platform::StopSoundHandle(musicHandle);
    }
    const auto t4 = Clock::now();
    std::printf("10000 scene entries (load, loop position, play, stop): %.1f ms, %+ld KiB\n",
                Milliseconds(t3, t4), ResidentKiB() - loaded);

    constexpr int kCalls = 100000;
    const auto t5 = Clock::now();
    for (int i = 0; i < kCalls; ++i) {
        // Nothing is rendered in this loop, so the figure is the cost of the call without any
        // mixing.
        platform::PlaySoundHandle(effectHandle, platform::kPlayOnce, 1);
    }
    const auto t6 = Clock::now();
    // Milliseconds times 1000 are microseconds: 50 ms over 100000 calls would print 0.50.
    std::printf("PlaySoundHandle: %.2f us a call\n", Milliseconds(t5, t6) * 1000 / kCalls);

    // One 60 Hz frame is 44100 / 60 = 735 sample frames of two samples each, and 600 of them make
    // the ten seconds.
    std::vector<std::int16_t> frame(735 * 2);
    // The looped music starts before the clock, so every timed frame mixes it with the effect.
    platform::PlaySoundHandle(musicHandle, platform::kPlayLooped, 1);
    const auto t7 = Clock::now();
    for (int i = 0; i < 600; ++i) {
        platform::PlaySoundHandle(effectHandle, platform::kPlayOnce, 1);
        platform::RenderAudio(frame.data(), 735);
    }
    const auto t8 = Clock::now();
    std::printf("10 s of 60 Hz frames, music and an effect restarted every frame: %.1f ms\n",
                Milliseconds(t7, t8));
}

}  // namespace
