/*
 * Asks Windows for the running program's full path and returns its folder, or an empty path on
 * failure.
 */
#include <windows.h>

#include <vector>

#include "platform/sdl/system.h"

namespace platform::detail {

// In UTF-16, as Windows names it: no code page between.
std::filesystem::path ExecutableFolder() {
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            return {};
        }
        // A length that fills the buffer means a cut-off name: the buffer doubles from 260 up to
        // 33,280 characters before giving up.
        if (length < name.size()) {
            return std::filesystem::path(std::wstring(name.data(), length)).parent_path();
        }
        if (name.size() >= 32'768) {
            return {};
        }
        name.resize(name.size() * 2);
    }
}

}  // namespace platform::detail
