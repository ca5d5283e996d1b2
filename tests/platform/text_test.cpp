// Text: hard-edged pixels in the text colour, sizes, formatting and blending.
#include "platform/text.h"

#include <cstdint>
#include <set>

#include "tests/platform/video_fixture.h"

namespace {

using namespace video_test;

// Draws text into the headless back buffer and judges it by the captured pixels alone: which
// colours occur and how far the ink reaches. Tests set a size, draw, call Capture and then read
// Colours, BoundingBox or Frame, which all describe the last capture. No reference pictures are
// used, so the limits leave room for differences between fonts.
class TextTest : public VideoTest {
protected:
    std::set<std::uint32_t> Colours() const {
        return std::set<std::uint32_t>(Frame().begin(), Frame().end());
    }
};

TEST_F(TextTest, EveryPixelIsTheTextColourOrUntouched) {
    platform::SetClearColor(0, 0, 55);
    struct Case {
        int size;
        platform::Colour colour;
        const char* format;
        long long value;
    } cases[] = {
        {24, platform::PackColor(255, 255, 255), "進んだ距離%lld", 1234567890123LL},
        {24, platform::PackColor(255, 255, 255), "経過時間%lld", -42},
        {128, platform::PackColor(255, 0, 0), "%lld", -123},
        {17, platform::PackColor(10, 200, 30), "Aa%lldあ漢", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        platform::ClearBackBuffer();
        platform::SetTextSize(c.size);
        platform::DrawTextFormatted(30, 20, c.colour, c.format, c.value);
        Capture();
        std::set<std::uint32_t> colours = Colours();
        // Exactly two colours may occur, so a single smoothed edge pixel would add a third and
        // fail. The comparison also needs PackColor to give the same opaque 0xAARRGGBB value as
        // the capture.
        EXPECT_EQ(colours, (std::set<std::uint32_t>{Argb(0, 0, 55), c.colour}));
        // The clear colour is passed because against the default black the whole frame would count
        // as ink.
        Box box = BoundingBox(Argb(0, 0, 55));
        EXPECT_GE(box.left, 30);
        EXPECT_GE(box.top, 20);
    }
}

TEST_F(TextTest, SizeIsTheCharacterHeight) {
    // Full-width digits and kanji fill most of the em square in a Japanese gothic face.
    auto inkedHeight = [&](int size, const char* text) {
        platform::ClearBackBuffer();
        platform::SetTextSize(size);
        platform::DrawTextFormatted(10, 10, platform::PackColor(255, 255, 255), "%s", text);
        Capture();
        Box box = BoundingBox();
        return box.Empty() ? 0 : box.bottom - box.top + 1;
    };
    for (int size : {24, 128}) {
        SCOPED_TRACE(size);
        // At size 128 the seven characters would run past the right edge of the picture, but the
        // height can still be measured from those that show.
        int height = inkedHeight(size, "進距離経過時間");
        // In whole numbers the lower limits are 19 for size 24 and 102 for size 128.
        EXPECT_GE(height, size * 8 / 10);
        EXPECT_LE(height, size);
    }
    int small = inkedHeight(24, "0123456789");
    int large = inkedHeight(128, "0123456789");
    // The expected ratio is about 5.33. The tolerance covers rounding to whole pixels: 96 over 18
    // gives 5.33, but 96 over 17 already gives 5.65.
    EXPECT_NEAR(double(large) / small, 128.0 / 24.0, 0.6);
}

TEST_F(TextTest, CharactersFollowAtAFixedPitch) {
    platform::SetTextSize(24);
    platform::DrawTextFormatted(10, 10, platform::PackColor(255, 255, 255), "%d", 1);
    Capture();
    Box one = BoundingBox();
    platform::ClearBackBuffer();
    platform::DrawTextFormatted(10, 10, platform::PackColor(255, 255, 255), "%d", 11);
    Capture();
    Box two = BoundingBox();
    // Both texts end in the same digit, so the blank space beside the glyph cancels out and the
    // difference is exactly one advance.
    int pitch = two.right - one.right;
    // Half-width digits advance by about half the size.
    EXPECT_GE(pitch, 10);
    EXPECT_LE(pitch, 14);
    EXPECT_EQ(one.left, two.left);
}

TEST_F(TextTest, FormatsLikePrintf) {
    platform::SetTextSize(24);
    // The number does not fit in 32 bits, so a value cut short on the way would draw other digits.
    platform::DrawTextFormatted(10, 10, platform::PackColor(255, 255, 255), "時間%lld",
                                -9876543210LL);
    Capture();
    // This must be a copy, since Frame returns a reference to the buffer that the next Capture
    // overwrites.
    std::vector<std::uint32_t> formatted = Frame();
    platform::ClearBackBuffer();
    platform::DrawTextFormatted(10, 10, platform::PackColor(255, 255, 255), "時間-9876543210");
    Capture();
    EXPECT_EQ(Frame(), formatted);
    // Two blank frames would also be equal, so something must have been drawn.
    EXPECT_FALSE(BoundingBox().Empty());
}

TEST_F(TextTest, BlendModeOneAppliesToText) {
    platform::SetTextSize(24);
    platform::SetBlend(1, 128);
    platform::DrawTextFormatted(10, 10, platform::PackColor(255, 255, 255), "%d", 888);
    platform::SetBlend(0, 0);
    Capture();
    std::set<std::uint32_t> colours = Colours();
    ASSERT_EQ(colours.size(), 2u);
    // The set is sorted, and opaque black is the lowest opaque value, so the last entry is the
    // ink. White at 128 of 255 over black gives about 128.
    std::uint32_t ink = *colours.rbegin();
    EXPECT_NEAR(Red(ink), 128, 2);
    EXPECT_NEAR(Blue(ink), 128, 2);
}

TEST_F(TextTest, BadTextDrawsNothingHarmful) {
    // Size 24 must survive the three bad sizes that follow, as the limit at the end counts on it.
    platform::SetTextSize(24);
    platform::SetTextSize(0);        // ignored
    platform::SetTextSize(-5);       // ignored
    platform::SetTextSize(1 << 30);  // ignored
    platform::DrawTextFormatted(10, 10, platform::PackColor(255, 255, 255), "%s", "");
    platform::DrawTextFormatted(10, 10, platform::PackColor(255, 255, 255), "%s",
                                "\xFF\xFE\xE3\x81");
    Capture();
    Box box = BoundingBox();
    // The malformed bytes may show as replacement marks, but within a 24-pixel line.
    if (!box.Empty()) {
        EXPECT_LE(box.bottom, 10 + 40);
    }
}

}  // namespace
