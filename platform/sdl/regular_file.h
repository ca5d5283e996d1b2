// Opening a picture or sound for reading: only a regular file, and never waiting on anything
// else, since a pipe or device put in a file's place could block the opening thread for good.
#pragma once

#include <cstdio>
#include <string>

namespace platform::detail {

// The file opened for binary reading, or null with the reason: "missing", "a folder, not a
// file", "not a regular file", "empty", or the system's own word.
std::FILE* OpenRegularFile(const char* path, std::string& reason);

}  // namespace platform::detail
