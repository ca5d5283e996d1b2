// The face shipped beside the executable, so text looks the same whatever fonts Windows has.
#include <SDL.h>

#include "platform/sdl/system.h"

namespace platform::detail {

namespace {
constexpr char kFaceFile[] = "ipag.ttf";
}  // namespace

// The shipped face has every character the game draws.
FontFace FindFontFace(const std::vector<std::uint32_t>& /*characters*/) {
    FontFace face;
    char* folder = SDL_GetBasePath();
    if (folder == nullptr) {
        face.note = std::string("no text: the game's folder is unknown (") + SDL_GetError() + ")";
        return face;
    }
    std::string path = std::string(folder) + kFaceFile;
    SDL_free(folder);
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (file == nullptr) {
        face.note = "no text: " + path + " cannot be read";
        return face;
    }
    SDL_RWclose(file);
    face.path = path;
    // IPAGothic has no bold face of its own.
    face.syntheticBold = true;
    return face;
}

}  // namespace platform::detail
