// One running copy of the game per user and display session. On Linux an abstract-namespace
// socket name, which nothing on disk holds and the kernel frees when its holder ends, crash or
// not.
#pragma once

#include <string>

namespace platform::detail {

class SingleCopyLock {
public:
    SingleCopyLock() = default;
    ~SingleCopyLock() { Release(); }
    SingleCopyLock(const SingleCopyLock&) = delete;
    SingleCopyLock& operator=(const SingleCopyLock&) = delete;

    // False when another holder (in this or another process) has the name.
    bool Acquire(const char* name);
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// The lock's name for the user running the game and the display its window opens on.
std::string SingleCopyName();

// The same, from its parts: a user id and the DISPLAY and WAYLAND_DISPLAY values (null when
// unset). Screens of one X display share a name.
std::string SingleCopyNameFor(unsigned userId, const char* display, const char* waylandDisplay);

}  // namespace platform::detail
