/*
 * Chooses a font file by opening candidates and testing which characters they provide. The search
 * loosens in steps: the shipped file, the known gothics, then any system font must have all the
 * characters, and after that the digits and a minus are enough. Each trial fills the face only on
 * success and leaves the family name in its note, which the search then clears or builds into a
 * message. The font library is held open around the whole search.
 */
#include "platform/sdl/font_folders.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <system_error>

namespace platform::detail {

namespace {

namespace fs = std::filesystem;

// Fixed-pitch first: the read-outs' digits then keep their places as they change.
constexpr const char* kGothics[] = {"msgothic.ttc", "yugothb.ttc", "yugothm.ttc", "yugothr.ttc",
                                    "meiryob.ttc",  "meiryo.ttc",  "msgothic.ttf"};

// u8string gives char8_t, while SDL_ttf and the notes take plain char; the bytes are copied
// unchanged.
std::string Utf8(const fs::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

std::string Lower(std::string text) {
    for (char& c : text) {
        // The cast matters: bytes of a non-ASCII name can be negative as char, which tolower does
        // not accept.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

bool HasAll(TTF_Font* font, const std::vector<std::uint32_t>& characters) {
    // An empty list of characters is satisfied by any font that opens.
    return std::all_of(characters.begin(), characters.end(),
                       [font](std::uint32_t c) { return TTF_GlyphIsProvided32(font, c) != 0; });
}

// Fills face from the file's first face that has every one of characters.
bool TakeIfItHas(const fs::path& file, const std::vector<std::uint32_t>& characters,
                 FontFace& face) {
    const std::string path = Utf8(file);
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), 16, 0);
    if (font == nullptr) {
        return false;
    }
    // At least one, so the face already open is always tested.
    const long faces = std::max(1L, TTF_FontFaces(font));
    for (long index = 0; index < faces; ++index) {
        // Face 0 is open from above; each later face replaces the one before, so one font is open
        // at a time.
        if (index > 0) {
            TTF_CloseFont(font);
            font = TTF_OpenFontIndex(path.c_str(), 16, index);
            if (font == nullptr) {
                return false;
            }
        }
        if (HasAll(font, characters)) {
            face.path = path;
            face.index = static_cast<int>(index);
            const char* style = TTF_FontFaceStyleName(font);
            // A style of "Regular", or none at all, asks for thickening; "Bold Italic" does not.
            face.syntheticBold =
                style == nullptr || std::string(style).find("Bold") == std::string::npos;
            const char* family = TTF_FontFaceFamilyName(font);
            // Copied before the font is closed, because the name belongs to it.
            face.note = family != nullptr ? family : path;
            TTF_CloseFont(font);
            return true;
        }
    }
    TTF_CloseFont(font);
    return false;
}

// The folder's font files by their names in lower case, in name order.
std::map<std::string, fs::path> FontFiles(const fs::path& folder) {
    std::map<std::string, fs::path> files;
    std::error_code error;
    if (folder.empty()) {
        return files;
    }
    // The error_code forms do not throw: a folder that cannot be read ends the loop, and the files
    // found so far are kept.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = Lower(Utf8(it->path().filename()));
        if (name.ends_with(".ttf") || name.ends_with(".ttc") || name.ends_with(".otf")) {
            // Lower-case keys let "MSGOTHIC.TTC" be found as "msgothic.ttc".
            files.emplace(name, it->path());
        }
    }
    return files;
}

FontFace Find(const fs::path& shipped, const fs::path& systemFonts,
              const std::vector<std::uint32_t>& characters) {
    FontFace face;
    if (!shipped.empty() && TakeIfItHas(shipped, characters, face)) {
        face.note.clear();
        return face;
    }
    const auto files = FontFiles(systemFonts);
    // With the shipped path unknown, the note still needs a file name to call missing.
    const std::string missing = shipped.empty() ? kCutFaceFile : Utf8(shipped.filename());
    const std::string standIn =
        "no fixed-pitch Japanese gothic font beside the game (" + missing + "); text uses ";
    // The list's order decides here, not the folder's: msgothic.ttc is tried before meiryo.ttc.
    for (const char* gothic : kGothics) {
        if (auto found = files.find(gothic);
            found != files.end() && TakeIfItHas(found->second, characters, face)) {
            face.note = standIn + face.note + ", which has the read-outs' characters";
            return face;
        }
    }
    for (const auto& [name, file] : files) {
        if (TakeIfItHas(file, characters, face)) {
            face.note = standIn + face.note + ", which has the read-outs' characters";
            return face;
        }
    }
    std::vector<std::uint32_t> digits;
    for (std::uint32_t c = '0'; c <= '9'; ++c) {
        digits.push_back(c);
    }
    digits.push_back('-');
    // The shipped file failed on the full set but may still have these eleven characters, so it
    // gets a second try before the system's fonts.
    if (!shipped.empty() && TakeIfItHas(shipped, digits, face)) {
        face.note = "no font has the Japanese characters of the read-outs; " + face.note +
                    " draws their digits and leaves the rest blank";
        return face;
    }
    for (const auto& [name, file] : files) {
        if (TakeIfItHas(file, digits, face)) {
            face.note = "no font has the Japanese characters of the read-outs; " + face.note +
                        " draws their digits and leaves the rest blank";
            return face;
        }
    }
    face = FontFace{};
    // The path stays empty, which means that no text is drawn.
    face.note = "no font has even the digits; no text will be drawn";
    return face;
}

}  // namespace

FontFace FindFontFaceInFolders(const fs::path& shipped, const fs::path& systemFonts,
                               const std::vector<std::uint32_t>& characters) {
    // Counted: the text's own start and stop are left as they were.
    if (TTF_Init() != 0) {
        // No TTF_Quit on this way out, since the start it would balance did not succeed.
        FontFace face;
        face.note = std::string("no text: the font library cannot start (") + TTF_GetError() + ")";
        return face;
    }
    FontFace face = Find(shipped, systemFonts, characters);
    // Every font opened by the search is closed by now, and the face holds its own copies of the
    // strings.
    TTF_Quit();
    return face;
}

}  // namespace platform::detail
