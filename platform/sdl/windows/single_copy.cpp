// A named mutex: the name exists while any process holds a handle to it, and Windows closes the
// handles of a process that ends, crash or not.
#include <windows.h>

#include "platform/sdl/system.h"

namespace platform::detail {

bool SingleCopyLock::Acquire(const char* name) {
    if (Held()) {
        return true;
    }
    HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
    if (mutex == nullptr) {
        return false;
    }
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return false;
    }
    handle_ = reinterpret_cast<std::intptr_t>(mutex);
    return true;
}

// Local\ names live in the logon session, so each user signed in has a game of their own.
std::string SingleCopyName() {
    return "Local\\marumichi";
}

void SingleCopyLock::Release() {
    if (Held()) {
        CloseHandle(reinterpret_cast<HANDLE>(handle_));
        handle_ = kNone;
    }
}

}  // namespace platform::detail
