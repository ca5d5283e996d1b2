/*
 * Asks Linux where the running program lies and returns its folder, or an empty path on failure.
 */
#include <system_error>

#include "platform/sdl/system.h"

namespace platform::detail {

std::filesystem::path ExecutableFolder() {
    std::error_code error;
    // The link leads to the program's own file, wherever it was started from; the error_code form
    // reports failure without throwing.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : exe.parent_path();
}

}  // namespace platform::detail
