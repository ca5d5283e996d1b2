/*
 * Opens files through the platform layer and answers questions about paths by way of
 * std::filesystem. The path checks use the forms that report errors by code, so an unreadable path
 * gives an answer instead of an exception.
 */
#include "tools/replay/regular_file.h"

#include <filesystem>
#include <system_error>

#include "platform/sdl/system.h"

namespace replay {

namespace {

namespace fs = std::filesystem;

// Relative paths are taken from the current folder. If links cannot be followed, "." and ".." are
// still removed from the text of the path.
fs::path Normal(const std::string& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) {
        absolute = path;
    }
    fs::path normal = fs::weakly_canonical(absolute, error);
    if (error) {
        normal = absolute.lexically_normal();
    }
    return normal;
}

}  // namespace

std::FILE* OpenRegularForReading(const std::string& path, std::string& error) {
    bool notRegular = false;
    return platform::detail::OpenToolFile(path.c_str(), false, error, notRegular);
}

std::FILE* OpenRegularForWriting(const std::string& path, std::string& error, bool& notRegular) {
    return platform::detail::OpenToolFile(path.c_str(), true, error, notRegular);
}

bool IsThereButNotRegular(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // A path whose status cannot be read counts as not there, so it is left to the later open to
    // report.
    return fs::exists(status) && !fs::is_regular_file(status);
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (fs::exists(a, error) && fs::exists(b, error)) {
        // Compares the files themselves, so two hard links to one file match although their paths
        // differ.
        return fs::equivalent(a, b, error) && !error;
    }
    return platform::detail::PathsNameOneFile(Normal(a), Normal(b));
}

}  // namespace replay
