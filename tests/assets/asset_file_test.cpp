// The generated files as files: PNG headers, keyed and tiled pictures, sound format, length,
// level and loop seams, and byte-identical output from two runs of the generator.
#include <gtest/gtest.h>
#include <png.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "asset_list.h"

namespace {

namespace fs = std::filesystem;

std::vector<unsigned char> ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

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

std::string TestName(const char* path) {
    std::string name;
    for (const char* c = path + 2; *c; ++c) {
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

// ---- Pictures ----

class PictureFileTest : public testing::TestWithParam<assets::PictureFile> {};

TEST_P(PictureFileTest, HeaderHasTheSizeAndColourTypeTheGameExpects) {
    const assets::PictureFile& f = GetParam();
    const std::vector<unsigned char> bytes = ReadBytes(f.path);
    ASSERT_GE(bytes.size(), 33u) << f.path << " is missing or truncated";
    const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_TRUE(std::equal(signature, signature + 8, bytes.begin())) << f.path;
    ASSERT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    const std::uint32_t width = BigEndian(&bytes[16]);
    const std::uint32_t height = BigEndian(&bytes[20]);
    EXPECT_EQ(bytes[24], 8) << "bit depth of " << f.path;
    EXPECT_EQ(bytes[25], f.kind == assets::Png::kKeyed ? 2 : 6) << "colour type of " << f.path;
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

INSTANTIATE_TEST_SUITE_P(AllPictures, PictureFileTest, testing::ValuesIn(assets::kPictures),
                         [](const testing::TestParamInfo<assets::PictureFile>& param) {
                             return TestName(param.param.path);
                         });

bool IsKey(const unsigned char* px) {
    return px[0] == 128 && px[1] == 128 && px[2] == 128;
}

TEST(KeyedPictures, HaveTransparentSurroundsAndASolidShape) {
    for (const assets::PictureFile& f : assets::kPictures) {
        if (f.kind != assets::Png::kKeyed) {
            continue;
        }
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
    for (const assets::PictureFile& f : assets::kPictures) {
        if (!f.strip) {
            continue;
        }
        const Pixels p = Decode(f.path, true);
        ASSERT_EQ(p.width, 150) << f.path;
        ASSERT_EQ(p.height, 75) << f.path;
        int opaque[2] = {0, 0};
        int differing = 0;
        for (int y = 0; y < 75; ++y) {
            for (int x = 0; x < 75; ++x) {
                opaque[0] += p.At(x, y)[3] > 128;
                opaque[1] += p.At(x + 75, y)[3] > 128;
                differing += !std::equal(p.At(x, y), p.At(x, y) + 4, p.At(x + 75, y));
            }
        }
        EXPECT_GT(opaque[0], 75 * 75 / 4) << f.path << ": left tile nearly empty";
        EXPECT_GT(opaque[1], 75 * 75 / 4) << f.path << ": right tile nearly empty";
        EXPECT_GT(differing, 50) << f.path << ": the two frames look the same";
        // Nothing of a frame may be cut off by the tile edge: the outer columns stay clear.
        for (int y = 0; y < 75; ++y) {
            EXPECT_LT(p.At(0, y)[3], 255) << f.path << " row " << y;
            EXPECT_LT(p.At(149, y)[3], 255) << f.path << " row " << y;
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

class SoundFileTest : public testing::TestWithParam<assets::SoundFile> {};

TEST_P(SoundFileTest, IsStereo44100WithTheRightLengthAndLevel) {
    const assets::SoundFile& s = GetParam();
    const Decoded d = DecodeSound(s.path);
    ASSERT_GT(d.Frames(), 0) << s.path << " does not decode";
    EXPECT_EQ(d.rate, 44100);
    EXPECT_EQ(d.channels, 2);
    const double seconds = static_cast<double>(d.Frames()) / d.rate;
    EXPECT_GE(seconds, s.minSeconds) << s.path;
    EXPECT_LE(seconds, s.maxSeconds) << s.path;
    const double peakDb = 20.0 * std::log10(Peak(d, 0, d.Frames()));
    EXPECT_LT(peakDb, -0.1) << s.path << " clips";
    EXPECT_GT(peakDb, -2.5) << s.path << " is not normalised";
}

// Where a looped play jumps from the last sample back to the loop point, the step must look
// like the steps the music makes on either side of the seam; a note cut off at the end, or
// tails missing at the loop point, stand out from them.
class MusicFileTest : public testing::TestWithParam<assets::SoundFile> {};

TEST_P(MusicFileTest, LoopSeamStepIsLikeItsNeighbours) {
    const assets::SoundFile& s = GetParam();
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

std::string SoundName(const testing::TestParamInfo<assets::SoundFile>& param) {
    return TestName(param.param.path);
}

std::vector<assets::SoundFile> LoopedSounds() {
    std::vector<assets::SoundFile> looped;
    for (const assets::SoundFile& s : assets::kSounds) {
        if (s.loopMilliseconds >= 0) {
            looped.push_back(s);
        }
    }
    return looped;
}

INSTANTIATE_TEST_SUITE_P(AllSounds, SoundFileTest, testing::ValuesIn(assets::kSounds), SoundName);
INSTANTIATE_TEST_SUITE_P(Music, MusicFileTest, testing::ValuesIn(LoopedSounds()), SoundName);

// While the bus is fast only the first 50 ms of the engine are heard, over and over.
TEST(EngineSound, IsAtFullLevelFromTheStart) {
    const Decoded d = DecodeSound("./snd/running_car.mp3");
    ASSERT_GE(d.Frames(), d.rate);
    const float whole = Peak(d, 0, d.Frames());
    EXPECT_GE(Peak(d, 0, d.rate / 20), 0.8f * whole);
    EXPECT_GE(Peak(d, 0, d.rate / 200), 0.5f * whole) << "starts with a fade-in";
}

// In play the engine is restarted every frame (735 samples at 60 frames per second) on three
// voices in turn, each cut after three frames. The mix must neither clip nor click at the
// restarts: no step larger than the sound itself makes.
TEST(EngineSound, ThreeStaggeredRestartsNeitherClipNorClick) {
    const Decoded d = DecodeSound("./snd/running_car.mp3");
    constexpr std::int64_t kFrame = 735;
    ASSERT_GE(d.Frames(), 3 * kFrame);
    float ownStep = 0.0f;
    for (std::int64_t i = 1; i < 3 * kFrame; ++i) {
        ownStep =
            std::max(ownStep, std::fabs(d.samples[static_cast<size_t>(i * d.channels)] -
                                        d.samples[static_cast<size_t>((i - 1) * d.channels)]));
    }
    float peak = 0.0f;
    float mixStep = 0.0f;
    float previous = 0.0f;
    for (std::int64_t t = 3 * kFrame; t < 60 * kFrame; ++t) {
        float mix = 0.0f;
        for (std::int64_t voice = 0; voice < 3; ++voice) {
            std::int64_t restart = t / kFrame;
            while (restart % 3 != voice) {
                --restart;
            }
            mix += d.samples[static_cast<size_t>((t - restart * kFrame) * d.channels)];
        }
        peak = std::max(peak, std::fabs(mix));
        if (t > 3 * kFrame) {
            mixStep = std::max(mixStep, std::fabs(mix - previous));
        }
        previous = mix;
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

TEST(Generator, TwoRunsWriteIdenticalBytes) {
    const fs::path base =
        fs::temp_directory_path() / ("marumichi-assetgen-" + std::to_string(getpid()));
    const fs::path runs[] = {base / "a", base / "b"};
    for (const fs::path& dir : runs) {
        const std::string command =
            std::string("\"") + MARUMICHI_ASSETGEN + "\" \"" + dir.string() + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    const std::vector<fs::path> files = FilesUnder(runs[0]);
    EXPECT_EQ(files, FilesUnder(runs[1]));
    // Besides the game's files only the desktop icons, which the game does not load.
    const auto gameFiles = std::count_if(files.begin(), files.end(),
                                         [](const fs::path& f) { return *f.begin() != "icons"; });
    EXPECT_EQ(static_cast<std::size_t>(gameFiles),
              std::size(assets::kPictures) + std::size(assets::kSounds));
    for (const fs::path& f : files) {
        EXPECT_TRUE(ReadBytes(runs[0] / f) == ReadBytes(runs[1] / f)) << f << " differs";
    }
    fs::remove_all(base);
}

}  // namespace
