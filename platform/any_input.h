// The rule both backends follow for "any input": keys that stay down as modes rather than
// presses do not count.
#pragma once

#include "platform/input.h"

namespace platform {

constexpr bool CountsAsAnyInput(int scanCode) {
    return scanCode != key::kCapsLock && scanCode != key::kKana && scanCode != key::kKanji;
}

}  // namespace platform
