#include "platform/sdl/system.h"

namespace platform::detail {

// The page's files are packed at the root of its file system, which is also where it starts.
std::filesystem::path ExecutableFolder() {
    return "/";
}

}  // namespace platform::detail
