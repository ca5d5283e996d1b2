/* Preloaded into the game by the window benchmarks: writes a line per present to the file named
 * by MARUMICHI_PRESENT_LOG, the wall-clock time once it returns and the CPU time the presenting
 * thread (the game's frame thread) has used so far, both in nanoseconds. Between two presents
 * the second is what the game itself did in that frame, whatever else ran on the machine. The
 * game itself is not changed. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct SDL_Renderer SDL_Renderer;

static long long Nanoseconds(clockid_t clock) {
    struct timespec now;
    clock_gettime(clock, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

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
        fprintf(log, "%lld %lld\n", Nanoseconds(CLOCK_REALTIME),
                Nanoseconds(CLOCK_THREAD_CPUTIME_ID));
        fflush(log);
    }
}
