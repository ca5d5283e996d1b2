// The face the Windows zip and the page ship, IPAGothic cut down to the characters the game
// draws (tools/font), is chosen as the original is and draws every text the game can draw to
// the same pixels, through the game's own text drawing.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/drawn_text.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/font_folders.h"
#include "platform/sdl/system.h"
#include "platform/sdl/utf8.h"
#include "platform/text.h"
#include "tests/platform/font_machine.h"
#include "tests/platform/video_fixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kOriginal = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";
const fs::path kCut = MARUMICHI_CUT_FACE;

std::vector<std::uint32_t> AllDrawn() {
    std::vector<std::uint32_t> all;
    for (const drawn_text::Characters& text : drawn_text::kAll) {
        const char* cursor = text.characters;
        std::uint32_t c = 0;
        while (platform::detail::NextCodePoint(&cursor, &c)) {
            all.push_back(c);
        }
    }
    return all;
}

struct Text {
    int size;
    std::string text;
};

// Each character alone and all together at each size they are prepared at, and the scenes'
// read-outs and result time at the ends of their ranges.
std::vector<Text> EveryText() {
    std::vector<Text> texts;
    for (const drawn_text::Characters& prepared : drawn_text::kAll) {
        texts.push_back({prepared.size, prepared.characters});
        const char* cursor = prepared.characters;
        const char* start = cursor;
        std::uint32_t c = 0;
        while (platform::detail::NextCodePoint(&cursor, &c)) {
            texts.push_back({prepared.size, std::string(start, cursor)});
            start = cursor;
        }
    }
    char buffer[64];
    for (long long value : {LLONG_MAX, LLONG_MIN, 0LL, 12500LL, -42LL}) {
        std::snprintf(buffer, sizeof buffer, "進んだ距離%lld", value);
        texts.push_back({24, buffer});
        std::snprintf(buffer, sizeof buffer, "経過時間%lld", value);
        texts.push_back({24, buffer});
    }
    for (int seconds : {INT_MIN, INT_MAX, -35791394, -1, 0, 7, 86}) {
        std::snprintf(buffer, sizeof buffer, "%d", seconds);
        texts.push_back({128, buffer});
    }
    return texts;
}

class CutFace : public video_test::VideoTest {
protected:
    void TearDown() override {
        VideoTest::TearDown();
        platform::detail::ForgetTextFace();
    }

    struct Drawn {
        int width = 0;
        std::vector<std::uint32_t> left;   // drawn from the left edge
        std::vector<std::uint32_t> right;  // ending at the right edge, for what passes it
    };

    // Every text drawn with face as the only font fontconfig knows, after the start-up the
    // game makes: its characters prepared, then drawn where they fit and where they end.
    std::vector<Drawn> DrawWith(const fs::path& face, const std::vector<Text>& texts) {
        platform::StopPlatform();
        platform::detail::ForgetTextFace();
        font_test::FontMachine machine(face.stem().string());
        machine.Add(face);
        machine.Use();
        test_support::StartHeadless(platform::HeadlessVideo::kSoft, false);
        for (const drawn_text::Characters& prepared : drawn_text::kAll) {
            platform::PrepareText(prepared.size, prepared.characters);
        }
        std::vector<Drawn> drawn;
        for (const Text& t : texts) {
            Drawn d;
            platform::SetTextSize(t.size);
            d.width = platform::TextWidth(t.text.c_str());
            for (int x : {2, video_test::kWidth - 2 - d.width}) {
                platform::ClearBackBuffer();
                platform::DrawTextFormatted(x, 40, platform::PackColor(255, 255, 255), "%s",
                                            t.text.c_str());
                Capture();
                (x == 2 ? d.left : d.right) = Frame();
            }
            drawn.push_back(std::move(d));
        }
        return drawn;
    }
};

TEST_F(CutFace, IsChosenAsTheOriginalIs) {
    font_test::FontMachine machine("cut-lookup");
    machine.Add(kCut);
    machine.Use();
    const platform::detail::FontFace found = platform::detail::FindFontFace(AllDrawn());
    EXPECT_EQ(fs::path(found.path).filename(), kCut.filename());
    EXPECT_TRUE(found.syntheticBold);
    EXPECT_EQ(found.note, "");
    // Where there is no fontconfig: the face beside the game.
    const platform::detail::FontFace shipped =
        platform::detail::FindFontFaceInFolders(kCut, fs::path(), AllDrawn());
    EXPECT_EQ(shipped.path, kCut.string());
    EXPECT_TRUE(shipped.syntheticBold);
    EXPECT_EQ(shipped.note, "");
}

// As the IPA Font License Agreement asks of a derived face: a name of its own, the agreement
// beside it, and where the original comes from.
TEST_F(CutFace, ComesWithItsLicenceAndANameOfItsOwn) {
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* font = TTF_OpenFont(kCut.c_str(), 24);
    ASSERT_NE(font, nullptr);
    const std::string family = TTF_FontFaceFamilyName(font);
    TTF_CloseFont(font);
    TTF_Quit();
    EXPECT_EQ(family, "Marumichi Gothic");
    const auto text = [](const fs::path& path) {
        const std::vector<char> bytes = test_support::ReadBytes(path);
        return std::string(bytes.begin(), bytes.end());
    };
    const std::string agreement = text(kCut.parent_path() / "IPA_Font_License_Agreement_v1.0.txt");
    EXPECT_TRUE(agreement.starts_with("IPAフォントライセンスv1.0\n"));
    EXPECT_NE(agreement.find("\nIPA Font License Agreement v1.0\n"), std::string::npos);
    EXPECT_NE(agreement.find("2.This Agreement shall be construed under the laws of Japan."),
              std::string::npos);
    const std::string note = text(kCut.parent_path() / "marumichi-gothic.txt");
    EXPECT_NE(note.find("Debian's package fonts-ipafont-gothic"), std::string::npos);
    EXPECT_NE(note.find("IPA_Font_License_Agreement_v1.0.txt"), std::string::npos);
    EXPECT_EQ(note.find('@'), std::string::npos);  // every blank filled in
}

TEST_F(CutFace, DrawsEveryTextTheGameDrawsAsTheOriginal) {
    const std::vector<Text> texts = EveryText();
    const std::vector<Drawn> original = DrawWith(kOriginal, texts);
    const std::vector<Drawn> cut = DrawWith(kCut, texts);
    ASSERT_EQ(cut.size(), texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(std::to_string(texts[i].size) + " px: " + texts[i].text);
        EXPECT_GT(original[i].width, 0);
        EXPECT_EQ(cut[i].width, original[i].width);
        for (auto side : {&Drawn::left, &Drawn::right}) {
            const std::vector<std::uint32_t>& want = original[i].*side;
            const std::vector<std::uint32_t>& got = cut[i].*side;
            ASSERT_EQ(got.size(), want.size());
            std::size_t differing = 0;
            std::size_t inked = 0;
            for (std::size_t p = 0; p < want.size(); ++p) {
                differing += got[p] != want[p] ? 1 : 0;
                inked += want[p] != video_test::kBackground ? 1 : 0;
            }
            EXPECT_GT(inked, 0u);
            EXPECT_EQ(differing, 0u);
        }
    }
}

}  // namespace
