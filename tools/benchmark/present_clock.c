/* Preloaded into the game by window.sh: writes the wall-clock time of every present, in
 * nanoseconds, one per line, to the file named by MARUMICHI_PRESENT_LOG. The game itself is not
 * changed. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct SDL_Renderer SDL_Renderer;

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*real)(SDL_Renderer*) = NULL;
    static FILE* log = NULL;
    if (real == NULL) {
        real = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
        const char* path = getenv("MARUMICHI_PRESENT_LOG");
        log = path != NULL ? fopen(path, "w") : NULL;
    }
    real(renderer);
    if (log != NULL) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        fprintf(log, "%lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
        fflush(log);
    }
}
