#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <system_error>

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

// Windows has no FIFOs in its file system: a look before the open is enough.
std::FILE* OpenToolFile(const char* path, bool write, std::string& reason, bool& notRegular) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    notRegular = std::filesystem::exists(status) && !std::filesystem::is_regular_file(status);
    if (notRegular) {
        reason = "not a regular file";
        return nullptr;
    }
    std::FILE* file = std::fopen(path, write ? "wb" : "rb");
    if (file == nullptr) {
        reason = std::strerror(errno);
    }
    return file;
}

// Names that differ only in case are one file there.
bool PathsNameOneFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::wstring x = a.wstring(), y = b.wstring();
    for (std::wstring* s : {&x, &y}) {
        for (wchar_t& c : *s) {
            c = (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
        }
    }
    return x == y;
}

}  // namespace platform::detail
