// The face where there is no fontconfig: looked for among font files in folders.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/sdl/system.h"

namespace platform::detail {

// The face file shipped beside the game when it has every one of characters; else, from the
// system's font folder, a Japanese gothic (MS Gothic, Yu Gothic, Meiryo) that has them, else any
// face that has them, else one that has the digits. A stand-in is named in the note, in the same
// words as where fontconfig chooses. Either path may be empty (unknown).
FontFace FindFontFaceInFolders(const std::filesystem::path& shipped,
                               const std::filesystem::path& systemFonts,
                               const std::vector<std::uint32_t>& characters);

}  // namespace platform::detail
