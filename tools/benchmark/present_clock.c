/* Preloaded into the game by the window benchmarks: writes a line per present to the file named
 * by MARUMICHI_PRESENT_LOG: the wall-clock time once it returns, then, for the presenting thread
 * (the game's frame thread), the CPU time it has used so far and the time it has waited for a
 * CPU while ready to run (0 where the kernel does not say), all in nanoseconds. Between two
 * presents the second is what the game did itself in that frame and the third what it lost to
 * other programs, however busy the machine. The game itself is not changed. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Renderer SDL_Renderer;

static long long Nanoseconds(clockid_t clock) {
    struct timespec now;
    clock_gettime(clock, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

// The second figure of /proc/thread-self/schedstat: time spent waiting on a run queue. Kept
// open: the kernel writes the figures anew at every read from the start.
static long long WaitedForCpu(void) {
    static int stat = -2;
    if (stat == -2) {
        stat = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    }
    char figures[128];
    const ssize_t length = stat >= 0 ? pread(stat, figures, sizeof figures - 1, 0) : -1;
    long long running = 0, waiting = 0;
    if (length <= 0) {
        return 0;
    }
    figures[length] = '\0';
    return sscanf(figures, "%lld %lld", &running, &waiting) == 2 ? waiting : 0;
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
        const long long now = Nanoseconds(CLOCK_REALTIME);
        const long long worked = Nanoseconds(CLOCK_THREAD_CPUTIME_ID);
        fprintf(log, "%lld %lld %lld\n", now, worked, WaitedForCpu());
        fflush(log);
    }
}
