// The generated files as files: PNG headers, keyed and tiled pictures, sound format, length,
// loudness and loop seams, and byte-identical output from two runs of the generator.
#include <ebur128.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "app/game_files.h"
#include "tests/support/test_files.h"

namespace game_files {
// Test names and failure messages show the file.
void PrintTo(const GameFile& f, std::ostream* os) {
    *os << f.path;
}
}  // namespace game_files

namespace {

namespace fs = std::filesystem;

std::uint32_t BigEndian(const unsigned char* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

struct Pixels {
    int width = 0;
    int height = 0;
    int channels = 0;
    std::vector<unsigned char> data;
    const unsigned char* At(int x, int y) const {
        return &data[(static_cast<size_t>(y) * width + x) * channels];
    }
};

Pixels Decode(const char* path, bool alpha) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Pixels p;
    if (!png_image_begin_read_from_file(&image, path)) {
        return p;
    }
    image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.channels = alpha ? 4 : 3;
    p.data.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, p.data.data(), 0, nullptr)) {
        p.data.clear();
    }
    return p;
}

using game_files::GameFile;
using game_files::Kind;

// The entries of the list of the given kinds.
std::vector<GameFile> FilesOf(std::initializer_list<Kind> kinds) {
    std::vector<GameFile> files;
    for (const GameFile& f : game_files::kAll) {
        if (std::find(kinds.begin(), kinds.end(), f.kind) != kinds.end()) {
            files.push_back(f);
        }
    }
    return files;
}

// Tests are named after what the file shows or sounds like.
std::string FileName(const testing::TestParamInfo<GameFile>& param) {
    return param.param.what;
}

// ---- Pictures ----

class PictureFileTest : public testing::TestWithParam<GameFile> {};

TEST_P(PictureFileTest, HeaderHasTheSizeAndColourTypeTheGameExpects) {
    const GameFile& f = GetParam();
    const std::vector<char> read = test_support::ReadBytes(f.path);
    const std::vector<unsigned char> bytes(read.begin(), read.end());
    ASSERT_GE(bytes.size(), 33u) << f.path << " is missing or truncated";
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_TRUE(std::equal(signature, signature + 8, bytes.begin())) << f.path;
    ASSERT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    const std::uint32_t width = BigEndian(&bytes[16]);
    const std::uint32_t height = BigEndian(&bytes[20]);
    EXPECT_EQ(bytes[24], 8) << "bit depth of " << f.path;
    EXPECT_EQ(bytes[25], f.kind == Kind::kKeyedPicture ? 2 : 6) << "colour type of " << f.path;
    if (f.width > 0) {
        EXPECT_EQ(width, static_cast<std::uint32_t>(f.width)) << f.path;
        EXPECT_EQ(height, static_cast<std::uint32_t>(f.height)) << f.path;
    } else {
        EXPECT_GE(width, 16u) << f.path;
        EXPECT_GE(height, 16u) << f.path;
        EXPECT_LE(width, 480u) << f.path;
        EXPECT_LE(height, 640u) << f.path;
    }
    // The whole file decodes, not only its header.
    EXPECT_FALSE(Decode(f.path, true).data.empty()) << f.path;
}

INSTANTIATE_TEST_SUITE_P(
    AllPictures, PictureFileTest,
    testing::ValuesIn(FilesOf({Kind::kPicture, Kind::kKeyedPicture, Kind::kTileStrip})), FileName);

bool IsKey(const unsigned char* px) {
    return px[0] == 128 && px[1] == 128 && px[2] == 128;
}

TEST(KeyedPictures, HaveTransparentSurroundsAndASolidShape) {
    for (const GameFile& f : FilesOf({Kind::kKeyedPicture})) {
        const Pixels p = Decode(f.path, false);
        ASSERT_FALSE(p.data.empty()) << f.path;
        int keyed = 0;
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                keyed += IsKey(p.At(x, y));
            }
        }
        const int total = p.width * p.height;
        EXPECT_GT(keyed, total / 20) << f.path << ": too little is transparent";
        EXPECT_LT(keyed, total * 19 / 20) << f.path << ": too little is drawn";
        EXPECT_TRUE(IsKey(p.At(0, 0))) << f.path << ": corner should be transparent";
        EXPECT_TRUE(IsKey(p.At(p.width - 1, p.height - 1))) << f.path;
    }
}

TEST(StripPictures, BothAnimationTilesAreDrawnAndDiffer) {
    for (const GameFile& f : FilesOf({Kind::kTileStrip})) {
        // Two frames side by side, as the obstacles are cut.
        ASSERT_EQ(f.tiles, 2) << f.path;
        ASSERT_EQ(f.tilesAcross, 2) << f.path;
        const int w = f.tileWidth;
        const int h = f.tileHeight;
        const Pixels p = Decode(f.path, true);
        ASSERT_EQ(p.width, 2 * w) << f.path;
        ASSERT_EQ(p.height, h) << f.path;
        int opaque[2] = {0, 0};
        int differing = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                opaque[0] += p.At(x, y)[3] > 128;
                opaque[1] += p.At(x + w, y)[3] > 128;
                differing += !std::equal(p.At(x, y), p.At(x, y) + 4, p.At(x + w, y));
            }
        }
        EXPECT_GT(opaque[0], w * h / 4) << f.path << ": left tile nearly empty";
        EXPECT_GT(opaque[1], w * h / 4) << f.path << ": right tile nearly empty";
        EXPECT_GT(differing, 50) << f.path << ": the two frames look the same";
        // Nothing of a frame may be cut off by the tile edge: the outer columns stay clear.
        for (int y = 0; y < h; ++y) {
            EXPECT_LT(p.At(0, y)[3], 255) << f.path << " row " << y;
            EXPECT_LT(p.At(2 * w - 1, y)[3], 255) << f.path << " row " << y;
        }
    }
}

// ---- Sounds ----

struct Decoded {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved
    std::int64_t Frames() const {
        return channels ? static_cast<std::int64_t>(samples.size()) / channels : 0;
    }
};

Decoded DecodeSound(const char* path) {
    SF_INFO info{};
    Decoded d;
    SNDFILE* f = sf_open(path, SFM_READ, &info);
    if (!f) {
        return d;
    }
    d.rate = info.samplerate;
    d.channels = info.channels;
    d.samples.resize(static_cast<size_t>(info.frames * info.channels));
    const sf_count_t got = sf_readf_float(f, d.samples.data(), info.frames);
    d.samples.resize(static_cast<size_t>(got * info.channels));
    sf_close(f);
    return d;
}

float Peak(const Decoded& d, std::int64_t from, std::int64_t to) {
    float peak = 0.0f;
    for (std::int64_t i = from * d.channels; i < to * d.channels; ++i) {
        peak = std::max(peak, std::fabs(d.samples[static_cast<size_t>(i)]));
    }
    return peak;
}

// In play the engine is restarted every frame (735 samples at 60 frames per second) on three
// voices in turn, each cut after three frames. Channel c of that mix, from frame `from` (at
// least 3, when all three voices run) to frame `to`.
constexpr std::int64_t kFrame = 735;

std::vector<float> RestartedEveryFrame(const Decoded& d, int c, std::int64_t from,
                                       std::int64_t to) {
    std::vector<float> mix;
    for (std::int64_t t = from * kFrame; t < to * kFrame; ++t) {
        float sum = 0.0f;
        for (std::int64_t voice = 0; voice < 3; ++voice) {
            std::int64_t restart = t / kFrame;
            while (restart % 3 != voice) {
                --restart;
            }
            sum += d.samples[static_cast<size_t>((t - restart * kFrame) * d.channels + c)];
        }
        mix.push_back(sum);
    }
    return mix;
}

class SoundFileTest : public testing::TestWithParam<GameFile> {};

TEST_P(SoundFileTest, IsStereo44100WithTheRightLength) {
    const GameFile& s = GetParam();
    const Decoded d = DecodeSound(s.path);
    ASSERT_GT(d.Frames(), 0) << s.path << " does not decode";
    EXPECT_EQ(d.rate, 44100);
    EXPECT_EQ(d.channels, 2);
    const double seconds = static_cast<double>(d.Frames()) / d.rate;
    EXPECT_GE(seconds, s.minSeconds) << s.path;
    EXPECT_LE(seconds, s.maxSeconds) << s.path;
}

// ---- Sound levels, by EBU R 128 through libebur128 ----

class Meter final {
public:
    // Short-term mode keeps the last 3 s for Window().
    explicit Meter(int mode) : state_(ebur128_init(2, 44100, mode)) {}
    ~Meter() { ebur128_destroy(&state_); }
    Meter(const Meter&) = delete;
    Meter& operator=(const Meter&) = delete;

    void Add(const float* interleaved, std::int64_t frames) {
        ebur128_add_frames_float(state_, interleaved, static_cast<size_t>(frames));
    }
    double Integrated() {
        double lufs = -HUGE_VAL;
        ebur128_loudness_global(state_, &lufs);
        return lufs;
    }
    double Window(unsigned long ms) {
        double lufs = -HUGE_VAL;
        ebur128_loudness_window(state_, ms, &lufs);
        return lufs;
    }
    double TruePeakDb() {
        double peak = 0.0;
        for (unsigned int c = 0; c < 2; ++c) {
            double p = 0.0;
            ebur128_true_peak(state_, c, &p);
            peak = std::max(peak, p);
        }
        return 20.0 * std::log10(peak);
    }

private:
    ebur128_state* state_;
};

// The loudest stretch as long as the audible part (up to the last sample within 40 dB of the
// peak), at most 3 s: the short-term loudness of a sound, without the silence after a short one.
double AudibleLoudness(const Decoded& d) {
    const float peak = Peak(d, 0, d.Frames());
    std::int64_t end = 0;
    for (std::int64_t i = 0; i < d.Frames() * d.channels; ++i) {
        if (std::fabs(d.samples[static_cast<size_t>(i)]) > 0.01f * peak) {
            end = i / d.channels + 1;
        }
    }
    const unsigned long ms =
        static_cast<unsigned long>(std::clamp<std::int64_t>(end * 1000 / d.rate, 1, 3000));
    const std::int64_t window = static_cast<std::int64_t>(ms) * d.rate / 1000;
    Meter meter(EBUR128_MODE_S);
    double loudest = -HUGE_VAL;
    for (std::int64_t at = 0; at < d.Frames(); at += d.rate / 100) {
        const std::int64_t n = std::min<std::int64_t>(d.rate / 100, d.Frames() - at);
        meter.Add(&d.samples[static_cast<size_t>(at * d.channels)], n);
        if (at + n >= window) {
            loudest = std::max(loudest, meter.Window(ms));
        }
    }
    return loudest;
}

double IntegratedLoudness(const std::vector<float>& interleaved) {
    Meter meter(EBUR128_MODE_I);
    meter.Add(interleaved.data(), static_cast<std::int64_t>(interleaved.size() / 2));
    return meter.Integrated();
}

// Music sits at -20 LUFS, effects about 4 LU over it; the engine drone goes on under the whole
// drive, so it sits under the music. No file's true peak passes -3 dBTP, so that sounds heard
// together have room. The figures are the list's.
TEST_P(SoundFileTest, IsLevelledByLoudnessWithHeadroom) {
    const GameFile& s = GetParam();
    const Decoded d = DecodeSound(s.path);
    ASSERT_GT(d.Frames(), 4 * kFrame) << s.path << " does not decode";
    double lufs = 0.0;
    double target = 0.0;
    switch (s.loudness) {
        case game_files::Loudness::kNone:
            FAIL() << s.path << " has no loudness to be levelled by";
        case game_files::Loudness::kMusic:
            lufs = IntegratedLoudness(d.samples);
            target = game_files::kMusicLufs;
            break;
        case game_files::Loudness::kEffect:
            lufs = AudibleLoudness(d);
            target = game_files::kEffectLufs;
            break;
        case game_files::Loudness::kDrone: {
            const std::vector<float> left = RestartedEveryFrame(d, 0, 3, 123);
            const std::vector<float> right = RestartedEveryFrame(d, 1, 3, 123);
            std::vector<float> mix;
            for (size_t i = 0; i < left.size(); ++i) {
                mix.push_back(left[i]);
                mix.push_back(right[i]);
            }
            lufs = IntegratedLoudness(mix);
            target = game_files::kDroneLufs;
            break;
        }
    }
    EXPECT_NEAR(lufs, target, 1.0) << s.path << " loudness in LUFS";
    Meter meter(EBUR128_MODE_TRUE_PEAK);
    meter.Add(d.samples.data(), d.Frames());
    EXPECT_LE(meter.TruePeakDb(), game_files::kFileTruePeakDb) << s.path << " true peak in dBTP";
}

// Where a looped play jumps from the last sample back to the loop point, the step must look
// like the steps the music makes on either side of the seam; a note cut off at the end, or
// tails missing at the loop point, stand out from them.
class MusicFileTest : public testing::TestWithParam<GameFile> {};

TEST_P(MusicFileTest, LoopSeamStepIsLikeItsNeighbours) {
    const GameFile& s = GetParam();
    const Decoded d = DecodeSound(s.path);
    const std::int64_t loop = std::int64_t{d.rate} * s.loopMilliseconds / 1000;
    const std::int64_t end = d.Frames();
    ASSERT_GT(end, loop + d.rate) << s.path << " must be longer than its loop point";
    auto at = [&](std::int64_t frame, int c) {
        return d.samples[static_cast<size_t>(frame * d.channels + c)];
    };
    constexpr std::int64_t kAround = 256;
    for (int c = 0; c < d.channels; ++c) {
        float neighbours = 0.0f;
        for (std::int64_t i = 1; i < kAround; ++i) {
            neighbours = std::max(neighbours, std::fabs(at(end - i, c) - at(end - i - 1, c)));
            neighbours = std::max(neighbours, std::fabs(at(loop + i, c) - at(loop + i - 1, c)));
        }
        const float seam = std::fabs(at(loop, c) - at(end - 1, c));
        EXPECT_LE(seam, neighbours) << s.path << " channel " << c << ": seam step " << seam
                                    << ", largest neighbour step " << neighbours;
    }
}

std::vector<GameFile> LoopedSounds() {
    std::vector<GameFile> looped;
    for (const GameFile& s : FilesOf({Kind::kSound})) {
        if (s.loopMilliseconds >= 0) {
            looped.push_back(s);
        }
    }
    return looped;
}

INSTANTIATE_TEST_SUITE_P(AllSounds, SoundFileTest, testing::ValuesIn(FilesOf({Kind::kSound})),
                         FileName);
INSTANTIATE_TEST_SUITE_P(Music, MusicFileTest, testing::ValuesIn(LoopedSounds()), FileName);

// While the bus is fast only the first 50 ms of the engine are heard, over and over.
TEST(EngineSound, IsAtFullLevelFromTheStart) {
    const Decoded d = DecodeSound(game_files::kEngineDrone.path);
    ASSERT_GE(d.Frames(), d.rate);
    const float whole = Peak(d, 0, d.Frames());
    EXPECT_GE(Peak(d, 0, d.rate / 20), 0.8f * whole);
    EXPECT_GE(Peak(d, 0, d.rate / 200), 0.5f * whole) << "starts with a fade-in";
}

// The mix of the engine's restarts must neither clip nor click: no step larger than the sound
// itself makes.
TEST(EngineSound, ThreeStaggeredRestartsNeitherClipNorClick) {
    const Decoded d = DecodeSound(game_files::kEngineDrone.path);
    ASSERT_GE(d.Frames(), 3 * kFrame);
    float ownStep = 0.0f;
    for (std::int64_t i = 1; i < 3 * kFrame; ++i) {
        ownStep =
            std::max(ownStep, std::fabs(d.samples[static_cast<size_t>(i * d.channels)] -
                                        d.samples[static_cast<size_t>((i - 1) * d.channels)]));
    }
    const std::vector<float> mix = RestartedEveryFrame(d, 0, 3, 60);
    float peak = 0.0f;
    float mixStep = 0.0f;
    for (size_t i = 0; i < mix.size(); ++i) {
        peak = std::max(peak, std::fabs(mix[i]));
        if (i > 0) {
            mixStep = std::max(mixStep, std::fabs(mix[i] - mix[i - 1]));
        }
    }
    EXPECT_LT(peak, 1.0f) << "the three voices clip";
    EXPECT_LE(mixStep, 1.5f * ownStep) << "restarts click";
}

// ---- The generator ----

std::vector<fs::path> FilesUnder(const fs::path& root) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.is_regular_file()) {
            files.push_back(fs::relative(e.path(), root));
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Exactly the files of the list, the same bytes every time.
TEST(Generator, TwoRunsWriteTheListedFilesWithIdenticalBytes) {
    const test_support::ScratchFolder base("assetgen");
    const fs::path runs[] = {base.Path() / "a", base.Path() / "b"};
    for (const fs::path& dir : runs) {
        const std::string command =
            std::string("\"") + MARUMICHI_ASSETGEN + "\" \"" + dir.string() + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    const std::vector<fs::path> files = FilesUnder(runs[0]);
    EXPECT_EQ(files, FilesUnder(runs[1]));
    // Besides the game's files only the desktop icons, which the game does not load.
    std::vector<fs::path> gameFiles;
    std::copy_if(files.begin(), files.end(), std::back_inserter(gameFiles),
                 [](const fs::path& f) { return *f.begin() != "icons"; });
    std::vector<fs::path> listed;
    for (const GameFile& f : game_files::kAll) {
        listed.push_back(fs::path(f.path).lexically_normal());
    }
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(gameFiles, listed);
    for (const fs::path& f : files) {
        EXPECT_TRUE(test_support::ReadBytes(runs[0] / f) == test_support::ReadBytes(runs[1] / f))
            << f << " differs";
    }
}

}  // namespace
