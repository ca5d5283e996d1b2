/*
 * Makes the game's data folder the working directory, so that relative paths to its files resolve
 * there. The candidates are built from the working directory and the executable's folder, and the
 * first with both img and snd is entered. When none fits or entering fails, the reason goes to
 * standard error and the result is false.
 */
#include "platform/data_folder.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>

#include "platform/sdl/data_folder_search.h"
#include "platform/sdl/system.h"

namespace platform {

namespace detail {

namespace {

namespace fs = std::filesystem;

// Without a trailing separator, so that the same folder always compares equal.
fs::path Tidy(const fs::path& folder) {
    fs::path tidy = folder.lexically_normal();
    // "games/" has an empty file name, so its parent, "games", is taken; a bare root such as "/"
    // stays as it is.
    if (!tidy.has_filename() && tidy.has_relative_path()) {
        tidy = tidy.parent_path();
    }
    return tidy;
}

bool IsFolder(const fs::path& path) {
    // With an error code, a missing or unreadable path gives false instead of throwing.
    std::error_code error;
    return fs::is_directory(path, error);
}

std::string ToUtf8(const fs::path& path) {
    const std::u8string utf8 = path.u8string();
    return std::string(utf8.begin(), utf8.end());
}

}  // namespace

std::vector<fs::path> DataFolderCandidates(const fs::path& workingDir, const fs::path& exeDir) {
    std::vector<fs::path> folders;
    auto add = [&folders](const fs::path& folder) {
        const fs::path tidy = Tidy(folder);
        // A working directory that could not be read arrives empty and is dropped here. Started
        // from its own folder, the game lists that folder once, in first place.
        if (!tidy.empty() && std::find(folders.begin(), folders.end(), tidy) == folders.end()) {
            folders.push_back(tidy);
        }
    };
    add(workingDir);
    if (!exeDir.empty()) {
        const fs::path exe = Tidy(exeDir);
        // For "/opt/m/bin" this gives "/opt/m/share/games/marumichi", worked out on the text
        // alone, without following links.
        add(exe / ".." / "share" / "games" / "marumichi");
        add(exe);
    }
    return folders;
}

fs::path FirstDataFolder(const std::vector<fs::path>& folders) {
    for (const fs::path& folder : folders) {
        if (IsFolder(folder / "img") && IsFolder(folder / "snd")) {
            return folder;
        }
    }
    return {};
}

}  // namespace detail

bool EnterDataFolder() {
    std::error_code error;
    const std::filesystem::path workingDir = std::filesystem::current_path(error);
    const std::filesystem::path exeDir = detail::ExecutableFolder();
    const auto folders = detail::DataFolderCandidates(workingDir, exeDir);
    const std::filesystem::path found = detail::FirstDataFolder(folders);
    if (!found.empty()) {
        // Success clears error, so an earlier failure to read the working directory does not count
        // below.
        std::filesystem::current_path(found, error);
        if (!error) {
            return true;
        }
        std::fprintf(stderr, "Marumichi: cannot enter %s\n", detail::ToUtf8(found).c_str());
        return false;
    }
    std::string tried;
    for (const auto& folder : folders) {
        tried += (tried.empty() ? "" : ", ") + detail::ToUtf8(folder);
    }
    std::fprintf(stderr, "Marumichi: no folder with img/ and snd/ found; looked in %s\n",
                 tried.c_str());
    return false;
}

}  // namespace platform
