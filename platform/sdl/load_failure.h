// The one line a player sees when a picture or sound cannot be used: which file and why. Each
// path fails once per run, since failures are remembered like successes.
#pragma once

#include <string>

#include "platform/report.h"

namespace platform::detail {

inline void ReportLoadFailure(const char* kind, const char* path, const std::string& reason) {
    Report("cannot load %s %s: %s", kind, path, reason.c_str());
}

// "missing", "a folder, not a file" or "empty" when the path cannot hold a file's bytes at all;
// "" when it names a non-empty file.
std::string FileProblem(const char* path);

}  // namespace platform::detail
