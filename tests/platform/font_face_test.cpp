// The text face on machines with fewer fonts: a Japanese gothic when there is one, else a face
// with the game's characters, else one with the digits, each stand-in said on standard error.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sdl/backend.h"
#include "platform/sdl/system.h"
#include "platform/text.h"
#include "tests/platform/font_machine.h"
#include "tests/platform/video_fixture.h"

namespace {

namespace fs = std::filesystem;
using font_test::FontMachine;

constexpr const char* kGothic = "/usr/share/fonts/opentype/ipafont-gothic";
constexpr const char* kDejaVuMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

std::vector<std::uint32_t> Characters(const char* utf8) {
    std::vector<std::uint32_t> out;
    for (const char* p = utf8; *p != '\0';) {
        std::uint32_t c = 0;
        const auto* b = reinterpret_cast<const unsigned char*>(p);
        if (b[0] < 0x80) {
            c = b[0];
            p += 1;
        } else {
            c = ((b[0] & 0x0Fu) << 12) | ((b[1] & 0x3Fu) << 6) | (b[2] & 0x3Fu);
            p += 3;
        }
        out.push_back(c);
    }
    return out;
}

const std::vector<std::uint32_t> kReadouts = Characters("進んだ距離経過時間-0123456789");

TEST(FontFace, TheJapaneseGothicNeedsNoWord) {
    FontMachine machine("gothic");
    machine.Add(fs::path(kGothic) / "ipag.ttf");
    machine.Add(kDejaVuMono);
    machine.Use();
    const platform::detail::FontFace face = platform::detail::FindFontFace(kReadouts);
    EXPECT_EQ(fs::path(face.path).filename(), "ipag.ttf");
    EXPECT_TRUE(face.syntheticBold);  // IPAGothic has no bold face of its own
    EXPECT_EQ(face.note, "");
}

TEST(FontFace, StandInsAreNamedWithWhatIsMissing) {
    struct Case {
        const char* name;
        std::vector<fs::path> fonts;
        const char* monospace;  // the family "monospace" is sent to, "" for none
        const char* file;       // the face chosen, "" for none
        const char* note;
    } cases[] = {
        // The fixed-pitch family has no kanji; another installed face has them all.
        {"other",
         {fs::path(kGothic) / "ipagp.ttf", kDejaVuMono},
         "DejaVu Sans Mono",
         "ipagp.ttf",
         "no fixed-pitch Japanese gothic font (fonts-ipafont-gothic has one); text uses "
         "IPAPGothic, "
         "which has the read-outs' characters"},
        {"digits",
         {kDejaVuMono},
         "",
         "DejaVuSansMono.ttf",
         "no font has the Japanese characters of the read-outs; DejaVu Sans Mono draws their "
         "digits and leaves the rest blank"},
        {"none", {}, "", "", "no font has even the digits; no text will be drawn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontMachine machine(c.name);
        for (const fs::path& font : c.fonts) {
            machine.Add(font);
        }
        machine.Use(c.monospace);
        const platform::detail::FontFace face = platform::detail::FindFontFace(kReadouts);
        EXPECT_EQ(fs::path(face.path).filename().string(), c.file);
        EXPECT_EQ(face.note, c.note);
    }
}

// The result's time must show on a machine whose only font is a Latin one.
class ResultDigitsWithoutJapaneseFont : public video_test::VideoTest {
protected:
    void SetUp() override {
        machine_.Add(kDejaVuMono);
        machine_.Use();
        platform::detail::ForgetTextFace();
        VideoTest::SetUp();
    }
    void TearDown() override {
        VideoTest::TearDown();
        platform::detail::ForgetTextFace();
    }
    FontMachine machine_{"result"};
};

TEST_F(ResultDigitsWithoutJapaneseFont, DrawsTheDigitsAndSaysOnce) {
    platform::PrepareText(128, "-0123456789");
    platform::PrepareText(24, "進んだ距離経過時間");
    platform::SetTextSize(128);
    testing::internal::CaptureStderr();
    platform::DrawTextFormatted(190, 170, platform::PackColor(255, 0, 0), "%d", 42);
    platform::DrawTextFormatted(190, 170, platform::PackColor(255, 0, 0), "%d", 42);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Marumichi: no font has the Japanese characters of the read-outs; DejaVu Sans Mono "
              "draws their digits and leaves the rest blank\n");
    Capture();
    const video_test::Box box = BoundingBox();
    ASSERT_FALSE(box.Empty());
    // Two digits of a 128 px face.
    EXPECT_GE(box.right - box.left, 80);
    EXPECT_GE(box.bottom - box.top, 80);
}

// DejaVu's digits are wider than a gothic's half cell: what the scenes lay out by is the face's
// own advance, and the drawing ends where it says.
TEST_F(ResultDigitsWithoutJapaneseFont, TextWidthIsTheFacesOwnAdvance) {
    platform::PrepareText(128, "-0123456789");
    platform::SetTextSize(128);
    testing::internal::CaptureStderr();
    const int width = platform::TextWidth("100");
    testing::internal::GetCapturedStderr();
    // DejaVu Sans Mono advances 0.602 of its size.
    EXPECT_NEAR(width, 3 * 77, 3);
    platform::DrawTextFormatted(0, 100, platform::PackColor(255, 0, 0), "%d", 100);
    Capture();
    const video_test::Box box = BoundingBox();
    ASSERT_FALSE(box.Empty());
    EXPECT_LE(box.right, width + 8);  // the last stroke, thickened a little
    EXPECT_GE(box.right, width - 20);
}

}  // namespace
