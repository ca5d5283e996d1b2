#include "platform/sdl/system.h"

namespace platform::detail {

// Standard error is where Linux keeps a program's lines.
void ReportToSystem(const char* /*line*/) {}

// The second copy's line on standard error says it; raising another program's window is the
// window manager's choice on X11 and Wayland alike.
void ShowOtherCopy() {}

}  // namespace platform::detail
