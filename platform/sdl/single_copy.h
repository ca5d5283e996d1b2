// One running copy of the game per machine, without any file: an abstract-namespace socket
// name can be bound only once and is released by the kernel when its holder ends, crash or not.
#pragma once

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

}  // namespace platform::detail
