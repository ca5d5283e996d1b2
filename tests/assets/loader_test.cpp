// Every generated file through the game's own loaders, on the headless platform.
#include <gtest/gtest.h>

#include "asset_list.h"
#include "platform/headless.h"
#include "platform/picture.h"
#include "platform/sound.h"
#include "platform/window.h"

namespace {

class AssetLoaders : public testing::Test {
protected:
    static void SetUpTestSuite() {
        platform::UseHeadless(platform::HeadlessVideo::kSoft, true);
        ASSERT_EQ(platform::StartPlatform(), 0);
    }
    static void TearDownTestSuite() { platform::StopPlatform(); }
};

TEST_F(AssetLoaders, LoadEveryPicture) {
    for (const assets::PictureFile& f : assets::kPictures) {
        EXPECT_NE(platform::LoadImageFile(f.path, 0), -1) << f.path;
    }
}

TEST_F(AssetLoaders, CutEveryObstacleStripIntoTwoTiles) {
    for (const assets::PictureFile& f : assets::kPictures) {
        if (!f.strip) {
            continue;
        }
        int handles[2] = {-1, -1};
        EXPECT_EQ(platform::LoadImageTiles(f.path, 2, 2, 1, 75, 75, handles, 0), 0) << f.path;
        EXPECT_NE(handles[0], -1) << f.path;
        EXPECT_NE(handles[1], -1) << f.path;
    }
}

TEST_F(AssetLoaders, LoadEverySoundAndAcceptTheMusicLoopPoints) {
    for (const assets::SoundFile& s : assets::kSounds) {
        const int handle = platform::LoadSoundFile(s.path, 3, -1);
        EXPECT_NE(handle, -1) << s.path;
        if (handle != -1 && s.loopMilliseconds >= 0) {
            EXPECT_NE(platform::SetSoundLoopPosition(s.loopMilliseconds, handle), -1) << s.path;
        }
    }
}

}  // namespace
