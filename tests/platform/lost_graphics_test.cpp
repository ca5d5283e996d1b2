// Graphics the system takes away and gives back (a page's WebGL context): nothing is drawn
// meanwhile, and afterwards every picture and every glyph draws as before, without a load.
#include <vector>

#include "platform/picture.h"
#include "platform/sdl/backend.h"
#include "platform/text.h"
#include "tests/platform/video_fixture.h"

namespace {

using namespace video_test;

class LostGraphicsTest : public VideoTest {
protected:
    // A keyed picture, one with its own alpha, and text over them, at two scales.
    void DrawScene(int keyed, int own) {
        platform::SetClearColor(0, 0, 55);
        platform::ClearBackBuffer();
        platform::DrawImageCentered(120, 200, 1.0, 0, keyed, 1, 0);
        platform::DrawImageCentered(300, 300, 2.5, 0, own, 1, 0);
        platform::SetTextSize(24);
        platform::DrawTextFormatted(30, 20, platform::PackColor(255, 255, 255), "進んだ距離%d",
                                    1234);
        platform::SetTextSize(128);
        platform::DrawTextFormatted(90, 170, platform::PackColor(255, 0, 0), "%d", -56);
    }
};

TEST_F(LostGraphicsTest, EverythingDrawsAsBeforeOnceGivenBack) {
    // As where the system can lose them: the pictures keep their pixels.
    platform::detail::GetBackend().keepPictures = true;
    platform::SetTransparentColor(128, 128, 128);
    std::vector<std::uint32_t> pixels;
    for (int i = 0; i < 40 * 30; ++i) {
        pixels.push_back(i % 7 == 0 ? Argb(128, 128, 128) : Argb(200, i % 256, 40));
    }
    const int keyed =
        platform::LoadImageFile(WritePng("keyed.png", 40, 30, pixels, false).c_str(), 0);
    for (std::uint32_t& p : pixels) {
        p = (p & 0x00FFFFFFu) | 0x80000000u;
    }
    const int own = platform::LoadImageFile(WritePng("own.png", 40, 30, pixels, true).c_str(), 0);
    ASSERT_GE(keyed, 0);
    ASSERT_GE(own, 0);
    platform::PrepareText(24, "進んだ距離0123456789");
    DrawScene(keyed, own);
    Capture();
    const std::vector<std::uint32_t> before = Frame();

    platform::detail::MoveGraphics(platform::detail::GraphicsStep::kTakeAway);
    platform::SetClearColor(255, 255, 255);
    platform::ClearBackBuffer();
    DrawScene(keyed, own);
    Capture();
    EXPECT_EQ(Frame(), before) << "drawn while the graphics were away";
    // A picture loaded meanwhile gets its texture once they are back.
    const int late =
        platform::LoadImageFile(WriteSolidPng("late.png", 8, 8, Argb(0, 255, 0)).c_str(), 0);
    ASSERT_GE(late, 0);

    platform::detail::MoveGraphics(platform::detail::GraphicsStep::kGiveBack);
    DrawScene(keyed, own);
    Capture();
    EXPECT_EQ(Frame(), before);
    platform::DrawImageCentered(400, 600, 1.0, 0, late, 1, 0);
    Capture();
    EXPECT_EQ(Pixel(400, 600), Argb(0, 255, 0));
}

}  // namespace
