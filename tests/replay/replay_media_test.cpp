// What the replayed game shows and sounds like: screenshots checked by regions and colours, and
// the mixed sound checked against a run that differs by one key release and measured over a
// whole run.
#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/replay/replay_files.h"

namespace {

using nlohmann::json;
using replay_test::OutputFolder;
using replay_test::Picture;
using replay_test::ReadPng;
using replay_test::ReadTrace;
using replay_test::ReadWav;
using replay_test::Rgb;
using replay_test::RunReplay;
using replay_test::ScriptPath;

constexpr int kSamplesPerFrame = 2 * 735;
constexpr Rgb kClearColour{0, 0, 55};

std::string TestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

// hard.txt: the title on frames 1 to 17, the run entered on frame 18, the countdown from frame
// 19 for 240 frames, the drive until the script's Space on frame 6523, the result from 6524.
constexpr int kTitleFrame = 3;
constexpr int kCountdownFrame = 100;
constexpr int kDrivingFrame = 400;
constexpr int kFinishFrame = 6522;
constexpr int kResultFrame = 6526;

TEST(ReplayScreens, ShowTheTitleCountdownDrivingFinishAndResult) {
    const std::string folder = OutputFolder(TestName());
    const std::string frames = std::to_string(kTitleFrame) + "," + std::to_string(kCountdownFrame) +
                               "," + std::to_string(kDrivingFrame) + "," +
                               std::to_string(kFinishFrame) + "," + std::to_string(kResultFrame);
    std::string errors;
    ASSERT_EQ(RunReplay({"--script", ScriptPath("hard.txt"), "--video", "soft", "--trace",
                         folder + "/trace.jsonl", "--shots", folder, "--shot-frames", frames},
                        &errors),
              0)
        << errors;
    const std::vector<json> trace = ReadTrace(folder + "/trace.jsonl");
    ASSERT_GT(trace.size(), static_cast<std::size_t>(kResultFrame));
    // The frames show what the trace says they show.
    ASSERT_EQ(trace[kTitleFrame]["title"]["state"], "PressAnyKey");
    ASSERT_EQ(trace[kCountdownFrame]["game"]["state"], 1);
    ASSERT_EQ(trace[kDrivingFrame]["game"]["state"], 2);
    ASSERT_EQ(trace[kFinishFrame]["game"]["state"], 3);
    ASSERT_EQ(trace[kResultFrame]["scene"], "ResultForOne");
    const int seconds = trace[kResultFrame]["lastRunFrames"].get<int>() / 60;
    ASSERT_GE(seconds, 10) << "the result should show at least two digits";

    auto shot = [&](int frame) {
        char name[32];
        std::snprintf(name, sizeof name, "/frame-%05d.png", frame);
        Picture p = ReadPng(folder + name);
        EXPECT_EQ(p.width, 480) << name;
        EXPECT_EQ(p.height, 640) << name;
        return p;
    };
    const Picture title = shot(kTitleFrame);
    const Picture countdown = shot(kCountdownFrame);
    const Picture driving = shot(kDrivingFrame);
    const Picture finish = shot(kFinishFrame);
    const Picture result = shot(kResultFrame);
    ASSERT_FALSE(title.pixels.empty() || countdown.pixels.empty() || driving.pixels.empty() ||
                 finish.pixels.empty() || result.pixels.empty());

    // The title picture covers the cleared screen.
    EXPECT_LT(title.Count(0, 0, 480, 640, kClearColour), 480 * 640 / 10);

    // The countdown is the road background under black at 128 / 255: about half as bright as
    // driving, at a place away from the number in the middle and the read-outs at the top.
    const double countdownLevel = countdown.MeanLevel(0, 60, 480, 200);
    const double drivingLevel = driving.MeanLevel(0, 60, 480, 200);
    EXPECT_GT(countdownLevel, 0.4 * drivingLevel)
        << "countdown " << countdownLevel << ", driving " << drivingLevel;
    EXPECT_LT(countdownLevel, 0.6 * drivingLevel)
        << "countdown " << countdownLevel << ", driving " << drivingLevel;

    // The finish picture on the cleared screen: the corners keep the clear colour.
    for (auto [x, y] : {std::pair{0, 0}, {479, 0}, {0, 639}, {479, 639}, {5, 5}, {474, 634}}) {
        EXPECT_EQ(finish.At(x, y), kClearColour) << "finish at " << x << "," << y;
    }

    // The result's red digits at y 170 and below, 128 pixels high.
    const Rgb red{255, 0, 0};
    EXPECT_GT(result.Count(0, 170, 480, 300, red), 3000);
    EXPECT_EQ(result.Count(0, 0, 480, 160, red), 0);
}

double Rms(const std::vector<std::int16_t>& a, std::size_t from, std::size_t to,
           const std::vector<std::int16_t>* minus = nullptr) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double v = a[i] - (minus != nullptr ? (*minus)[i] : 0);
        sum += v * v;
    }
    return std::sqrt(sum / static_cast<double>(to - from));
}

// The title music sounds from the first frame; the button sound joins on the frame of the first
// key release, and nowhere in a run that never lets go.
TEST(ReplaySound, TitleMusicFromTheStartAndTheButtonOnTheFirstRelease) {
    const std::string folder = OutputFolder(TestName());
    constexpr int kFrames = 45;
    for (const char* tag : {"release", "hold"}) {
        std::string errors;
        ASSERT_EQ(RunReplay({"--script", ScriptPath(std::string(tag) + ".txt"), "--frames",
                             std::to_string(kFrames), "--video", "none", "--trace",
                             folder + "/" + tag + ".jsonl", "--audio", folder + "/" + tag + ".wav"},
                            &errors),
                  0)
            << errors;
    }
    const std::vector<std::int16_t> release = ReadWav(folder + "/release.wav");
    const std::vector<std::int16_t> hold = ReadWav(folder + "/hold.wav");
    ASSERT_EQ(release.size(), static_cast<std::size_t>(kFrames) * kSamplesPerFrame);
    ASSERT_EQ(hold.size(), release.size());

    const std::vector<json> trace = ReadTrace(folder + "/release.jsonl");
    int button = -1;
    for (const json& line : trace) {
        for (const json& s : line["sounds"]) {
            if (button < 0 && s == json::array({"play", "button.mp3"})) {
                button = line["frame"];
            }
        }
    }
    ASSERT_EQ(button, 6) << "release.txt lets go of z on frame 6";
    for (const json& line : ReadTrace(folder + "/hold.jsonl")) {
        for (const json& s : line["sounds"]) {
            EXPECT_NE(s[1], "button.mp3") << "frame " << line["frame"];
        }
    }

    // Frame n's sound is samples (n - 1) * 1470 .. n * 1470.
    EXPECT_GT(Rms(release, 0, kSamplesPerFrame), 1000.0) << "the title music is silent";
    const std::size_t buttonStart = static_cast<std::size_t>(button - 1) * kSamplesPerFrame;
    const std::size_t buttonEnd = buttonStart + kSamplesPerFrame;
    EXPECT_TRUE(std::equal(release.begin(), release.begin() + buttonStart, hold.begin()))
        << "the two runs differ before the release";
    // The release's own frame already carries the button, above the music alone: effects
    // stand about 4 LU over the music.
    const double added = Rms(release, buttonStart, buttonEnd, &hold);
    EXPECT_GT(added, 3000.0) << "no button sound over the music";
    EXPECT_GT(added, Rms(hold, buttonStart, buttonEnd)) << "the button is under the music";
}

// sound_mix.txt: an easy run through every sound the game mixes at once. The replay tool renders
// with the mixer's limiter off, so the mix itself must leave room: no sample at full scale, the
// true peak at or under -1 dBTP, and the whole run at a comfortable -18 +- 2 LUFS.
TEST(ReplaySound, AWholeRunNeverClipsAndSitsAtAComfortableLoudness) {
    const std::string folder = OutputFolder(TestName());
    std::string errors;
    ASSERT_EQ(RunReplay({"--script", ScriptPath("sound_mix.txt"), "--video", "none", "--trace",
                         folder + "/trace.jsonl", "--audio", folder + "/run.wav"},
                        &errors),
              0)
        << errors;
    // The run plays what it is meant to.
    std::map<std::string, int> plays;
    for (const json& line : ReadTrace(folder + "/trace.jsonl")) {
        for (const json& s : line["sounds"]) {
            if (s[0] == "play") {
                ++plays[s[1].get<std::string>()];
            }
        }
    }
    EXPECT_GE(plays["button.mp3"], 30) << "taps of the arrows on the title";
    EXPECT_EQ(plays["KWZc2.ogg"], 1);
    EXPECT_EQ(plays["KWZc1.ogg"], 1);
    EXPECT_EQ(plays["countdown.mp3"], 1);
    EXPECT_GE(plays["running_car.mp3"], 1000) << "the engine restarted every frame";
    EXPECT_EQ(plays["cut-in.mp3"], 1) << "no passenger picked up";
    EXPECT_EQ(plays["goal.mp3"], 1) << "the goal not reached";

    const std::vector<std::int16_t> samples = ReadWav(folder + "/run.wav");
    ASSERT_FALSE(samples.empty());
    const auto fullScale = std::count_if(samples.begin(), samples.end(), [](std::int16_t v) {
        return v == INT16_MAX || v == INT16_MIN;
    });
    EXPECT_EQ(fullScale, 0) << "samples at full scale";

    ebur128_state* meter = ebur128_init(2, 44100, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    ASSERT_NE(meter, nullptr);
    ebur128_add_frames_short(meter, samples.data(), samples.size() / 2);
    double lufs = -HUGE_VAL;
    ebur128_loudness_global(meter, &lufs);
    double peak = 0.0;
    for (unsigned int c = 0; c < 2; ++c) {
        double p = 0.0;
        ebur128_true_peak(meter, c, &p);
        peak = std::max(peak, p);
    }
    ebur128_destroy(&meter);
    EXPECT_LE(20.0 * std::log10(peak), -1.0) << "true peak in dBTP";
    EXPECT_NEAR(lufs, -18.0, 2.0) << "integrated loudness in LUFS";
}

}  // namespace
