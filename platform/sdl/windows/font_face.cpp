// The face shipped beside the executable, so text looks the same whatever fonts Windows has;
// without it, one of the system's own.
#include <windows.h>

#include <filesystem>

#include "platform/sdl/font_folders.h"
#include "platform/sdl/system.h"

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
    const std::filesystem::path folder = ExecutableFolder();
    return FindFontFaceInFolders(folder.empty() ? folder : folder / kFaceFile, SystemFontFolder(),
                                 characters);
}

}  // namespace platform::detail
