// The face shipped beside the executable, so text looks the same whatever fonts Windows has.
#include <SDL.h>

#include <cstdio>

#include "platform/sdl/font_face.h"

namespace platform::detail {

namespace {
constexpr char kFaceFile[] = "ipag.ttf";
}  // namespace

FontFace FindFontFace() {
    FontFace face;
    char* folder = SDL_GetBasePath();
    if (folder == nullptr) {
        std::fprintf(stderr, "Marumichi: the game's folder is unknown: %s\n", SDL_GetError());
        return face;
    }
    std::string path = std::string(folder) + kFaceFile;
    SDL_free(folder);
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (file == nullptr) {
        std::fprintf(stderr, "Marumichi: no text face: %s\n", SDL_GetError());
        return face;
    }
    SDL_RWclose(file);
    face.path = path;
    // IPAGothic has no bold face of its own.
    face.syntheticBold = true;
    return face;
}

}  // namespace platform::detail
