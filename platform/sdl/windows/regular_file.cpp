#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/sdl/system.h"

namespace platform::detail {

std::FILE* OpenRegularFile(const char* path, std::string& reason) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        const int error = errno;
        // The C library's stat refuses a folder named with a trailing separator; this does not.
        const DWORD attributes = GetFileAttributesA(path);
        if (error == ENOENT) {
            reason = "missing";
        } else if (attributes != INVALID_FILE_ATTRIBUTES &&
                   (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            reason = "a folder, not a file";
        } else {
            reason = std::strerror(error);
        }
        return nullptr;
    }
    // A device name (CON, COM1, NUL...) opens in any folder: only a file on a disk is read.
    const int fd = _fileno(file);
    if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd))) != FILE_TYPE_DISK) {
        reason = "not a regular file";
    } else if (_filelengthi64(fd) == 0) {
        reason = "empty";
    } else {
        return file;
    }
    std::fclose(file);
    return nullptr;
}

}  // namespace platform::detail
