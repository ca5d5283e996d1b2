// What every platform test runs with, set inside the program so that it holds however the tests
// are started: no real display or sound device, and the sanitizers' lists of what to ignore.
// One definition each for the whole test program: a second one would not link.
#include <cstdlib>

namespace {

// Before main: the libraries read these when first used.
const bool kEnvironmentSet = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    return true;
}();

}  // namespace

// Races inside libraries the thread sanitizer cannot see into: OpenAL Soft's mixer thread shares
// memory with its API under locks of its own.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libopenal.so.1\nrace:libopenal.so.1\n";
}

extern "C" const char* __tsan_default_options() {
    return "halt_on_error=1";
}
