/*
 * Finds a plain reason why a path cannot be read as a file, before anyone opens it.
 */
#include "platform/sdl/load_failure.h"

#include <filesystem>

namespace platform::detail {

std::string FileProblem(const char* path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // Tested before ec, which may be set for a missing file too.
    if (status.type() == fs::file_type::not_found) {
        return "missing";
    }
    if (ec) {
        return ec.message();
    }
    if (status.type() == fs::file_type::directory) {
        return "a folder, not a file";
    }
    // Only a regular file is asked for its size.
    if (status.type() == fs::file_type::regular && fs::file_size(path, ec) == 0 && !ec) {
        return "empty";
    }
    return "";
}

}  // namespace platform::detail
