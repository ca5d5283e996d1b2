#include "platform/data_folder.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>

#include "platform/sdl/data_folder_search.h"

namespace platform {

namespace detail {

namespace {

namespace fs = std::filesystem;

// Without a trailing separator, so that the same folder always compares equal.
fs::path Tidy(const fs::path& folder) {
    fs::path tidy = folder.lexically_normal();
    if (!tidy.has_filename() && tidy.has_relative_path()) {
        tidy = tidy.parent_path();
    }
    return tidy;
}

bool IsFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// SDL hands out UTF-8; a plain std::string would be read in the ANSI code page on Windows.
fs::path FromUtf8(const char* text) {
    std::u8string utf8;
    for (const char* c = text; *c != '\0'; ++c) {
        utf8.push_back(static_cast<char8_t>(*c));
    }
    return fs::path(utf8);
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
        if (!tidy.empty() && std::find(folders.begin(), folders.end(), tidy) == folders.end()) {
            folders.push_back(tidy);
        }
    };
    if (!exeDir.empty()) {
        const fs::path exe = Tidy(exeDir);
        add(exe / ".." / "share" / "games" / "marumichi");
        add(exe);
    }
    // Last: anyone may write where the game happens to be started from (/tmp, say).
    add(workingDir);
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

bool EnterDataFolderFrom(const fs::path& workingDir, const fs::path& exeDir) {
    std::error_code error;
    const auto folders = DataFolderCandidates(workingDir, exeDir);
    const fs::path found = FirstDataFolder(folders);
    if (!found.empty()) {
        const auto besideGame = DataFolderCandidates({}, exeDir);
        if (std::find(besideGame.begin(), besideGame.end(), found) == besideGame.end()) {
            std::fprintf(stderr,
                         "Marumichi: no img/ and snd/ beside the game; using the working "
                         "folder's, in %s\n",
                         ToUtf8(found).c_str());
        }
        fs::current_path(found, error);
        if (!error) {
            return true;
        }
        std::fprintf(stderr, "Marumichi: cannot enter %s\n", ToUtf8(found).c_str());
        return false;
    }
    std::string tried;
    for (const auto& folder : folders) {
        tried += (tried.empty() ? "" : ", ") + ToUtf8(folder);
    }
    std::fprintf(stderr, "Marumichi: no folder with img/ and snd/ found; looked in %s\n",
                 tried.c_str());
    return false;
}

}  // namespace detail

bool EnterDataFolder() {
    std::error_code error;
    const std::filesystem::path workingDir = std::filesystem::current_path(error);
    std::filesystem::path exeDir;
    if (char* base = SDL_GetBasePath()) {
        exeDir = detail::FromUtf8(base);
        SDL_free(base);
    }
    return detail::EnterDataFolderFrom(workingDir, exeDir);
}

}  // namespace platform
