// Drawing on the offscreen back buffer: placement, scaling, clipping, blending and rectangles.
#include <cmath>
#include <limits>
#include <set>
#include <vector>

#include "platform/picture.h"
#include "tests/platform/video_fixture.h"

namespace {

using namespace video_test;

// The tests share one course: load pictures written for the purpose, draw them on the back buffer,
// call Capture, and only then read the result with Pixel and BoundingBox. What is drawn after a
// Capture needs another one to be seen, so the tests that loop over cases clear, draw and capture
// anew for each.
class DrawTest : public VideoTest {};

TEST_F(DrawTest, ClearFillsWithTheClearColour) {
    platform::SetClearColor(0, 0, 55);
    platform::ClearBackBuffer();
    Capture();
    // Two opposite corners of the 480 x 640 screen.
    EXPECT_EQ(Pixel(0, 0), Argb(0, 0, 55));
    EXPECT_EQ(Pixel(479, 639), Argb(0, 0, 55));
}

TEST_F(DrawTest, PlacementAtScaleOneIsPixelExact) {
    struct Case {
        int width, height;
        // Both ends are inside the box: 98 to 101 is four pixels. An odd size alone still starts
        // at centre - n/2 rounded down, but when both are odd the picture moves one pixel left and
        // up, so 1 x 1 lands on (99, 199) while 2 x 1 stays on row 200.
        Box expected;  // for a centre at (100, 200)
    } cases[] = {
        {4, 6, {98, 197, 101, 202}},  // even: x - n/2 .. x + n/2 - 1
        {5, 6, {98, 197, 102, 202}},  // odd width: x - 2 .. x + 2
        {4, 7, {98, 197, 101, 203}},  // odd height
        {5, 7, {97, 196, 101, 202}},  // odd both ways: one further left and up
        {1, 1, {99, 199, 99, 199}},  {2, 1, {99, 200, 100, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        platform::ClearBackBuffer();
        // Each size has a file name of its own, as loading the same path again gives the handle it
        // already has.
        std::string name = "p" + std::to_string(c.width) + "x" + std::to_string(c.height) + ".png";
        int handle = platform::LoadImageFile(
            WriteSolidPng(name, c.width, c.height, Argb(255, 255, 255)).c_str(), 0);
        ASSERT_GE(handle, 0);
        platform::DrawImageCentered(100, 200, 1.0, 0, handle, 1, 0);
        Capture();
        Box box = BoundingBox();
        EXPECT_EQ(box.left, c.expected.left);
        EXPECT_EQ(box.top, c.expected.top);
        EXPECT_EQ(box.right, c.expected.right);
        EXPECT_EQ(box.bottom, c.expected.bottom);
        // Opposite corners at full white show that the edges aren't blended with the background.
        EXPECT_EQ(Pixel(box.left, box.top), Argb(255, 255, 255));
        EXPECT_EQ(Pixel(box.right, box.bottom), Argb(255, 255, 255));
    }
}

// Four quadrants of one colour each: scaled draws keep hard edges and no mixed colours.
TEST_F(DrawTest, ScaledDrawsSampleNearestNeighbour) {
    const std::uint32_t quadrant[4] = {Argb(255, 0, 0), Argb(0, 255, 0), Argb(0, 0, 255),
                                       Argb(255, 255, 255)};
    std::vector<std::uint32_t> pixels(16);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Halving x and y picks the quadrant: (3, 1) gives 0 * 2 + 1, green at the top right,
            // and (0, 2) gives 1 * 2 + 0, blue at the bottom left.
            pixels[std::size_t(y * 4 + x)] = quadrant[(y / 2) * 2 + x / 2];
        }
    }
    int handle = platform::LoadImageFile(WritePng("quad.png", 4, 4, pixels, true).c_str(), 0);
    ASSERT_GE(handle, 0);
    struct Case {
        double scale;
    } cases[] = {{10.0}, {7.5}, {2.0}, {0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        platform::ClearBackBuffer();
        platform::DrawImageCentered(200, 300, c.scale, 0, handle, 1, 0);
        Capture();
        // Half the drawn size: at 7.5 the four pixels become 30, so half is 15 and the picture
        // spans 185 to 215. The box's right and bottom are its last pixels, hence the + 1 below;
        // one pixel of rounding is allowed.
        double half = c.scale * 4 / 2;
        Box box = BoundingBox();
        EXPECT_NEAR(box.left, 200 - half, 1.0);
        EXPECT_NEAR(box.right + 1, 200 + half, 1.0);
        EXPECT_NEAR(box.top, 300 - half, 1.0);
        EXPECT_NEAR(box.bottom + 1, 300 + half, 1.0);
        // Every pixel in the box is gathered, so a single mixed colour along a seam is enough to
        // fail.
        std::set<std::uint32_t> seen;
        for (int y = box.top; y <= box.bottom; ++y) {
            for (int x = box.left; x <= box.right; ++x) {
                seen.insert(Pixel(x, y));
            }
        }
        for (std::uint32_t colour : seen) {
            bool known = colour == quadrant[0] || colour == quadrant[1] || colour == quadrant[2] ||
                         colour == quadrant[3];
            EXPECT_TRUE(known) << std::hex << colour;
        }
        // At 2.0 half is 4 and the inset 2, which puts each probe well inside its quadrant. At 0.5
        // the inset would round to 0 and all four probes would hit the same pixel.
        if (c.scale >= 2.0) {
            int inset = int(half / 2);
            EXPECT_EQ(Pixel(200 - inset, 300 - inset), quadrant[0]);
            EXPECT_EQ(Pixel(200 + inset, 300 - inset), quadrant[1]);
            EXPECT_EQ(Pixel(200 - inset, 300 + inset), quadrant[2]);
            EXPECT_EQ(Pixel(200 + inset, 300 + inset), quadrant[3]);
        }
    }
}

TEST_F(DrawTest, ScaleZeroOrBelowDrawsNothing) {
    int handle = platform::LoadImageFile(WriteSolidPng("s.png", 8, 8, Argb(255, 0, 0)).c_str(), 0);
    ASSERT_GE(handle, 0);
    // The draws pile up on one buffer, so one Capture answers for all of them. NaN needs its own
    // case because it compares false with everything, and a plain test for zero or below lets it
    // through.
    for (double scale : {0.0, -1.0, -0.001, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity()}) {
        platform::DrawImageCentered(240, 0, scale, 0, handle, 1, 0);
    }
    Capture();
    EXPECT_TRUE(BoundingBox().Empty());
}

TEST_F(DrawTest, DrawingIsClippedToTheVisibleHalf) {
    int handle =
        platform::LoadImageFile(WriteSolidPng("c.png", 40, 40, Argb(0, 255, 0)).c_str(), 0);
    ASSERT_GE(handle, 0);
    platform::DrawImageCentered(490, 100, 1.0, 0, handle, 1, 0);  // covers 470 .. 509
    platform::DrawImageCentered(700, 300, 1.0, 0, handle, 1, 0);  // wholly in the hidden half
    // 120 pixels a side at this scale, from -55 to 64 across and from 570 down past the last row,
    // so the corner (0, 639) is covered.
    platform::DrawImageCentered(5, 630, 3.0, 0, handle, 1, 0);    // off the left and bottom
    platform::DrawImageCentered(-5000, -5000, 1.0, 0, handle, 1, 0);
    // Cut at the screen's edge, this leaves columns 470 to 479 of rows 200 to 209.
    platform::FillRect(470, 200, 2000, 210, platform::PackColor(0, 255, 0), 1);
    Capture();
    // The first picture covers rows 80 to 119, so these are the two opposite corners of its
    // visible part, and (469, 100) lies just outside it.
    EXPECT_EQ(Pixel(470, 80), Argb(0, 255, 0));
    EXPECT_EQ(Pixel(479, 119), Argb(0, 255, 0));
    EXPECT_EQ(Pixel(469, 100), kBackground);
    EXPECT_EQ(Pixel(479, 209), Argb(0, 255, 0));
    EXPECT_EQ(Pixel(0, 639), Argb(0, 255, 0));
    EXPECT_EQ(Pixel(300, 300), kBackground);
}

TEST_F(DrawTest, FillRectLeavesTheFarEdgesOut) {
    platform::FillRect(10, 20, 30, 40, platform::PackColor(1, 2, 3), 1);
    // Were this one or the next drawn, the bounding box would reach past (29, 39).
    platform::FillRect(50, 50, 50, 60, platform::PackColor(9, 9, 9), 1);  // empty
    platform::FillRect(70, 70, 60, 80, platform::PackColor(9, 9, 9), 1);  // backwards
    Capture();
    Box box = BoundingBox();
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 20);
    EXPECT_EQ(box.right, 29);
    EXPECT_EQ(box.bottom, 39);
    EXPECT_EQ(Pixel(29, 39), Argb(1, 2, 3));
}

TEST_F(DrawTest, FillRectCoversTheWholeScreenOnce) {
    platform::SetClearColor(200, 100, 50);
    platform::ClearBackBuffer();
    // Half opacity makes the number of passes visible: red goes from 200 to about 100 when covered
    // once, to about 50 when covered twice, and stays 200 where missed.
    platform::SetBlend(1, 128);
    platform::FillRect(0, 0, 480, 640, platform::PackColor(0, 0, 0), 1);
    platform::SetBlend(0, 0);
    Capture();
    // Every pixel darkened once by the same amount: colour * p + background * (1 - p).
    for (int y = 0; y < kHeight; y += 7) {
        for (int x = 0; x < kWidth; x += 7) {
            ASSERT_EQ(Pixel(x, y), Pixel(0, 0));
        }
    }
    // This fixes the value that the loop only showed to be the same everywhere: about 99, 49 and
    // 24.
    EXPECT_NEAR(Red(Pixel(0, 0)), 200 * 127 / 255, 2);
    EXPECT_NEAR(Green(Pixel(0, 0)), 100 * 127 / 255, 2);
    EXPECT_NEAR(Blue(Pixel(0, 0)), 50 * 127 / 255, 2);
}

TEST_F(DrawTest, BlendModeOneScalesOpacityOfPicturesAndRectangles) {
    platform::SetClearColor(0, 0, 100);
    int opaque =
        platform::LoadImageFile(WriteSolidPng("o.png", 10, 10, Argb(255, 255, 255)).c_str(), 0);
    int half = platform::LoadImageFile(
        WriteSolidPng("h.png", 10, 10, Argb(255, 255, 255, 128)).c_str(), 0);
    ASSERT_GE(opaque, 0);
    ASSERT_GE(half, 0);
    // In mode 1 the opacity is param / 255, held between 0 and 1: 51 gives 0.2, 300 counts as 255
    // and -5 as 0. In mode 0 the param has no effect.
    struct Case {
        int mode, param;
        double opacity;  // of an opaque source
    } cases[] = {{1, 255, 1.0}, {1, 0, 0.0},  {1, 128, 128 / 255.0}, {1, 51, 0.2},
                 {1, 300, 1.0}, {1, -5, 0.0}, {0, 10, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "," + std::to_string(c.param));
        platform::ClearBackBuffer();
        platform::SetBlend(c.mode, c.param);
        // The four shapes lie side by side without overlapping, so each blends with the clear
        // colour alone. The third is drawn at twice its size, to cover scaled pictures as well.
        platform::DrawImageCentered(20, 20, 1.0, 0, opaque, 1, 0);
        platform::DrawImageCentered(40, 20, 1.0, 0, half, 1, 0);
        platform::DrawImageCentered(60, 20, 2.0, 0, opaque, 1, 0);
        platform::FillRect(80, 15, 90, 25, platform::PackColor(255, 0, 0), 1);
        platform::SetBlend(0, 0);
        Capture();
        // The background is pure blue at 100, so only blue gets a share from it.
        auto expect = [](std::uint32_t pixel, double opacity, int red, int green, int blue) {
            EXPECT_NEAR(Red(pixel), red * opacity, 2.5) << std::hex << pixel;
            EXPECT_NEAR(Green(pixel), green * opacity, 2.5) << std::hex << pixel;
            EXPECT_NEAR(Blue(pixel), blue * opacity + 100 * (1 - opacity), 2.5)
                << std::hex << pixel;
        };
        expect(Pixel(20, 20), c.opacity, 255, 255, 255);
        // The picture's own alpha multiplies with the blend's: at param 128 the opacity is about
        // 0.25, which gives red near 64 and blue near 64 + 75 = 139.
        expect(Pixel(40, 20), c.opacity * 128 / 255, 255, 255, 255);
        expect(Pixel(60, 20), c.opacity, 255, 255, 255);
        expect(Pixel(85, 20), c.opacity, 255, 0, 0);
    }
}

}  // namespace
