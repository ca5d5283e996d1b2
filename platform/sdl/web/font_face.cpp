// The face packed with the page's files, so text looks the same in every browser.
#include <cstdio>
#include <string>

#include "platform/sdl/system.h"

namespace platform::detail {

namespace {
// IPAGothic cut down to the game's characters, as the page packs it; the original, which a page
// built to pack it has instead; and Debian's copy of the original, for the replay tool built for
// node, which reads the machine's own files.
const std::string kFaceFiles[] = {std::string("/") + kCutFaceFile, "/ipag.ttf",
                                  "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"};
}  // namespace

// The packed face has every character the game draws.
FontFace FindFontFace(const std::vector<std::uint32_t>& /*characters*/) {
    FontFace face;
    for (const std::string& path : kFaceFiles) {
        if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
            std::fclose(file);
            face.path = path;
            // IPAGothic has no bold face of its own.
            face.syntheticBold = true;
            return face;
        }
    }
    face.note = std::string("no text: ") + kFaceFiles[0] + " is not in the page's files";
    return face;
}

}  // namespace platform::detail
