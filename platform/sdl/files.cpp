// The game's files: decoded ahead of their loads (ahead/), and, in a page, there once they have
// arrived (system.h).
#include "platform/files.h"

#include <string>
#include <vector>

#include "platform/sdl/ahead/decode_ahead.h"
#include "platform/sdl/system.h"

namespace platform {

void PrepareFiles(const char* const* paths, int count) {
    std::vector<std::string> list;
    for (int i = 0; paths != nullptr && i < count; ++i) {
        if (paths[i] != nullptr) {
            list.emplace_back(paths[i]);
        }
    }
    detail::GetDecodeAhead().Start(list, detail::HasThreads());
}

bool FileArrived(const char* path) {
    return path != nullptr && detail::FileArrived(path);
}

void ShowWaitingForFiles(bool waiting) {
    detail::ShowWaitingForFiles(waiting);
}

}  // namespace platform
