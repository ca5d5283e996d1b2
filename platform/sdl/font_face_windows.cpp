// The face shipped beside the executable, so text looks the same whatever fonts Windows has;
// without it, one of the system's own.
#include <SDL.h>
#include <windows.h>

#include <filesystem>

#include "platform/sdl/font_face.h"
#include "platform/sdl/font_folders.h"

namespace platform::detail {

namespace {

constexpr char kFaceFile[] = "ipag.ttf";

std::filesystem::path SystemFontFolder() {
    wchar_t windows[MAX_PATH];
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return {};
    }
    return std::filesystem::path(windows) / L"Fonts";
}

}  // namespace

FontFace FindFontFace(const std::vector<std::uint32_t>& characters) {
    std::filesystem::path shipped;
    if (char* folder = SDL_GetBasePath()) {
        // SDL's paths are UTF-8.
        std::u8string utf8;
        for (const char* c = folder; *c != '\0'; ++c) {
            utf8.push_back(static_cast<char8_t>(*c));
        }
        SDL_free(folder);
        shipped = std::filesystem::path(utf8) / kFaceFile;
    }
    return FindFontFaceInFolders(shipped, SystemFontFolder(), characters);
}

}  // namespace platform::detail
