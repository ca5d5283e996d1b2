// What the platform promises the scenes, whichever backend keeps the promise.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/input.h"
#include "platform/picture.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "platform/window.h"
#include "tests/contract/backend.h"

namespace {

using contract::TheBackend;

// Each test runs between its own Start and Stop, which is why handle numbers can be expected to
// begin at 0 every time. The backend object behind TheBackend() is a static that outlives the
// tests, so anything it remembers between calls has to be reset in Start.
class Contract : public ::testing::Test {
protected:
    void SetUp() override { TheBackend().Start(); }
    void TearDown() override { TheBackend().Stop(); }
};

TEST_F(Contract, PicturesAreNumberedFromZeroInLoadOrder) {
    auto& b = TheBackend();
    const std::string a = b.Picture("a.png", 8, 8);
    const std::string strip = b.Picture("strip.png", 150, 75);
    const std::string c = b.Picture("c.png", 4, 4);
    EXPECT_EQ(platform::LoadImageFile(a.c_str(), 0), 0);
    EXPECT_EQ(platform::LoadImageFile(b.Broken("gone.png").c_str(), 0), -1);  // takes no number
    int tiles[2] = {-1, -1};
    // The 150 by 75 strip holds two tiles of 75 by 75. The call returns 0 for success, not a
    // handle; the handles go into the array. Each tile takes a number of its own, 1 and 2, so the
    // next picture gets 3.
    EXPECT_EQ(platform::LoadImageTiles(strip.c_str(), 2, 2, 1, 75, 75, tiles, 0), 0);
    EXPECT_EQ(tiles[0], 1);
    EXPECT_EQ(tiles[1], 2);
    EXPECT_EQ(platform::LoadImageFile(c.c_str(), 0), 3);
    // The same path again: the same handle.
    EXPECT_EQ(platform::LoadImageFile(a.c_str(), 0), 0);
    // Starting from -1 shows that the second load fills the array itself, with the handles of the
    // first.
    int again[2] = {-1, -1};
    EXPECT_EQ(platform::LoadImageTiles(strip.c_str(), 2, 2, 1, 75, 75, again, 0), 0);
    EXPECT_EQ(again[0], 1);
    EXPECT_EQ(again[1], 2);
}

TEST_F(Contract, SoundsAreNumberedFromZeroApartFromPictures) {
    auto& b = TheBackend();
    const std::string picture = b.Picture("p.png", 2, 2);
    const std::string one = b.Sound("one", 200);
    const std::string two = b.Sound("two", 200);
    // The picture and the first sound both get 0, so the two kinds count separately.
    EXPECT_EQ(platform::LoadImageFile(picture.c_str(), 0), 0);
    EXPECT_EQ(platform::LoadSoundFile(one.c_str(), 3, -1), 0);
    // The failed load sits between the two good ones to show that it uses up no number: the second
    // sound still gets 1.
    EXPECT_EQ(platform::LoadSoundFile(b.Broken("gone.ogg").c_str(), 3, -1), -1);
    EXPECT_EQ(platform::LoadSoundFile(two.c_str(), 3, -1), 1);
    EXPECT_EQ(platform::LoadSoundFile(one.c_str(), 3, -1), 0);
}

TEST_F(Contract, TilesNeedASensibleGridThatFitsThePicture) {
    auto& b = TheBackend();
    const std::string strip = b.Picture("strip.png", 150, 75);
    const std::string narrow = b.Picture("narrow.png", 149, 75);
    // Each refused row departs from the fitting one in a single respect. Two tiles of 75 need 150
    // pixels, so a width of 149 fails by one. In the absurd grid 2^20 columns of 2^20 pixels make
    // 2^40, which wraps to 0 in 32 bits and would then seem to fit.
    struct Case {
        const char* what;
        const std::string& path;
        int count, across, down, width, height;
        int result;
    } cases[] = {
        {"fits", strip, 2, 2, 1, 75, 75, 0},
        {"too narrow", narrow, 2, 2, 1, 75, 75, -1},
        {"more tiles than the grid", strip, 3, 2, 1, 75, 75, -1},
        {"no tiles", strip, 0, 2, 1, 75, 75, -1},
        {"zero width", strip, 2, 2, 1, 0, 75, -1},
        {"negative height", strip, 2, 2, 1, 75, -75, -1},
        {"absurd grid", strip, 2, 1 << 20, 1, 1 << 20, 75, -1},
    };
    for (const Case& c : cases) {
        // 7 is neither -1 nor a handle given out in this test, so a refusal that leaves the array
        // untouched is noticed.
        int handles[3] = {7, 7, 7};
        EXPECT_EQ(platform::LoadImageTiles(c.path.c_str(), c.count, c.across, c.down, c.width,
                                           c.height, handles, 0),
                  c.result)
            << c.what;
        // Only refused rows are checked, and no further than the array's three entries. With a
        // count of 0 there is no entry to look at.
        for (int i = 0; c.result < 0 && i < c.count && i < 3; ++i) {
            EXPECT_EQ(handles[i], -1) << c.what;
        }
    }
    // A null array or a null path is an ordinary failure, answered with -1.
    EXPECT_EQ(platform::LoadImageTiles(strip.c_str(), 2, 2, 1, 75, 75, nullptr, 0), -1);
    EXPECT_EQ(platform::LoadImageFile(nullptr, 0), -1);
}

TEST_F(Contract, MinusOneAndUnknownHandlesDrawAndPlayNothing) {
    auto& b = TheBackend();
    const int picture = platform::LoadImageFile(b.Picture("p.png", 20, 20).c_str(), 0);
    ASSERT_EQ(picture, 0);
    const int sound = platform::LoadSoundFile(b.Sound("s", 200).c_str(), 3, -1);
    ASSERT_EQ(sound, 0);
    // With one picture loaded as 0, picture + 1 is the first number not given out, and 1 << 30
    // lies far beyond any table. The position is the middle of the 480 by 640 frame, where a
    // picture drawn by mistake would show.
    for (int bad : {-1, picture + 1, 1 << 30}) {
        platform::DrawImageCentered(240, 320, 1.0, 0, bad, 1, 0);
        platform::DrawImageCentered(240, 320, 2.0, 0, bad, 1, 0);
        EXPECT_FALSE(b.PictureDrawn()) << bad;
    }
    for (int bad : {-1, sound + 1}) {
        EXPECT_EQ(platform::PlaySoundHandle(bad, platform::kPlayOnce, 1), -1) << bad;
        EXPECT_EQ(platform::PlaySoundHandle(bad, platform::kPlayLooped, 1), -1) << bad;
        EXPECT_EQ(platform::StopSoundHandle(bad), -1) << bad;
        // The position comes first and the handle second, unlike the calls above, where the handle
        // leads.
        EXPECT_EQ(platform::SetSoundLoopPosition(0, bad), -1) << bad;
    }
    // The real ones do, and a scale of 0 or below draws nothing.
    platform::DrawImageCentered(240, 320, 1.0, 0, picture, 1, 0);
    // This shows that PictureDrawn can say yes, without which the checks for no would prove
    // little. It also uses up this drawing, so the loop below starts with nothing drawn.
    EXPECT_TRUE(b.PictureDrawn());
    for (double scale : {0.0, -1.0}) {
        platform::DrawImageCentered(240, 320, scale, 0, picture, 1, 0);
        EXPECT_FALSE(b.PictureDrawn()) << scale;
    }
    EXPECT_EQ(platform::PlaySoundHandle(sound, platform::kPlayOnce, 1), 0);
    EXPECT_EQ(platform::StopSoundHandle(sound), 0);
}

TEST_F(Contract, LoopPositionsWithinTheSoundOnly) {
    auto& b = TheBackend();
    const int sound = platform::LoadSoundFile(b.Sound("two-seconds", 2000).c_str(), 3, -1);
    ASSERT_EQ(sound, 0);
    // Valid positions run from 0 to one millisecond before the end: of 2000 ms, 1999 is accepted
    // and 2000 refused.
    EXPECT_EQ(platform::SetSoundLoopPosition(2000, sound), -1);  // at the end
    EXPECT_EQ(platform::SetSoundLoopPosition(5000, sound), -1);
    EXPECT_EQ(platform::SetSoundLoopPosition(-1, sound), -1);
    EXPECT_EQ(platform::SetSoundLoopPosition(1999, sound), 0);
    EXPECT_EQ(platform::SetSoundLoopPosition(0, sound), 0);
    EXPECT_EQ(platform::SetSoundLoopPosition(0, sound), 0);  // again: nothing to change
    // The refused and repeated positions above must leave the sound playable.
    EXPECT_EQ(platform::PlaySoundHandle(sound, platform::kPlayLooped, 1), 0);
}

TEST_F(Contract, AnyInputIgnoresLockAndInputMethodKeys) {
    auto& b = TheBackend();
    // An ignored key does not hide an ordinary one: Caps Lock alone does not count, but Caps Lock
    // with code 44 does. Code 255 is the last the keyboard table holds.
    struct Case {
        std::vector<int> keys;
        bool counts;
    } cases[] = {
        {{}, false},
        {{platform::key::kCapsLock}, false},
        {{platform::key::kKana}, false},
        {{platform::key::kKanji}, false},
        {{platform::key::kCapsLock, platform::key::kKana, platform::key::kKanji}, false},
        {{platform::key::kSpace}, true},
        {{platform::key::kEscape}, true},
        {{platform::key::kCapsLock, 44}, true},
        {{255}, true},
    };
    for (const Case& c : cases) {
        // HoldKeys replaces the whole set, so no key carries over from the row before.
        b.HoldKeys(c.keys);
        // Only zero or non-zero is promised here, so the result is reduced to a bool before
        // comparing.
        EXPECT_EQ(platform::IsAnyInputHeld(platform::kInputKeyboard) != 0, c.counts)
            << c.keys.size() << " keys, first " << (c.keys.empty() ? -1 : c.keys[0]);
        EXPECT_EQ(platform::IsAnyInputHeld(platform::kInputAny) != 0, c.counts);
        // The keys are still held, so this shows that a mask without the keyboard leaves them out.
        EXPECT_EQ(platform::IsAnyInputHeld(platform::kInputPads | platform::kInputMouse), 0);
    }
}

TEST_F(Contract, TheScenesKeysReadByTheirScanCodes) {
    auto& b = TheBackend();
    b.HoldKeys({platform::key::kSpace, platform::key::kRight});
    // The plain numbers pin the constants: kSpace must be 57 and kRight 205.
    EXPECT_EQ(platform::IsKeyHeld(57), 1);
    EXPECT_EQ(platform::IsKeyHeld(205), 1);
    EXPECT_EQ(platform::IsKeyHeld(203), 0);
    // Codes outside 0 to 255 read as not held, so callers need no range check of their own.
    for (int outside : {-1, 256, 1 << 20}) {
        EXPECT_EQ(platform::IsKeyHeld(outside), 0) << outside;
    }
    std::uint8_t keys[256];
    // ReadKeyboard must write all 256 entries, each exactly 0 or 1; a 9 left over would give away
    // one it skipped.
    std::fill(std::begin(keys), std::end(keys), std::uint8_t{9});
    EXPECT_EQ(platform::ReadKeyboard(keys), 0);
    for (int code = 0; code < 256; ++code) {
        EXPECT_EQ(keys[code], code == 57 || code == 205 ? 1 : 0) << code;
    }
    for (int pad : {0, 1, 4, 5}) {
        EXPECT_EQ(platform::ReadPad(pad), 0) << pad;
    }
}

TEST_F(Contract, TextSizeTakesSensibleSizesOnly) {
    auto& b = TheBackend();
    platform::SetTextSize(24);
    EXPECT_EQ(b.TextSize(), 24);
    platform::SetTextSize(24);
    EXPECT_EQ(b.TextSize(), 24);
    // A size out of range is dropped, not moved to the nearest limit: after 1025 the size is still
    // 24.
    for (int bad : {0, -5, 1025}) {
        platform::SetTextSize(bad);
        EXPECT_EQ(b.TextSize(), 24) << bad;
    }
    platform::SetTextSize(128);
    EXPECT_EQ(b.TextSize(), 128);
}

TEST_F(Contract, BlendTakesModeOneOrOffAndAnOpacityWithinRange) {
    auto& b = TheBackend();
    // The opacity, unlike the text size, is clamped: 300 becomes 255 and -4 becomes 0. A mode
    // other than 0 or 1 turns blending off but still stores the opacity, so 2 with 77 gives 0 with
    // 77.
    struct Case {
        int mode, param;
        int wantMode, wantParam;
    } cases[] = {
        {1, 128, 1, 128}, {1, 300, 1, 255}, {1, -4, 1, 0}, {0, 0, 0, 0}, {2, 77, 0, 77},
    };
    for (const Case& c : cases) {
        platform::SetBlend(c.mode, c.param);
        EXPECT_EQ(b.BlendMode(), c.wantMode) << c.mode << "," << c.param;
        EXPECT_EQ(b.BlendParam(), c.wantParam) << c.mode << "," << c.param;
    }
}

}  // namespace
