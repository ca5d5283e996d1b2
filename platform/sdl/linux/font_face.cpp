// The face through fontconfig.
#include <fontconfig/fontconfig.h>

#include "platform/sdl/system.h"

namespace platform::detail {

namespace {

// fontconfig's strings are unsigned bytes; this only changes the pointer's type, so the text must
// outlive its use.
const FcChar8* Text(const char* text) {
    return reinterpret_cast<const FcChar8*>(text);
}

// The caller owns the set and must destroy it. A character given twice counts once.
FcCharSet* CharSetOf(const std::vector<std::uint32_t>& characters) {
    FcCharSet* set = FcCharSetCreate();
    for (std::uint32_t c : characters) {
        FcCharSetAddChar(set, c);
    }
    return set;
}

// A bold monospace Japanese face as fontconfig ranks them, plus whatever it also asks for.
FcPattern* GothicPattern() {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, Text("monospace"));
    FcPatternAddString(pattern, FC_LANG, Text("ja"));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    // The order matters: the configuration's rules edit the pattern first, then the defaults fill
    // what is still unset. Matching and sorting expect both to have been done.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

// True only when the font has every wanted character; a font that lists no characters covers
// nothing.
bool Covers(FcPattern* font, const FcCharSet* wanted) {
    FcCharSet* has = nullptr;
    return FcPatternGetCharSet(font, FC_CHARSET, 0, &has) == FcResultMatch &&
           FcCharSetIsSubset(wanted, has) == FcTrue;
}

// Fills face from a font fontconfig found; false when the font names no file.
bool Take(FcPattern* pattern, FcPattern* font, FontFace& face) {
    // Merges the request with the found font, so what is read below includes the settings the
    // configuration adds for drawing. The merged pattern is owned here and destroyed on both ways
    // out.
    FcPattern* rendered = FcFontRenderPrepare(nullptr, pattern, font);
    FcChar8* file = nullptr;
    if (rendered == nullptr || FcPatternGetString(rendered, FC_FILE, 0, &file) != FcResultMatch ||
        file == nullptr) {
        if (rendered != nullptr) {
            FcPatternDestroy(rendered);
        }
        return false;
    }
    // The text behind file and family belongs to the merged pattern, so both are copied into face
    // before it is destroyed.
    face.path = reinterpret_cast<const char*>(file);
    int index = 0;
    if (FcPatternGetInteger(rendered, FC_INDEX, 0, &index) == FcResultMatch) {
        face.index = index;
    }
    // fontconfig asks for emboldening when the family has no bold face of its own.
    int weight = FC_WEIGHT_REGULAR;
    FcBool embolden = FcFalse;
    FcPatternGetInteger(rendered, FC_WEIGHT, 0, &weight);
    FcPatternGetBool(rendered, FC_EMBOLDEN, 0, &embolden);
    // A font without a stated weight counts as regular and is thickened. Regular and medium lie
    // below demibold and are thickened too; a real bold is not, unless fontconfig asks for it.
    face.syntheticBold = embolden == FcTrue || weight < FC_WEIGHT_DEMIBOLD;
    FcChar8* family = nullptr;
    face.note = FcPatternGetString(rendered, FC_FAMILY, 0, &family) == FcResultMatch
                    ? reinterpret_cast<const char*>(family)
                    : face.path;
    FcPatternDestroy(rendered);
    return true;
}

// The best-ranked font that has every character of wanted.
bool FirstCovering(FcPattern* pattern, const FcCharSet* wanted, FontFace& face) {
    FcResult result = FcResultNoMatch;
    // Trimming is off: it would drop a font whose characters earlier fonts have between them,
    // though it may be the first to have them all by itself.
    FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    bool found = false;
    for (int i = 0; fonts != nullptr && i < fonts->nfont && !found; ++i) {
        // A font that covers the characters but names no file is passed over, and the search goes
        // on.
        found = Covers(fonts->fonts[i], wanted) && Take(pattern, fonts->fonts[i], face);
    }
    if (fonts != nullptr) {
        FcFontSetDestroy(fonts);
    }
    return found;
}

}  // namespace

// Tries three times, each asking for less: the best match with all characters and digits, then any
// font with all characters, then any with the digits. The note says which compromise was made.
FontFace FindFontFace(const std::vector<std::uint32_t>& characters) {
    FontFace face;
    if (FcInit() == FcFalse) {
        face.note = "no font: fontconfig cannot start; no text will be drawn";
        return face;
    }
    FcPattern* pattern = GothicPattern();
    FcCharSet* all = CharSetOf(characters);
    std::vector<std::uint32_t> digitList;
    for (std::uint32_t c = '0'; c <= '9'; ++c) {
        digitList.push_back(c);
    }
    digitList.push_back('-');
    // Eleven characters, the ten digits and the minus sign, are the least a font must have to be
    // of use.
    FcCharSet* digits = CharSetOf(digitList);

    bool gothic = false;
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result); match != nullptr) {
        // fontconfig always matches something: a Japanese gothic has the game's characters.
        gothic = Covers(match, all) && Covers(match, digits) && Take(pattern, match, face);
        FcPatternDestroy(match);
    }
    if (gothic) {
        // Take left the family name in the note; an empty note tells the caller there is nothing
        // to report.
        face.note.clear();
    } else if (FirstCovering(pattern, all, face)) {
        face.note =
            "no fixed-pitch Japanese gothic font (fonts-ipafont-gothic has one); text uses " +
            face.note + ", which has the read-outs' characters";
    } else if (FirstCovering(pattern, digits, face)) {
        face.note = "no font has the Japanese characters of the read-outs; " + face.note +
                    " draws their digits and leaves the rest blank";
    } else {
        face = FontFace{};
        face.note = "no font has even the digits; no text will be drawn";
    }
    // Everything obtained from fontconfig has to be released before FcFini.
    FcCharSetDestroy(digits);
    FcCharSetDestroy(all);
    FcPatternDestroy(pattern);
    // Only the file name is kept: fontconfig's tables are not needed again.
    FcFini();
    return face;
}

}  // namespace platform::detail
