#include "platform/report.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/sdl/backend.h"
#include "platform/sdl/system.h"

namespace platform {

namespace {

constexpr int kLongest = 4096;
bool failed = false;

// The sentence formatted into sentence, then said as a line. Into fixed buffers: a report from
// inside a frame allocates nothing.
__attribute__((format(printf, 2, 0))) void Say(char (&sentence)[kLongest], const char* format,
                                               va_list arguments) {
    std::vsnprintf(sentence, sizeof sentence, format, arguments);
    char line[kLongest + 16];
    std::snprintf(line, sizeof line, "Marumichi: %s", sentence);
    std::fprintf(stderr, "%s\n", line);
    detail::ReportToSystem(line);
}

// Without a window of its own SDL would still try the display's own box, and a test run would
// wait on it for ever.
bool BoxWanted() {
    if (detail::GetBackend().headless) {
        return false;
    }
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return driver == nullptr ||
           (SDL_strcmp(driver, "dummy") != 0 && SDL_strcmp(driver, "offscreen") != 0);
}

}  // namespace

void Report(const char* format, ...) {
    char sentence[kLongest];
    va_list arguments;
    va_start(arguments, format);
    Say(sentence, format, arguments);
    va_end(arguments);
}

void ReportFatal(const char* format, ...) {
    char sentence[kLongest];
    va_list arguments;
    va_start(arguments, format);
    Say(sentence, format, arguments);
    va_end(arguments);
    failed = true;
    // A box that cannot be shown is said once; it is not tried again.
    static bool boxFailed = false;
    if (BoxWanted() && !boxFailed) {
        std::string reason;
        if (!detail::ShowErrorDialog(sentence, reason)) {
            boxFailed = true;
            Report("no box could show that line: %s", reason.c_str());
        }
    }
}

bool StartFailed() {
    return failed;
}

}  // namespace platform
