// A named mutex: the name exists while any process holds a handle to it, and Windows closes the
// handles of a process that ends, crash or not.
#include <windows.h>

#include "platform/sdl/single_copy.h"

namespace platform::detail {

bool SingleCopyLock::Acquire(const char* name) {
    if (mutex_ != nullptr) {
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
    mutex_ = mutex;
    return true;
}

// Local\ names live in the logon session, so each user signed in has a game of their own.
std::string SingleCopyName() {
    return "Local\\marumichi";
}

void SingleCopyLock::Release() {
    if (mutex_ != nullptr) {
        CloseHandle(mutex_);
        mutex_ = nullptr;
    }
}

}  // namespace platform::detail
