// The text face where there is no fontconfig (Windows): the face shipped beside the game, else
// one of the system's, each stand-in said in one line as on Linux.
#include "platform/sdl/font_folders.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/test_files.h"

namespace {

namespace fs = std::filesystem;

// The fonts the cases are made of, copied beside the tests by the build.
fs::path Font(const char* name) {
    char* base = SDL_GetBasePath();
    const fs::path folder = base != nullptr ? fs::path(base) : fs::path();
    SDL_free(base);
    return folder / name;
}

std::vector<std::uint32_t> Readouts() {
    std::vector<std::uint32_t> characters = {0x9032, 0x3093, 0x3060, 0x8DDD, 0x96E2,
                                             0x7D4C, 0x904E, 0x6642, 0x9593, '-'};
    for (std::uint32_t c = '0'; c <= '9'; ++c) {
        characters.push_back(c);
    }
    return characters;
}

struct File {
    const char* name;  // in the case's folder
    const char* from;  // a font, or "" for a file that is no font at all
};

struct Case {
    const char* name;
    std::vector<File> beside;  // the game's folder
    std::vector<File> system;  // the system's font folder
    const char* chosen;        // the file chosen, "" for none
    const char* note;
};

TEST(FontFolders, TheShippedFaceElseOneOfTheSystemsWithOneLine) {
    const std::string standIn =
        "no fixed-pitch Japanese gothic font beside the game (ipag.ttf); text uses ";
    const Case cases[] = {
        {"shipped", {{"ipag.ttf", "ipag.ttf"}}, {{"a.ttf", "DejaVuSansMono.ttf"}}, "ipag.ttf", ""},
        {"a system gothic by its name, in any case",
         {},
         {{"a.ttf", "DejaVuSansMono.ttf"}, {"b.ttf", "ipagp.ttf"}, {"MSGothic.ttc", "ipag.ttf"}},
         "MSGothic.ttc",
         "IPAGothic, which has the read-outs' characters"},
        {"a broken shipped face",
         {{"ipag.ttf", ""}},
         {{"meiryo.ttc", "ipag.ttf"}},
         "meiryo.ttc",
         "IPAGothic, which has the read-outs' characters"},
        {"any system face with the characters",
         {},
         {{"a.ttf", "DejaVuSansMono.ttf"}, {"z.ttf", "ipagp.ttf"}},
         "z.ttf",
         "IPAPGothic, which has the read-outs' characters"},
        {"digits only",
         {},
         {{"DejaVuSansMono.ttf", "DejaVuSansMono.ttf"}, {"notes.txt", ""}},
         "DejaVuSansMono.ttf",
         ""},
        {"nothing", {}, {{"broken.ttf", ""}}, "", ""},
    };
    const test_support::ScratchFolder scratch("font-folders");
    const fs::path& root = scratch.Path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scratch.Clear();
        for (const char* folder : {"game", "fonts"}) {
            fs::create_directories(root / folder);
            for (const File& f : std::string(folder) == "game" ? c.beside : c.system) {
                if (*f.from != '\0') {
                    ASSERT_TRUE(fs::copy_file(Font(f.from), root / folder / f.name));
                } else {
                    std::ofstream(root / folder / f.name) << "not a font";
                }
            }
        }
        const platform::detail::FontFace face = platform::detail::FindFontFaceInFolders(
            root / "game" / "ipag.ttf", root / "fonts", Readouts());
        EXPECT_EQ(fs::path(face.path).filename().string(), c.chosen);
        const std::string chosen = c.chosen;
        if (chosen == "ipag.ttf") {
            EXPECT_EQ(face.note, "");
            EXPECT_TRUE(face.syntheticBold);
        } else if (chosen == "DejaVuSansMono.ttf") {
            EXPECT_EQ(face.note,
                      "no font has the Japanese characters of the read-outs; DejaVu Sans Mono "
                      "draws their digits and leaves the rest blank");
        } else if (chosen.empty()) {
            EXPECT_EQ(face.note, "no font has even the digits; no text will be drawn");
        } else {
            EXPECT_EQ(face.note, standIn + c.note);
        }
    }
}

}  // namespace
