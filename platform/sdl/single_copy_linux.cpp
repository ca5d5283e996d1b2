/*
 * Holds the name by keeping a socket bound to it: bind fails while another socket has the same
 * name, and closing the descriptor gives it up.
 */
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>

#include "platform/sdl/single_copy.h"

namespace platform::detail {

bool SingleCopyLock::Acquire(const char* name) {
    if (fd_ >= 0) {
        return true;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::size_t length = std::strlen(name);
    // The extra byte is the leading '\0'.
    if (length + 1 > sizeof(address.sun_path)) {
        return false;
    }
    // sun_path[0] stays '\0': the abstract namespace, nothing on disk.
    std::memcpy(address.sun_path + 1, name, length);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    // Abstract names count every byte given, so the length stops at the name's end, leaving out
    // the unused zeros.
    auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
        close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void SingleCopyLock::Release() {
    if (fd_ >= 0) {
        close(fd_);
        fd_ = -1;
    }
}

}  // namespace platform::detail
