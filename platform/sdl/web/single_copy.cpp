// A page has no lock to share: two tabs are two separate games, each with its own memory.
#include "platform/sdl/system.h"

namespace platform::detail {

bool SingleCopyLock::Acquire(const char* /*name*/) {
    handle_ = 0;
    return true;
}

void SingleCopyLock::Release() {
    handle_ = kNone;
}

std::string SingleCopyName() {
    return "marumichi";
}

void ShowOtherCopy() {}

}  // namespace platform::detail
