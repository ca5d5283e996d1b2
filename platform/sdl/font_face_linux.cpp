// The face through fontconfig.
#include <fontconfig/fontconfig.h>

#include "platform/sdl/font_face.h"

namespace platform::detail {

// A monospace face with Japanese glyphs, bold when one is installed; any face as a fallback.
FontFace FindFontFace() {
    FontFace face;
    if (FcInit() == FcFalse) {
        return face;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("monospace"));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_BOLD);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) {
        FcFini();
        return face;
    }
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr) {
        face.path = reinterpret_cast<const char*>(file);
        int index = 0;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) {
            face.index = index;
        }
        // fontconfig asks for emboldening when the family has no bold face of its own.
        int weight = FC_WEIGHT_REGULAR;
        FcBool embolden = FcFalse;
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetBool(match, FC_EMBOLDEN, 0, &embolden);
        face.syntheticBold = embolden == FcTrue || weight < FC_WEIGHT_DEMIBOLD;
    }
    FcPatternDestroy(match);
    // Only the file name is kept: fontconfig's tables are not needed again.
    FcFini();
    return face;
}

}  // namespace platform::detail
