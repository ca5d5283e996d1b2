#include <dlfcn.h>

#include <cstdlib>

#include "platform/sdl/system.h"

namespace platform::detail {

namespace {

void* alsa = nullptr;

void Silent(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void QuietSoundLibraries() {
    // OpenAL Soft reads its log level when first used; a level the user chose stays.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // alsa-lib reports to a handler of its own; the mixer loads the library only when it tries
    // the sound card, so load it first and hand it a silent one.
    if (alsa == nullptr) {
        alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    }
    if (alsa != nullptr) {
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
            set(&Silent);
        }
    }
}

void StopQuietingSoundLibraries() {
    if (alsa != nullptr) {
        dlclose(alsa);
        alsa = nullptr;
    }
}

}  // namespace platform::detail
