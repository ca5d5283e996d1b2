// Every generated file through the game's own loaders, on the headless platform.
#include <gtest/gtest.h>

#include <vector>

#include "app/game_files.h"
#include "platform/headless.h"
#include "platform/picture.h"
#include "platform/sound.h"
#include "platform/window.h"

namespace {

using game_files::GameFile;
using game_files::Kind;

// Puts each entry of the game's file list through the platform loader for its kind and expects no
// failure code. The platform is started once before the first test and stopped after the last, so
// the tests share it. Tile strips are loaded twice, whole as pictures and then cut into tiles.
class AssetLoaders : public testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::UseHeadless(platform::HeadlessVideo::kSoft, true);
        ASSERT_EQ(platform::StartPlatform(), 0);
    }
    static void TearDownTestSuite() { platform::StopPlatform(); }
};

TEST_F(AssetLoaders, LoadEveryPicture) {
    for (const GameFile& f : game_files::kAll) {
        if (f.kind != Kind::kSound) {
            EXPECT_NE(platform::LoadImageFile(f.path, 0), -1) << f.path;
        }
    }
}

TEST_F(AssetLoaders, CutEveryTileStripIntoItsTiles) {
    for (const GameFile& f : game_files::kAll) {
        if (f.kind != Kind::kTileStrip) {
            continue;
        }
        // Starting at -1, the failure value, makes a slot that the loader never fills fail the
        // check below.
        std::vector<int> handles(static_cast<size_t>(f.tiles), -1);
        // Success is 0 here, as the handles come back through the array.
        EXPECT_EQ(platform::LoadImageTiles(f.path, f.tiles, f.tilesAcross, f.tilesDown, f.tileWidth,
                                           f.tileHeight, handles.data(), 0),
                  0)
            << f.path;
        for (const int handle : handles) {
            EXPECT_NE(handle, -1) << f.path;
        }
    }
}

TEST_F(AssetLoaders, LoadEverySoundAndAcceptTheMusicLoopPoints) {
    for (const GameFile& s : game_files::kAll) {
        if (s.kind != Kind::kSound) {
            continue;
        }
        const int handle = platform::LoadSoundFile(s.path, 3, -1);
        EXPECT_NE(handle, -1) << s.path;
        // A sound that failed to load is not reported a second time for its loop point.
        if (handle != -1 && s.loopMilliseconds >= 0) {
            EXPECT_NE(platform::SetSoundLoopPosition(s.loopMilliseconds, handle), -1) << s.path;
        }
    }
}

}  // namespace
