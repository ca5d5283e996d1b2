// Linux's lock is an abstract-namespace socket name, which nothing on disk holds and the kernel
// frees when its holder ends, crash or not. Its name, from its parts, for the tests.
#pragma once

#include <string>

namespace platform::detail {

// A user id and the DISPLAY and WAYLAND_DISPLAY values (null when unset). Screens of one X
// display share a name.
std::string SingleCopyNameFor(unsigned userId, const char* display, const char* waylandDisplay);

}  // namespace platform::detail
