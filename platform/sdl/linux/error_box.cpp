// SDL's own box. Windows borrows this file: SDL shows a system box there the same way.
#include <SDL.h>

#include "platform/sdl/system.h"

namespace platform::detail {

// On X11 SDL draws its box with an X core font and otherwise asks zenity; with neither, or
// without a display, there is no box.
bool ShowErrorDialog(const char* sentence, std::string& reason) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Marumichi", sentence, nullptr) == 0) {
        return true;
    }
    reason = SDL_GetError();
    return false;
}

}  // namespace platform::detail
