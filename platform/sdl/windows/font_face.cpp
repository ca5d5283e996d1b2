// The face shipped beside the executable, so text looks the same whatever fonts Windows has;
// without it, one of the system's own.
#include <windows.h>

#include <filesystem>
#include <system_error>

#include "platform/sdl/font_folders.h"
#include "platform/sdl/system.h"

namespace platform::detail {

namespace {

// IPAGothic cut down to the game's characters, as the zip ships it, or the original a player
// put in its place (its licence asks that the original can replace a cut face).
constexpr const char* kFaceFiles[] = {kCutFaceFile, "ipag.ttf"};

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
    const std::filesystem::path folder = ExecutableFolder();
    std::filesystem::path shipped = folder.empty() ? folder : folder / kFaceFiles[0];
    for (const char* name : kFaceFiles) {
        std::error_code error;
        if (!folder.empty() && std::filesystem::exists(folder / name, error)) {
            shipped = folder / name;
            break;
        }
    }
    return FindFontFaceInFolders(shipped, SystemFontFolder(), characters);
}

}  // namespace platform::detail
