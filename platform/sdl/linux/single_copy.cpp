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
    if (Held()) {
        return true;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::size_t length = std::strlen(name);
    if (length + 1 > sizeof(address.sun_path)) {
        return false;
    }
    // sun_path[0] stays '\0': the abstract namespace, nothing on disk.
    std::memcpy(address.sun_path + 1, name, length);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    auto size = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), size) != 0) {
        close(fd);
        return false;
    }
    handle_ = fd;
    return true;
}

namespace {

// [protocol/]host:number.screen as X reads it, in one spelling per display: every screen of one
// display is one session, the host "unix" or none (or the protocol "unix") is the local socket,
// and ":091" is ":91".
std::string XSession(std::string_view display) {
    const std::size_t colon = display.rfind(':');
    if (colon == std::string_view::npos) {
        return std::string(display);
    }
    std::string_view host = display.substr(0, colon);
    std::string_view number = display.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    if (host.starts_with("unix/")) {
        host = {};
    } else if (const std::size_t slash = host.find('/'); slash != std::string_view::npos) {
        host.remove_prefix(slash + 1);
    }
    if (host == "unix") {
        host = {};
    }
    while (number.size() > 1 && number.front() == '0') {
        number.remove_prefix(1);
    }
    return std::string(host) + ":" + std::string(number);
}

}  // namespace

std::string SingleCopyNameFor(unsigned userId, const char* display, const char* waylandDisplay) {
    std::string name = "marumichi-" + std::to_string(userId);
    if (display != nullptr && display[0] != '\0') {
        name += "-x";
        name += XSession(display);
    } else if (waylandDisplay != nullptr && waylandDisplay[0] != '\0') {
        name += "-w";
        name += waylandDisplay;
    }
    // The socket address holds 107 bytes after its leading zero.
    constexpr std::size_t kLongest = 100;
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
