// The text face on machines with fewer fonts: a Japanese gothic when there is one, else a face
// with the game's characters, else one with the digits, each stand-in said on standard error.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl/backend.h"
#include "platform/sdl/system.h"
#include "platform/text.h"
#include "tests/platform/video_fixture.h"

namespace {

namespace fs = std::filesystem;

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

// A fontconfig setup of the test's own: only the fonts linked into one folder, and rules that
// may send "monospace" to a family.
class FontMachine {
public:
    explicit FontMachine(const std::string& name) {
        root_ = fs::temp_directory_path() /
                ("marumichi-fonts-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(root_);
        fs::create_directories(root_ / "fonts");
    }
    ~FontMachine() {
        unsetenv("FONTCONFIG_FILE");
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    void Add(const fs::path& font) { fs::create_symlink(font, root_ / "fonts" / font.filename()); }
    // Writes the configuration and makes fontconfig read it from now on.
    void Use(const std::string& monospaceFamily = "") {
        std::ofstream conf(root_ / "fonts.conf");
        conf << "<?xml version=\"1.0\"?>\n<fontconfig>\n<dir>" << (root_ / "fonts").string()
             << "</dir>\n<cachedir>" << (root_ / "cache").string() << "</cachedir>\n";
        if (!monospaceFamily.empty()) {
            conf << "<match><test name=\"family\"><string>monospace</string></test>"
                 << "<edit name=\"family\" mode=\"prepend\" binding=\"strong\"><string>"
                 << monospaceFamily << "</string></edit></match>\n";
        }
        conf << "</fontconfig>\n";
        conf.close();
        setenv("FONTCONFIG_FILE", (root_ / "fonts.conf").c_str(), 1);
    }

private:
    fs::path root_;
};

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

}  // namespace
