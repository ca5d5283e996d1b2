// Files decoded in the background before their load: the loads give exactly what they give
// without it, whenever they come.
#include "platform/sdl/ahead/decode_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/headless.h"
#include "platform/picture.h"
#include "platform/sdl/ahead/decode_ahead.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/sound/sound_internal.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "tests/platform/audio_fixtures.h"
#include "tests/platform/video_fixture.h"

namespace {

using namespace audio_test;

// Pictures and sounds of several sizes, some broken, in a folder of the test's own.
class Files final {
public:
    Files() {
        for (int i = 0; i < 6; ++i) {
            pictures.push_back(dir.File("p" + std::to_string(i) + ".png"));
            Picture(pictures.back(), 40 + 30 * i, 20 + 10 * i, i);
        }
        broken = dir.File("broken.png");
        WriteBytes(broken, {'\x89', 'P', 'N', 'G'});
        for (int i = 0; i < 3; ++i) {
            sounds.push_back(WriteSound(dir.File("s" + std::to_string(i) + ".ogg"), kOgg, 2, kRate,
                                        Tone(kRate / 4 * (i + 1), 2, kRate, 220 + 110 * i, 6000)));
        }
        cutShort = dir.File("cut.ogg");
        std::vector<char> bytes = ReadBytes(sounds[2]);
        bytes.resize(bytes.size() * 3 / 4);
        WriteBytes(cutShort, bytes);
    }

    // Everything, in the order given to PrepareFiles.
    std::vector<const char*> List() const {
        std::vector<const char*> list;
        for (const std::string& p : pictures) {
            list.push_back(p.c_str());
        }
        list.push_back(broken.c_str());
        for (const std::string& s : sounds) {
            list.push_back(s.c_str());
        }
        list.push_back(cutShort.c_str());
        return list;
    }

    ScratchFolder dir{"audio"};
    std::vector<std::string> pictures;
    std::vector<std::string> sounds;
    std::string broken;
    std::string cutShort;

private:
    static void Picture(const std::string& path, int width, int height, int shade) {
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(surface, nullptr,
                     SDL_MapRGBA(surface->format, static_cast<Uint8>(40 * shade), 200, 7, 255));
        IMG_SavePNG(surface, path.c_str());
        SDL_FreeSurface(surface);
    }
};

// Loads in an order unlike the list's, drawing each picture; the handles, the frame and the
// mixed sound.
struct Loaded {
    std::vector<int> handles;
    std::vector<std::uint32_t> frame;
    std::vector<std::int16_t> sound;
    std::string errors;
};

enum class Ahead {
    kNo,
    kOnAThread,  // as on a desktop
    kBetween,    // as in a page, without threads: a file at a time while there is nothing to do
};

Loaded LoadAll(const Files& files, Ahead ahead) {
    Loaded run;
    const std::vector<const char*> list = files.List();
    if (ahead == Ahead::kOnAThread) {
        platform::PrepareFiles(list.data(), static_cast<int>(list.size()));
    } else if (ahead == Ahead::kBetween) {
        auto& decoder = platform::detail::GetDecodeAhead();
        decoder.Start(std::vector<std::string>(list.begin(), list.end()), false);
        // The pictures and the broken one ready before their loads, the first sound a piece into
        // its decoding (it is finished by its load), the rest not reached yet.
        for (int i = 0; i < 8; ++i) {
            decoder.WaitForProgress(std::chrono::steady_clock::now());
        }
    }
    platform::UseHeadless(platform::HeadlessVideo::kSoft, true);
    EXPECT_EQ(platform::StartPlatform(), 0);
    platform::SetTransparentColor(128, 128, 128);
    testing::internal::CaptureStderr();
    for (int i : {3, 0, 5}) {
        run.handles.push_back(platform::LoadImageFile(files.pictures[i].c_str(), 0));
    }
    run.handles.push_back(platform::LoadSoundFile(files.sounds[1].c_str(), 3, -1));
    run.handles.push_back(platform::LoadImageFile(files.broken.c_str(), 0));
    run.handles.push_back(platform::LoadSoundFile(files.cutShort.c_str(), 3, -1));
    for (int i : {1, 2, 4}) {
        run.handles.push_back(platform::LoadImageFile(files.pictures[i].c_str(), 0));
    }
    run.handles.push_back(platform::LoadSoundFile(files.sounds[0].c_str(), 3, -1));
    run.handles.push_back(platform::LoadImageFile(files.pictures[3].c_str(), 0));
    run.errors = testing::internal::GetCapturedStderr();
    for (int k = 0; k < 6; ++k) {
        platform::DrawImageCentered(60 + 70 * k, 300, 1.0 + 0.25 * k, 0, k, 1, 0);
    }
    run.frame.resize(480 * 640);
    EXPECT_TRUE(platform::ReadVisibleFrame(run.frame.data()));
    EXPECT_EQ(platform::PlaySoundHandle(run.handles[3], platform::kPlayOnce, 1), 0);
    EXPECT_EQ(platform::PlaySoundHandle(run.handles[9], platform::kPlayOnce, 1), 0);
    run.sound = Render(kRate / 2);
    platform::StopPlatform();
    return run;
}

TEST(DecodeAhead, LoadsGiveWhatTheyGiveWithoutIt) {
    Files files;
    const Loaded plain = LoadAll(files, Ahead::kNo);
    EXPECT_EQ(plain.handles, (std::vector<int>{0, 1, 2, 0, -1, -1, 3, 4, 5, 1, 0}));
    EXPECT_NE(plain.errors.find("broken.png: not a PNG"), std::string::npos) << plain.errors;
    EXPECT_NE(plain.errors.find("cut.ogg: "), std::string::npos) << plain.errors;
    for (const Ahead way : {Ahead::kOnAThread, Ahead::kBetween}) {
        SCOPED_TRACE(way == Ahead::kOnAThread ? "on a thread" : "without threads");
        const Loaded ahead = LoadAll(files, way);
        EXPECT_EQ(ahead.handles, plain.handles);
        EXPECT_EQ(ahead.frame, plain.frame);
        EXPECT_EQ(ahead.sound, plain.sound);
        // The same lines, one for each broken file, once.
        EXPECT_EQ(ahead.errors, plain.errors);
    }
}

TEST(DecodeAhead, StoppingMidwayLeavesNothingBehind) {
    Files files;
    const std::vector<const char*> list = files.List();
    for (int i = 0; i < 5; ++i) {
        platform::PrepareFiles(list.data(), static_cast<int>(list.size()));
        platform::UseHeadless(platform::HeadlessVideo::kNone, false);
        ASSERT_EQ(platform::StartPlatform(), 0);
        if (i % 2 == 1) {
            EXPECT_GE(platform::LoadSoundFile(files.sounds[2].c_str(), 3, -1), 0);
        }
        platform::StopPlatform();
    }
}

// A load that finds its file still being decoded waits for it, and gives what a load gives at
// any other moment: a loop position past the end is refused and a damaged file gives -1, so the
// handles never depend on the timing (the window loads the same way).
TEST(DecodeAhead, ALoadWaitsForItsFileBeingDecoded) {
    ScratchFolder dir{"audio"};
    const std::string song =
        WriteSound(dir.File("song.ogg"), kOgg, 2, kRate, Tone(kRate * 8, 2, kRate, 440, 8000));
    std::vector<char> bytes = ReadBytes(song);
    bytes.resize(bytes.size() / 2);
    const std::string cut = dir.File("cut.ogg");
    WriteBytes(cut, bytes);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        platform::UseHeadless(platform::HeadlessVideo::kNone, true);
        ASSERT_EQ(platform::StartPlatform(), 0);
        platform::detail::GetDecodeAhead().Start({song, cut}, true);
        testing::internal::CaptureStderr();
        EXPECT_EQ(platform::LoadSoundFile(cut.c_str(), 3, -1), -1);
        const int handle = platform::LoadSoundFile(song.c_str(), 3, -1);
        EXPECT_EQ(handle, 0);
        EXPECT_EQ(platform::SetSoundLoopPosition(8000, handle), -1);
        EXPECT_EQ(platform::SetSoundLoopPosition(2400, handle), 0);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find("cut.ogg: truncated"), std::string::npos) << said;
        EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
        EXPECT_EQ(platform::PlaySoundHandle(handle, platform::kPlayLooped, 1), 0);
        const std::vector<std::int16_t> out = Render(4096);
        int loudest = 0;
        for (int i = 0; i < 4096; ++i) {
            loudest = std::max(loudest, std::abs(Left(out, i)));
        }
        EXPECT_GT(loudest, 4000);
        platform::StopPlatform();
    }
}

// A page's device opens late, and it has no thread to decode on: a sound loaded before then
// gives its handle and length at once, and its samples are decoded between frames. The device
// opens when the system lets it, whether or not they are in (a page's, inside the player's first
// touch); the sound joins it once they are. What then plays is what plays when the load waits
// for the whole decoding.
TEST(DecodeAhead, WithoutThreadsASoundLoadedBeforeTheDeviceArrivesLater) {
    ScratchFolder dir{"audio"};
    const std::string song =
        WriteSound(dir.File("song.ogg"), kOgg, 2, kRate, Tone(kRate * 2, 2, kRate, 440, 8000));
    auto& ahead = platform::detail::GetDecodeAhead();
    const auto play = [&](bool arriving) {
        if (arriving) {
            ahead.Start({song}, false);
        }
        platform::UseHeadless(platform::HeadlessVideo::kNone, true);
        EXPECT_EQ(platform::StartPlatform(), 0);
        platform::detail::OpenDeviceWhenIdle(true);
        const int handle = platform::LoadSoundFile(song.c_str(), 3, -1);
        EXPECT_EQ(handle, 0);
        EXPECT_EQ(ahead.Pending(song), arriving);
        // The length is known: a loop position past the end is refused as ever.
        EXPECT_EQ(platform::SetSoundLoopPosition(2000, handle), -1);
        EXPECT_EQ(platform::SetSoundLoopPosition(1500, handle), 0);
        EXPECT_EQ(platform::PlaySoundHandle(handle, platform::kPlayLooped, 1), 0);
        EXPECT_TRUE(platform::detail::OpenWaitingDevice());
        if (arriving) {
            while (ahead.DecodeFor(std::chrono::steady_clock::now())) {
            }
            platform::detail::StepSounds();
        }
        // Past the loop's seam.
        std::vector<std::int16_t> out = Render(kRate * 3);
        platform::StopPlatform();
        return out;
    };
    const std::vector<std::int16_t> waited = play(false);
    EXPECT_EQ(play(true), waited);
}

// A file whose start is sound but whose middle is not: its handle was given before that showed,
// so it stays and plays nothing, the one line is said, and the device still opens.
TEST(DecodeAhead, ASoundThatFailsAfterItsLoadStaysSilent) {
    ScratchFolder dir{"audio"};
    const std::string song =
        WriteSound(dir.File("song.ogg"), kOgg, 2, kRate, Tone(kRate * 4, 2, kRate, 440, 8000));
    std::vector<char> bytes = ReadBytes(song);
    for (std::size_t i = bytes.size() * 2 / 5; i < bytes.size() * 3 / 5; ++i) {
        bytes[i] = static_cast<char>(i * 7919u >> 3);
    }
    WriteBytes(song, bytes);
    std::string reason;
    platform::detail::DecodedSound whole;
    ASSERT_FALSE(platform::detail::DecodeSoundFile(song.c_str(), whole, &reason));

    auto& ahead = platform::detail::GetDecodeAhead();
    ahead.Start({song}, false);
    platform::UseHeadless(platform::HeadlessVideo::kNone, true);
    ASSERT_EQ(platform::StartPlatform(), 0);
    platform::detail::OpenDeviceWhenIdle(true);
    testing::internal::CaptureStderr();
    const int handle = platform::LoadSoundFile(song.c_str(), 3, -1);
    ASSERT_EQ(handle, 0);
    EXPECT_EQ(platform::PlaySoundHandle(handle, platform::kPlayLooped, 1), 0);
    while (ahead.DecodeFor(std::chrono::steady_clock::now())) {
    }
    EXPECT_TRUE(platform::detail::OpenWaitingDevice());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "Marumichi: cannot load sound " + song + ": " + reason + "\n");
    const std::vector<std::int16_t> out = Render(kRate);
    for (int i = 0; i < kRate; ++i) {
        ASSERT_LE(std::abs(Left(out, i)), kDither) << i;
    }
    EXPECT_EQ(platform::LoadSoundFile(song.c_str(), 3, -1), handle);
    platform::StopPlatform();
}

// Without the thread, a sound waiting its turn is taken out of turn, ahead of the files before
// it; anything else is left to the load, which decodes it as ever.
TEST(DecodeAhead, ASoundAskedForFirstIsDecodedFirst) {
    ScratchFolder dir{"audio"};
    const std::string first =
        WriteSound(dir.File("first.ogg"), kOgg, 2, kRate, Tone(kRate, 2, kRate, 440, 8000));
    const std::string second =
        WriteSound(dir.File("second.ogg"), kOgg, 1, 22050, Tone(22050 / 2, 1, 22050, 330, 8000));
    const std::string third =
        WriteSound(dir.File("third.mp3"), kMp3, 2, kRate, Tone(kRate / 4, 2, kRate, 550, 8000));
    const std::string missing = dir.File("missing.ogg");
    const std::vector<std::string> list = {first, second, third, missing};
    auto& ahead = platform::detail::GetDecodeAhead();
    int frames = 0;
    int rate = 0;

    ahead.Start(list, true);
    EXPECT_FALSE(ahead.OpenOutOfTurn(second, frames, rate)) << "with the thread";
    ahead.Start(list, false);
    EXPECT_FALSE(ahead.OpenOutOfTurn(missing, frames, rate));
    EXPECT_FALSE(ahead.OpenOutOfTurn(dir.File("unlisted.ogg"), frames, rate));
    ASSERT_TRUE(ahead.OpenOutOfTurn(third, frames, rate));
    EXPECT_EQ(frames, kRate / 4);
    EXPECT_EQ(rate, kRate);
    ASSERT_TRUE(ahead.OpenOutOfTurn(second, frames, rate));
    EXPECT_EQ(frames, 22050 / 2);
    EXPECT_EQ(rate, 22050);
    EXPECT_FALSE(ahead.OpenOutOfTurn(second, frames, rate)) << "asked for already";

    // The two asked for come before the first on the list, each as it decodes whole.
    std::vector<std::string> order;
    while (ahead.DecodeFor(std::chrono::steady_clock::now())) {
        for (const std::string& path : {first, second, third}) {
            platform::detail::DecodeAhead::Outcome outcome;
            if (ahead.TakeIfDone(path, outcome) == platform::detail::DecodeAhead::Found::kDecoded) {
                order.push_back(path);
                platform::detail::DecodedSound whole;
                ASSERT_TRUE(platform::detail::DecodeSoundFile(path.c_str(), whole));
                EXPECT_TRUE(outcome.ok);
                EXPECT_EQ(outcome.sound.samples, whole.samples);
            }
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{second, third, first}));
    ahead.Stop();
}

}  // namespace
