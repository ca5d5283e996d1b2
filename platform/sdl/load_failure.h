// The one line a player sees when a picture or sound cannot be used: which file and why. Each
// path fails once per run, since failures are remembered like successes.
#pragma once

#include <cstdio>
#include <string>

namespace platform::detail {

inline void ReportLoadFailure(const char* kind, const char* path, const std::string& reason) {
    std::fprintf(stderr, "Marumichi: cannot load %s %s: %s\n", kind, path, reason.c_str());
}

}  // namespace platform::detail
