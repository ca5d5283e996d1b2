/*
 * Keeps a second copy of the program out by binding a socket to a name that only one process can
 * hold at a time. The name is built from the user and the display, so copies in different sessions
 * do not shut each other out. The socket is never listened on; holding its descriptor open is the
 * whole lock.
 */
#include "platform/sdl/linux/single_copy.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/sdl/system.h"

namespace platform::detail {

bool SingleCopyLock::Acquire(const char* name) {
    // A repeated call keeps the socket already bound; binding the name again would fail against
    // ourselves.
    if (Held()) {
        return true;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::size_t length = std::strlen(name);
    // One byte goes to the leading zero, so a name that does not fit is refused rather than cut.
    if (length + 1 > sizeof(address.sun_path)) {
        return false;
    }
    // sun_path[0] stays '\0': the abstract namespace, nothing on disk.
    std::memcpy(address.sun_path + 1, name, length);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    // An abstract name is counted, not ended by a zero: passing the full structure size would make
    // the padding part of the name.
    auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    // Fails when another process holds the name; other errors give the same false.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
        close(fd);
        return false;
    }
    handle_ = fd;
    return true;
}

std::string SingleCopyNameFor(unsigned userId, const char* display, const char* waylandDisplay) {
    std::string name = "marumichi-" + std::to_string(userId);
    if (display != nullptr && display[0] != '\0') {
        // host:number.screen: every screen of one display is one session.
        std::string_view session = display;
        const std::size_t colon = session.rfind(':');
        // The dot is looked for after the last colon, so dots in a host name stay: "pc.local:0.1"
        // becomes "pc.local:0", and ":0" is left as it is.
        if (const std::size_t dot = session.find('.', colon == std::string_view::npos ? 0 : colon);
            colon != std::string_view::npos && dot != std::string_view::npos) {
            session = session.substr(0, dot);
        }
        name += "-x";
        name += session;
    } else if (waylandDisplay != nullptr && waylandDisplay[0] != '\0') {
        name += "-w";
        name += waylandDisplay;
    }
    // The socket address holds 107 bytes after its leading zero.
    constexpr std::size_t kLongest = 100;
    // Keeps a long display name within what Acquire accepts.
    if (name.size() > kLongest) {
        name.resize(kLongest);
    }
    return name;
}

std::string SingleCopyName() {
    return SingleCopyNameFor(getuid(), std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
}

void SingleCopyLock::Release() {
    if (Held()) {
        close(static_cast<int>(handle_));
        handle_ = kNone;
    }
}

}  // namespace platform::detail
