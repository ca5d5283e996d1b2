// Reads a box another program shows: prints the text of the top-level window captioned CAPTION
// and of every control in it, one per line, then presses its first button. Exits 1 when there is
// no such window. What the player would read, seen from inside wine.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string TextOf(HWND window) {
    wchar_t wide[2048] = {};
    SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(std::size(wide)),
                 reinterpret_cast<LPARAM>(wide));
    char utf8[4096] = {};
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, sizeof utf8, nullptr, nullptr);
    return utf8;
}

BOOL CALLBACK Collect(HWND child, LPARAM into) {
    reinterpret_cast<std::vector<HWND>*>(into)->push_back(child);
    return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: box_reader CAPTION\n");
        return 2;
    }
    const int length = MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, nullptr, 0);
    std::wstring caption(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, argv[1], -1, caption.data(), length);
    // The box is a dialog (class #32770); the game's own window has SDL's class.
    HWND box = FindWindowW(L"#32770", caption.c_str());
    if (box == nullptr) {
        std::fprintf(stderr, "box_reader: no box captioned %s\n", argv[1]);
        return 1;
    }
    std::printf("%s\n", TextOf(box).c_str());
    std::vector<HWND> children;
    EnumChildWindows(box, Collect, reinterpret_cast<LPARAM>(&children));
    HWND button = nullptr;
    for (HWND child : children) {
        std::printf("%s\n", TextOf(child).c_str());
        wchar_t kind[64] = {};
        GetClassNameW(child, kind, static_cast<int>(std::size(kind)));
        if (button == nullptr && lstrcmpiW(kind, L"Button") == 0) {
            button = child;
        }
    }
    std::fflush(stdout);
    if (button != nullptr) {
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(button), BN_CLICKED),
                     reinterpret_cast<LPARAM>(button));
    } else {
        PostMessageW(box, WM_CLOSE, 0, 0);
    }
    return 0;
}
