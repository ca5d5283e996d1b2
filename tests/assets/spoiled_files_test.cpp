// Every file the game loads, spoiled every way a player's install can spoil it, through the
// game's own loaders in one process: nothing crashes or hangs, a load that fails gives -1 and one
// line naming the file, and what failed draws and plays nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_files.h"
#include "platform/headless.h"
#include "platform/picture.h"
#include "platform/sound.h"
#include "platform/window.h"
#include "tests/support/sound_files.h"
#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;
using game_files::GameFile;
using game_files::Kind;

enum class Spoil {
    kMissing,
    kEmpty,
    kTruncated,
    kGarbage,
    kOtherFormat,
    kTiny,
    kHugeHeader,
    kFolder,
    kFifo,  // nothing ever writes to it: a load that opened it for reading would wait for good
    kBomb,  // sounds only: a small file that decodes to an hour of silence
};
constexpr Spoil kSpoils[] = {
    Spoil::kMissing, Spoil::kEmpty,      Spoil::kTruncated, Spoil::kGarbage, Spoil::kOtherFormat,
    Spoil::kTiny,    Spoil::kHugeHeader, Spoil::kFolder,    Spoil::kFifo,    Spoil::kBomb};
const char* Name(Spoil spoil) {
    constexpr const char* kNames[] = {"missing", "empty", "truncated", "garbage", "other",
                                      "tiny",    "huge",  "folder",    "fifo",    "bomb"};
    return kNames[static_cast<int>(spoil)];
}

using test_support::ReadBytes;
using test_support::WriteBytes;

// Spoilings that must fail, and what their line says.
const char* MustFailWith(Spoil spoil) {
    switch (spoil) {
        case Spoil::kFifo:
            return "not a regular file";
        case Spoil::kBomb:
            return "too long";
        default:
            return nullptr;
    }
}

// An hour of silence in a 1.9 MB Ogg file, made once.
const std::vector<char>& SoundBomb() {
    static const std::vector<char> bytes = [] {
        const test_support::ScratchFolder folder("bomb");
        return ReadBytes(test_support::WriteSilenceChain(folder.File("bomb.ogg"), 60));
    }();
    return bytes;
}

std::vector<char> Png(int width, int height) {
    return test_support::SolidPngBytes(width, height, 0x5A5A5A5Au);
}

// A sound of a few samples in the format the path's ending asks for.
void WriteTinySound(const fs::path& path) {
    std::vector<std::int16_t> samples = {100, -100, 200, -200};
    samples.resize(20);
    test_support::WriteSound(path.string(),
                             path.extension() == ".ogg" ? test_support::kOgg : test_support::kMp3,
                             2, test_support::kRate, samples);
}

// Writes the spoiled version of original at path.
void SpoilInto(Spoil spoil, const fs::path& original, const fs::path& path, bool picture) {
    fs::create_directories(path.parent_path());
    const std::vector<char> good = ReadBytes(original);
    switch (spoil) {
        case Spoil::kMissing:
            break;
        case Spoil::kEmpty:
            WriteBytes(path, {});
            break;
        case Spoil::kTruncated:
            WriteBytes(path, std::vector<char>(good.begin(), good.begin() + good.size() / 2));
            break;
        case Spoil::kGarbage: {
            std::vector<char> junk(good.size());
            std::uint32_t state = 12345;
            for (char& c : junk) {
                state = state * 1664525u + 1013904223u;
                c = static_cast<char>(state >> 24);
            }
            WriteBytes(path, junk);
            break;
        }
        case Spoil::kOtherFormat:
            if (picture) {
                // A Windows bitmap of 2 x 2.
                WriteBytes(path, {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0,  0, 0, 40, 0, 0,
                                  0,   2,   0,  0, 0, 2, 0, 0, 0, 1, 0,  24, 0, 0, 0,  0, 0,
                                  16,  0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0,  0, 0, 0,  0, 0,
                                  0,   0,   0,  0, 0, 0, 0, 0, 0, 0, 0,  0,  0, 0, 0,  0, 0});
            } else {
                WriteBytes(path, Png(4, 4));
            }
            break;
        case Spoil::kTiny:
            if (picture) {
                WriteBytes(path, Png(1, 1));
            } else {
                WriteTinySound(path);
            }
            break;
        case Spoil::kHugeHeader: {
            std::vector<char> bytes = good;
            if (picture) {
                // The header's width and height at their largest.
                for (int i = 16; i < 24; ++i) {
                    bytes[std::size_t(i)] = i % 4 == 0 ? '\x7f' : '\xff';
                }
            } else {
                // An ID3 tag claiming 256 MiB in front of the sound.
                const char tag[10] = {'I', 'D', '3', 4, 0, 0, 0x7f, 0x7f, 0x7f, 0x7f};
                bytes.insert(bytes.begin(), tag, tag + 10);
            }
            WriteBytes(path, bytes);
            break;
        }
        case Spoil::kFolder:
            fs::create_directories(path);
            break;
        case Spoil::kFifo:
            ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
            break;
        case Spoil::kBomb:
            WriteBytes(path, SoundBomb());
            break;
    }
}

class SpoiledFiles : public ::testing::Test {
protected:
    void SetUp() override { test_support::StartHeadless(platform::HeadlessVideo::kSoft, true); }
    void TearDown() override { platform::StopPlatform(); }
    const test_support::ScratchFolder folder_{"spoiled"};
};

TEST_F(SpoiledFiles, EveryFileEveryWay) {
    int failed = 0;
    for (const GameFile& file : game_files::kAll) {
        const bool picture = file.kind != Kind::kSound;
        for (Spoil spoil : kSpoils) {
            if (spoil == Spoil::kBomb && picture) {
                continue;  // the picture budget has its own tests
            }
            SCOPED_TRACE(std::string(file.path) + " " + Name(spoil));
            // A folder of its own per case, so no earlier load of the path is remembered.
            const fs::path path = (folder_.Path() / Name(spoil) / file.path).lexically_normal();
            SpoilInto(spoil, fs::path(file.path), path, picture);
            testing::internal::CaptureStderr();
            int handles[2] = {-1, -1};
            int result = -1;
            for (int attempt = 0; attempt < 2; ++attempt) {
                if (file.kind == Kind::kTileStrip) {
                    result = platform::LoadImageTiles(path.c_str(), file.tiles, file.tilesAcross,
                                                      file.tilesDown, file.tileWidth,
                                                      file.tileHeight, handles, 0);
                } else if (picture) {
                    result = handles[0] = platform::LoadImageFile(path.c_str(), 0);
                } else {
                    result = handles[0] = platform::LoadSoundFile(path.c_str(), 3, -1);
                }
            }
            const std::string said = testing::internal::GetCapturedStderr();
            if (const char* reason = MustFailWith(spoil)) {
                EXPECT_EQ(result, -1);
                EXPECT_NE(said.find(reason), std::string::npos) << said;
            }
            if (result < 0) {
                ++failed;
                EXPECT_EQ(handles[0], -1);
                EXPECT_EQ(handles[1], -1);
                const std::string start = std::string("Marumichi: cannot load ") +
                                          (picture ? "picture " : "sound ") + path.string() + ": ";
                EXPECT_EQ(said.rfind(start, 0), 0u) << said;
                EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
            } else {
                EXPECT_EQ(said, "");
            }
            // Whatever came back is used as the scenes use it.
            if (picture) {
                for (int handle : handles) {
                    platform::DrawImageCentered(240, 320, 1.0, 0, handle, 1, 0);
                    platform::DrawImageCentered(240, 320, 0.7, 0, handle, 1, 0);
                }
            } else {
                if (file.loopMilliseconds >= 0) {
                    platform::SetSoundLoopPosition(file.loopMilliseconds, handles[0]);
                }
                EXPECT_EQ(platform::PlaySoundHandle(handles[0], platform::kPlayLooped, 1),
                          handles[0] < 0 ? -1 : 0);
                std::vector<std::int16_t> out(2 * 735);
                EXPECT_TRUE(platform::RenderAudio(out.data(), 735));
                platform::StopSoundHandle(handles[0]);
            }
        }
    }
    // Most spoilings are failures; tiny files and other decodable formats may load.
    EXPECT_GE(failed, static_cast<int>(std::size(game_files::kAll)) * 6);
}

}  // namespace
