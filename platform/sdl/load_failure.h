// The one line a player sees when a picture or sound cannot be used: which file and why. Each
// path fails once per run, since failures are remembered like successes.
#pragma once

#include <string>

#include "platform/report.h"

namespace platform::detail {

inline void ReportLoadFailure(const char* kind, const char* path, const std::string& reason) {
    Report("cannot load %s %s: %s", kind, path, reason.c_str());
}

}  // namespace platform::detail
