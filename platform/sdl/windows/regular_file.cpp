#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "platform/sdl/system.h"

namespace platform::detail {

std::FILE* OpenRegularFile(const char* path, std::string& reason) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        const int error = errno;
        struct _stat64 status {};
        if (error == ENOENT) {
            reason = "missing";
        } else if (_stat64(path, &status) == 0 && (status.st_mode & _S_IFDIR) != 0) {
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
