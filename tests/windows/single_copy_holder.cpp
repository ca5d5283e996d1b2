// Takes the single-copy lock of the name it is given and holds it until it is ended.
#include <windows.h>

#include <cstdio>

#include "platform/sdl/system.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: single_copy_holder NAME\n");
        return 2;
    }
    platform::detail::SingleCopyLock lock;
    if (!lock.Acquire(argv[1])) {
        return 1;
    }
    Sleep(INFINITE);
    return 0;
}
