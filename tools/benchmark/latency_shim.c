/* Preloaded into the game by latency.sh: at every present, a fingerprint of the band of the
 * window where the title's difficulty cursor moves, and the monotonic time at which the present
 * returned, one "NANOSECONDS FINGERPRINT" line each, to the file named by MARUMICHI_PRESENT_LOG.
 * The game itself is not changed. */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

enum { kBandTop = 500, kBandHeight = 40, kBandWidth = 480 };

void SDL_RenderPresent(SDL_Renderer* renderer) {
    static void (*real)(SDL_Renderer*) = NULL;
    static FILE* log = NULL;
    static uint32_t band[kBandWidth * kBandHeight];
    if (real == NULL) {
        real = (void (*)(SDL_Renderer*))dlsym(RTLD_NEXT, "SDL_RenderPresent");
        const char* path = getenv("MARUMICHI_PRESENT_LOG");
        log = path != NULL ? fopen(path, "w") : NULL;
    }
    /* Read before the present: afterwards the back buffer's contents are undefined. */
    const SDL_Rect rect = {0, kBandTop, kBandWidth, kBandHeight};
    uint64_t fingerprint = 0;
    if (SDL_RenderReadPixels(renderer, &rect, SDL_PIXELFORMAT_ARGB8888, band, kBandWidth * 4) ==
        0) {
        fingerprint = 14695981039346656037ull;
        for (int i = 0; i < kBandWidth * kBandHeight; ++i) {
            fingerprint = (fingerprint ^ (band[i] & 0xFFFFFFu)) * 1099511628211ull;
        }
    }
    real(renderer);
    if (log != NULL) {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        fprintf(log, "%lld %016llx\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec,
                (unsigned long long)fingerprint);
        fflush(log);
    }
}
