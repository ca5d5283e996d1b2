/* Presses Right and Left in turn through XTest at random moments, for latency.sh, while the game
 * shows the difficulty choice; then matches each press with the first present whose fingerprint
 * (latency_shim.c) changed after it and prints the key-to-screen latencies, the frame intervals
 * over the same time and the game's CPU use.
 *
 * latency_keys PRESENT_LOG GAME_PID PRESSES */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

/* Measures how long a key press takes to show on screen, in two phases. First it sends the presses
   and notes the time of each; only afterwards does it read the log of presents and match the two,
   so parsing never disturbs the timing. Both sides use the monotonic clock, which makes their
   times directly comparable. The results are then sorted in place and printed. Exit status 2 means
   wrong arguments or no usable display, 1 that nothing could be measured. */
enum { kMaxPresents = 1 << 16, kMaxPresses = 1000 };

/* Nanoseconds on the clock that latency_shim.c also uses; another clock here would make every
   latency meaningless. */
static long long Now(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

static void SleepNs(long long ns) {
    struct timespec wait = {ns / 1000000000LL, ns % 1000000000LL};
    /* When a signal interrupts it, nanosleep stores the time left in the same struct, so the next
       round sleeps only the rest. ns must not be negative, since the loop runs until a sleep
       succeeds. */
    while (nanosleep(&wait, &wait) != 0) {
    }
}

/* User plus system time of the process, in clock ticks; -1 when it cannot be read. */
static long long CpuTicks(const char* pid) {
    char path[64];
    snprintf(path, sizeof path, "/proc/%s/stat", pid);
    FILE* file = fopen(path, "r");
    if (file == NULL) {
        return -1;
    }
    char line[1024];
    long long ticks = -1;
    if (fgets(line, sizeof line, file) != NULL) {
        /* The fields after the command name, which may hold spaces, start after its ')'. */
        const char* p = strrchr(line, ')');
        unsigned long long utime = 0, stime = 0;
        /* p + 2 skips the bracket and the space after it. The eleven starred fields are read but
           not stored or counted, so a full match returns 2. */
        if (p != NULL && sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu",
                                &utime, &stime) == 2) {
            ticks = (long long)(utime + stime);
        }
    }
    fclose(file);
    return ticks;
}

static int CompareDoubles(const void* a, const void* b) {
    double x = *(const double*)a, y = *(const double*)b;
    /* Gives 1, 0 or -1. A plain difference cut to int would call 1.2 and 1.6 equal. */
    return (x > y) - (x < y);
}

/* The value below which a share q of the sorted values lies (nearest rank). */
static double Rank(const double* sorted, int count, double q) {
    /* Rounds q * count up and turns the rank into an index: for 10 values, q = 0.9 gives rank 9,
       index 8, and q = 0.5 gives the lower of the two middle values. count must be at least 1,
       which main checks before it calls this. */
    int i = (int)(q * count + 0.999999) - 1;
    if (i < 0)
        i = 0;
    if (i >= count)
        i = count - 1;
    return sorted[i];
}

/* Entry i of presentAt and fingerprint describes the same present, in log order. The arrays are
   static because half a megabyte each is much for a stack. */
static long long presentAt[kMaxPresents];
static unsigned long long fingerprint[kMaxPresents];
static long long pressAt[kMaxPresses];
static double latency[kMaxPresses];
static double interval[kMaxPresents];

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: latency_keys PRESENT_LOG GAME_PID PRESSES\n");
        return 2;
    }
    const char* logPath = argv[1];
    const char* pid = argv[2];
    const int presses = atoi(argv[3]);
    /* atoi turns text that is no number into 0, which is refused here too. The upper limit keeps
       pressAt and latency within their bounds. */
    if (presses < 1 || presses > kMaxPresses) {
        fprintf(stderr, "latency_keys: PRESSES must be 1 to %d\n", kMaxPresses);
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    int event, error, major, minor;
    if (display == NULL || !XTestQueryExtension(display, &event, &error, &major, &minor)) {
        fprintf(stderr, "latency_keys: no display with XTest\n");
        return 2;
    }
    /* Even presses go right and odd ones left, so each undoes the move before it and the cursor
       has somewhere to go. */
    const KeyCode keys[2] = {XKeysymToKeycode(display, XK_Right),
                             XKeysymToKeycode(display, XK_Left)};
    srand((unsigned)Now() ^ (unsigned)getpid());

    const long long cpuStart = CpuTicks(pid);
    const long long start = Now();
    for (int i = 0; i < presses; ++i) {
        /* 300 to 600 ms apart: a random phase against the frames, and the last change shown. */
        SleepNs(300000000LL + (long long)(rand() % 300000) * 1000LL);
        /* Taken before the event is sent, so the latency includes its way through the X server. */
        pressAt[i] = Now();
        XTestFakeKeyEvent(display, keys[i % 2], True, CurrentTime);
        /* Sends the buffered request and waits until the server has handled it; otherwise the
           press could sit in the buffer during the sleep. */
        XSync(display, False);
        /* Held 0 to 80 ms: the quickest taps must count too. */
        SleepNs((long long)(rand() % 80000) * 1000LL);
        XTestFakeKeyEvent(display, keys[i % 2], False, CurrentTime);
        XSync(display, False);
    }
    /* Gives the last press time to reach the log: longer than the 250 ms searched below. */
    SleepNs(400000000LL);
    const long long end = Now();
    const long long cpuEnd = CpuTicks(pid);
    XCloseDisplay(display);

    FILE* log = fopen(logPath, "r");
    if (log == NULL) {
        fprintf(stderr, "latency_keys: no present log at %s\n", logPath);
        return 1;
    }
    int presents = 0;
    /* The limit is tested first so that no entry is written past the arrays. Reading also stops at
       the end of the log or at a line without both values. */
    while (presents < kMaxPresents &&
           fscanf(log, "%lld %llx", &presentAt[presents], &fingerprint[presents]) == 2) {
        ++presents;
    }
    fclose(log);

    int measured = 0, missed = 0;
    for (int i = 0; i < presses; ++i) {
        int first = 0;
        /* Finds the first present strictly after the press. The one before it shows the picture as
           it was, so a press with no present on either side cannot be judged and counts as missed. */
        while (first < presents && presentAt[first] <= pressAt[i])
            ++first;
        if (first == 0 || first == presents) {
            ++missed;
            continue;
        }
        const unsigned long long before = fingerprint[first - 1];
        int changed = first;
        /* Skips presents that still show the old picture. With the same fingerprint at 11 ms and a
           new one at 28 ms, the latency is 28 ms. An unchanged present 250 ms or more after the
           press ends the search, and the test below then counts the press as missed. */
        while (changed < presents && fingerprint[changed] == before &&
               presentAt[changed] - pressAt[i] < 250000000LL) {
            ++changed;
        }
        if (changed == presents || fingerprint[changed] == before) {
            ++missed;
            continue;
        }
        latency[measured++] = (double)(presentAt[changed] - pressAt[i]) / 1e6;
    }
    int intervals = 0;
    long long firstIn = 0, lastIn = 0;
    for (int i = 1; i < presents; ++i) {
        /* Only intervals that lie wholly within the pressing phase count, so the game's start and
           end stay out. firstIn and lastIn bound them for the frame rate: 60 intervals over one
           second give 60 frames/s. */
        if (presentAt[i - 1] >= start && presentAt[i] <= end) {
            if (intervals == 0)
                firstIn = presentAt[i - 1];
            lastIn = presentAt[i];
            interval[intervals++] = (double)(presentAt[i] - presentAt[i - 1]) / 1e6;
        }
    }
    /* The ranks, the mean and the frame rate below all need at least one value. */
    if (measured == 0 || intervals == 0) {
        fprintf(stderr, "latency_keys: no press reached the screen (%d presents logged)\n",
                presents);
        return 1;
    }
    /* From here on the first value is the smallest and the last the largest, and the index no
       longer tells which press or frame a value came from. */
    qsort(latency, (size_t)measured, sizeof latency[0], CompareDoubles);
    qsort(interval, (size_t)intervals, sizeof interval[0], CompareDoubles);
    double sum = 0;
    for (int i = 0; i < measured; ++i)
        sum += latency[i];
    int over = 0;
    for (int i = 0; i < intervals; ++i)
        over += interval[i] > 25.0;
    const long tick = sysconf(_SC_CLK_TCK);

    printf("key to screen (%d presses, %d not seen)\n", measured, missed);
    printf("  min %6.1f  median %6.1f  p90 %6.1f  max %6.1f  mean %6.1f ms\n", latency[0],
           Rank(latency, measured, 0.5), Rank(latency, measured, 0.9), latency[measured - 1],
           sum / measured);
    printf("frame intervals (%d over the same time)\n", intervals);
    printf("  frames/s %6.2f  median %5.2f  p99 %5.2f  max %5.2f ms  over 25 ms %d\n",
           intervals / ((double)(lastIn - firstIn) / 1e9), Rank(interval, intervals, 0.5),
           Rank(interval, intervals, 0.99), interval[intervals - 1], over);
    /* Left out when either reading failed. Ticks over ticks per second give CPU seconds, divided
       by the elapsed time: 50 ticks at 100 per second over 2 s are 25 %. Several busy threads can
       bring it above 100. */
    if (cpuStart >= 0 && cpuEnd >= 0 && tick > 0) {
        printf("game CPU %5.1f %% of one core\n",
               100.0 * (double)(cpuEnd - cpuStart) / (double)tick / ((double)(end - start) / 1e9));
    }
    return 0;
}
