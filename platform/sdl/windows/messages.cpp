#include <SDL.h>
#include <windows.h>

#include <cstdio>
#include <string>

#include "platform/sdl/system.h"

namespace platform::detail {

// A GUI program's standard error goes nowhere a player sees; a debugger or DebugView shows this.
void ReportToSystem(const char* line) {
    // Plain ASCII through the narrow call, which every debugger reads (wine's log shows only it);
    // anything else wide, so that a Japanese folder name survives.
    bool ascii = true;
    for (const char* c = line; *c != '\0'; ++c) {
        ascii = ascii && static_cast<unsigned char>(*c) < 0x80;
    }
    if (ascii) {
        char narrow[4200];
        std::snprintf(narrow, sizeof narrow, "%s\n", line);
        OutputDebugStringA(narrow);
        return;
    }
    const int length = MultiByteToWideChar(CP_UTF8, 0, line, -1, nullptr, 0);
    if (length <= 0) {
        return;
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, line, -1, wide.data(), length);
    wide.back() = L'\n';
    OutputDebugStringW(wide.c_str());
}

// A second double-click shows the game already running rather than a box.
void ShowOtherCopy() {
    HWND window = FindWindowW(L"SDL_app", L"Marumichi");
    if (window == nullptr) {
        return;
    }
    if (IsIconic(window)) {
        ShowWindow(window, SW_RESTORE);
    }
    SetForegroundWindow(window);
}

// SDL's box is the system's own there.
bool ShowErrorDialog(const char* sentence, std::string& reason) {
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Marumichi", sentence, nullptr) == 0) {
        return true;
    }
    reason = SDL_GetError();
    return false;
}

}  // namespace platform::detail
