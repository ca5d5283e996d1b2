// Decoding whole files, and refusing the ones that are not sound.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "platform/sdl/sound/sound_decoder.h"
#include "platform/sound.h"
#include "tests/platform/audio_fixtures.h"

namespace {

using namespace audio_test;

struct DecodeCase {
    const char* name;
    int format;
    int channels;
    int rate;
    int frames;
    int slack;  // frames the codec may add or drop at the ends
};

// An MP3 frame is 1152 samples; Vorbis keeps the exact length in its pages.
const DecodeCase kDecodeCases[] = {
    {"mono.ogg", kOgg, 1, 44100, 44100, 2},      {"stereo.ogg", kOgg, 2, 44100, 30000, 2},
    {"slow.ogg", kOgg, 1, 22050, 22050, 2},      {"mono.mp3", kMp3, 1, 44100, 44100, 2304},
    {"stereo.mp3", kMp3, 2, 44100, 30000, 2304}, {"slow.mp3", kMp3, 2, 22050, 22050, 2304},
};

class DecodeTest : public LoopbackTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(DecodeTest, KeepsLengthRateLevelAndSides) {
    const DecodeCase& c = GetParam();
    constexpr double kAmplitude = 8000;
    // Stereo files sound on the left only, so that a swap or a mix of the sides shows.
    std::vector<std::int16_t> samples = Tone(c.frames, c.channels, c.rate, 441, kAmplitude);
    for (std::size_t i = 1; c.channels == 2 && i < samples.size(); i += 2) {
        samples[i] = 0;
    }
    const std::string path = WriteSound(dir_.File(c.name), c.format, c.channels, c.rate, samples);

    platform::detail::DecodedSound decoded;
    ASSERT_TRUE(platform::detail::DecodeSoundFile(path.c_str(), decoded));
    EXPECT_EQ(decoded.sampleRate, c.rate);
    EXPECT_NEAR(decoded.frames, c.frames, c.slack);
    ASSERT_EQ(decoded.samples.size(), static_cast<std::size_t>(decoded.frames) * 2);
    double left = 0;
    double right = 0;
    int sidesDiffer = 0;
    for (int i = 0; i < decoded.frames; ++i) {
        const int l = decoded.samples[static_cast<std::size_t>(i) * 2];
        const int r = decoded.samples[static_cast<std::size_t>(i) * 2 + 1];
        left += double(l) * l;
        right += double(r) * r;
        sidesDiffer += l != r;
    }
    const double tone = kAmplitude / std::sqrt(2.0);
    EXPECT_NEAR(std::sqrt(left / decoded.frames), tone, tone * 0.05);
    if (c.channels == 1) {
        EXPECT_EQ(sidesDiffer, 0);
    } else {
        EXPECT_LT(std::sqrt(right / decoded.frames), tone * 0.05);
    }

    // Played once through the mixer, it sounds for its length at the output rate.
    const int handle = platform::LoadSoundFile(path.c_str(), 3, -1);
    ASSERT_GE(handle, 0);
    ASSERT_EQ(platform::PlaySoundHandle(handle, platform::kPlayOnce, 1), 0);
    const int expected = static_cast<int>(std::int64_t{c.frames} * kRate / c.rate);
    const std::vector<std::int16_t> out = Render(expected + 8192);
    int last = -1;
    int rightPeak = 0;
    for (int i = 0; i < expected + 8192; ++i) {
        if (std::abs(Left(out, i)) > kAmplitude / 4) {
            last = i;
        }
        rightPeak = std::max(rightPeak, std::abs(Right(out, i)));
    }
    EXPECT_NEAR(last, expected, c.slack * kRate / c.rate + 200);
    if (c.channels == 1) {
        EXPECT_GT(rightPeak, kAmplitude * 0.9);
    } else {
        EXPECT_LT(rightPeak, kAmplitude * 0.1);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, DecodeTest, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& param) {
                             std::string name = param.param.name;
                             name[name.find('.')] = '_';
                             return name;
                         });

// A bad file of some kind, made from a good one.
struct BadCase {
    const char* name;
    const char* source;  // the good file it starts from, or "" for none
    double keep;         // fraction of the good file kept (truncation)
    bool scramble;       // bytes after the first 200 replaced by junk
    const char* reason;  // what the line on standard error says after the path
};

const BadCase kBadCases[] = {
    {"missing.ogg", "", 0, false, "missing"},
    {"empty.ogg", "good.ogg", 0.0, false, "empty"},
    {"empty.mp3", "good.mp3", 0.0, false, "empty"},
    {"header_only.ogg", "good.ogg", 0.02, false, "malformed"},
    {"header_only.mp3", "good.mp3", 0.02, false, "not a sound file"},
    {"half.ogg", "good.ogg", 0.5, false, "truncated"},
    {"half.mp3", "good.mp3", 0.5, false, "truncated"},
    {"most.ogg", "good.ogg", 0.9, false, "truncated"},
    {"most.mp3", "good.mp3", 0.9, false, "truncated"},
    {"nearly_all.ogg", "good.ogg", 0.99, false, "truncated"},
    {"nearly_all.mp3", "good.mp3", 0.99, false, "truncated"},
    {"scrambled.ogg", "good.ogg", 1.0, true, "malformed"},
    {"scrambled.mp3", "good.mp3", 1.0, true, "not a sound file"},
    // Formats the game does not play, whole and well made.
    {"plain.wav", "good.wav", 1.0, false, "not a sound file"},
    {"plain.flac", "good.flac", 1.0, false, "not a sound file"},
    {"text.mp3", "text", 1.0, false, "not a sound file"},
    {"folder.ogg", "folder", 1.0, false, "a folder, not a file"},
};

class BadFileTest : public LoopbackTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadFileTest, GivesMinusOneAndPlaysNothing) {
    const BadCase& c = GetParam();
    const std::vector<std::int16_t> tone = Tone(2 * kRate, 2, kRate, 330, 9000);
    const std::string path = dir_.File(c.name);
    const std::string source = c.source;
    if (source == "text") {
        WriteBytes(path, {'n', 'o', 't', ' ', 's', 'o', 'u', 'n', 'd', '\n'});
    } else if (source == "folder") {
        std::filesystem::create_directory(path);
    } else if (!source.empty()) {
        const int format = source.ends_with(".ogg")   ? kOgg
                           : source.ends_with(".mp3") ? kMp3
                           : source.ends_with(".wav") ? kWav
                                                      : kFlac;
        std::vector<char> bytes = ReadBytes(WriteSound(dir_.File(source), format, 2, kRate, tone));
        ASSERT_GT(bytes.size(), 1000u);
        bytes.resize(static_cast<std::size_t>(double(bytes.size()) * c.keep));
        if (c.scramble) {
            for (std::size_t i = 200; i < bytes.size(); ++i) {
                bytes[i] = static_cast<char>(i * 7919u >> 3);
            }
        }
        WriteBytes(path, bytes);
    }

    platform::detail::DecodedSound decoded;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::detail::DecodeSoundFile(path.c_str(), decoded));
    EXPECT_TRUE(decoded.samples.empty());
    // The decoders themselves say nothing: only the game's one line per path.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    testing::internal::CaptureStderr();
    const int handle = platform::LoadSoundFile(path.c_str(), 3, -1);
    EXPECT_EQ(handle, -1);
    EXPECT_EQ(platform::LoadSoundFile(path.c_str(), 3, -1), -1);
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string start = "Marumichi: cannot load sound " + path + ": ";
    EXPECT_EQ(said.rfind(start, 0), 0u) << said;
    EXPECT_NE(said.find(c.reason, start.size()), std::string::npos) << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
    EXPECT_EQ(platform::SetSoundLoopPosition(0, handle), -1);
    EXPECT_EQ(platform::PlaySoundHandle(handle, platform::kPlayLooped, 1), -1);
    EXPECT_EQ(platform::PlaySoundHandle(handle, platform::kPlayOnce, 1), -1);
    EXPECT_EQ(platform::StopSoundHandle(handle), -1);
    EXPECT_STREQ(platform::SoundFileName(handle), "");
    const std::vector<std::int16_t> out = Render(4096);
    for (int i = 0; i < 4096; ++i) {
        ASSERT_LE(std::abs(Left(out, i)), kDither) << i;
        ASSERT_LE(std::abs(Right(out, i)), kDither) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, BadFileTest, ::testing::ValuesIn(kBadCases), [](const auto& param) {
    std::string name = param.param.name;
    name[name.find('.')] = '_';
    return name;
});

TEST_F(LoopbackTest, AFailedSoundIsNotDecodedAgain) {
    // The file is mended after its first load: the failure stays, as a success would.
    const std::string path = dir_.File("later.ogg");
    WriteBytes(path, {'x'});
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::LoadSoundFile(path.c_str(), 3, -1), -1);
    testing::internal::GetCapturedStderr();
    WriteSound(path, kOgg, 2, kRate, Tone(kRate / 10, 2, kRate, 440, 8000));
    EXPECT_EQ(platform::LoadSoundFile(path.c_str(), 3, -1), -1);
    // A new run of the platform tries again.
    platform::detail::StopAudio();
    ASSERT_TRUE(platform::detail::StartAudio(true));
    EXPECT_GE(platform::LoadSoundFile(path.c_str(), 3, -1), 0);
}

TEST(DecodeSoundFile, RefusesNullAndMoreThanTwoChannels) {
    ScratchFolder dir{"audio"};
    platform::detail::DecodedSound decoded;
    EXPECT_FALSE(platform::detail::DecodeSoundFile(nullptr, decoded));
    const std::string path =
        WriteSound(dir.File("quad.ogg"), kOgg, 4, kRate, std::vector<std::int16_t>(4 * 1000, 100));
    std::string reason;
    EXPECT_FALSE(platform::detail::DecodeSoundFile(path.c_str(), decoded, &reason));
    EXPECT_NE(reason.find("4 channels"), std::string::npos) << reason;
    testing::internal::CaptureStderr();
    EXPECT_EQ(platform::LoadSoundFile(path.c_str(), 3, -1), -1);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(platform::LoadSoundFile(nullptr, 3, -1), -1);
}

// A small file that decodes to more than the budget is refused as soon as that shows: from the
// length a whole Ogg stream announces, and, for an MP3 that announces none, the moment its
// samples pass the budget.
TEST(DecodeSoundFile, RefusesWhatDecodesPastTheBudget) {
    ScratchFolder dir{"audio"};
    const std::string chain = WriteSilenceChain(dir.File("silence.ogg"), 6);
    // Ten seconds of MP3 silence without its length tag, over and over.
    const std::vector<char> mp3 = ReadBytes(WriteSound(
        dir.File("ten.mp3"), kMp3, 2, kRate, std::vector<std::int16_t>(kRate * 10 * 2, 0)));
    // The audio starts at the first frame after the one holding the Xing or Info tag.
    const std::string head(mp3.data(), std::min<std::size_t>(mp3.size(), 4096));
    const std::size_t tag = std::min(head.find("Xing"), head.find("Info"));
    ASSERT_NE(tag, std::string::npos);
    std::size_t second = 0;
    for (std::size_t i = tag; i + 1 < mp3.size() && second == 0; ++i) {
        if (static_cast<unsigned char>(mp3[i]) == 0xFF && (mp3[i + 1] & 0xE0) == 0xE0) {
            second = i;
        }
    }
    ASSERT_GT(second, 0u);
    std::vector<char> long_mp3;
    for (int copy = 0; copy < 36; ++copy) {
        long_mp3.insert(long_mp3.end(), mp3.begin() + std::ptrdiff_t(second), mp3.end());
    }
    const std::string untagged = dir.File("silence.mp3");
    WriteBytes(untagged, long_mp3);
    for (const std::string& path : {chain, untagged}) {
        SCOPED_TRACE(path);
        platform::detail::DecodedSound decoded;
        std::string reason;
        EXPECT_FALSE(platform::detail::DecodeSoundFile(path.c_str(), decoded, &reason));
        EXPECT_NE(reason.find("too long"), std::string::npos) << reason;
        EXPECT_TRUE(decoded.samples.empty());
    }
    // Under the budget the same silence decodes.
    const std::string shorter = WriteSilenceChain(dir.File("shorter.ogg"), 1);
    platform::detail::DecodedSound decoded;
    ASSERT_TRUE(platform::detail::DecodeSoundFile(shorter.c_str(), decoded));
    EXPECT_EQ(decoded.frames, kRate * 60);
}

// Decoding ends as soon as it is asked to, without a result.
TEST(DecodeSoundFile, StopsWhenAsked) {
    ScratchFolder dir{"audio"};
    const std::string path = WriteSilenceChain(dir.File("silence.ogg"), 2);
    for (int allowed : {0, 1, 50}) {
        SCOPED_TRACE(allowed);
        int asked = 0;
        platform::detail::DecodedSound decoded;
        std::string reason;
        EXPECT_FALSE(platform::detail::DecodeSoundFile(path.c_str(), decoded, &reason,
                                                       [&] { return ++asked > allowed; }));
        EXPECT_EQ(reason, "stopped");
        EXPECT_EQ(asked, allowed + 1);
        EXPECT_TRUE(decoded.samples.empty());
    }
}

// A FIFO, a device or a socket in a sound's place is refused at once, never waited on.
TEST(DecodeSoundFile, RefusesAnythingButARegularFile) {
    ScratchFolder dir{"audio"};
    const std::string fifo = dir.File("fifo.ogg");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        platform::detail::DecodedSound decoded;
        std::string reason;
        EXPECT_FALSE(platform::detail::DecodeSoundFile(path.c_str(), decoded, &reason));
        EXPECT_EQ(reason, "not a regular file");
    }
}

}  // namespace
