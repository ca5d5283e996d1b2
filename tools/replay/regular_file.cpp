#include "tools/replay/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace replay {

namespace {

namespace fs = std::filesystem;

constexpr const char* kNotRegular = "not a regular file";

fs::path Normal(const std::string& path) {
    std::error_code error;
    fs::path absolute = fs::absolute(path, error);
    if (error) {
        absolute = path;
    }
    fs::path normal = fs::weakly_canonical(absolute, error);
    if (error) {
        normal = absolute.lexically_normal();
    }
    return normal;
}

#ifdef _WIN32
// Windows has no FIFOs in its file system: a look before the open is enough.
std::FILE* Open(const std::string& path, const char* mode, std::string& error, bool& notRegular) {
    notRegular = IsThereButNotRegular(path);
    if (notRegular) {
        error = kNotRegular;
        return nullptr;
    }
    std::FILE* file = std::fopen(path.c_str(), mode);
    if (file == nullptr) {
        error = std::strerror(errno);
    }
    return file;
}
#else
// Opened without blocking, then looked at: what is opened is what is checked.
std::FILE* Open(const std::string& path, const char* mode, std::string& error, bool& notRegular) {
    const bool write = mode[0] == 'w';
    const int flags = (write ? O_WRONLY | O_CREAT : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    notRegular = false;
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        // A FIFO without a reader refuses a non-blocking open for writing.
        notRegular = errno == ENXIO || errno == EISDIR;
        error = notRegular ? kNotRegular : std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        notRegular = true;
        error = kNotRegular;
        ::close(fd);
        return nullptr;
    }
    if ((write && ftruncate(fd, 0) != 0) || fcntl(fd, F_SETFL, 0) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, mode);
    if (file == nullptr) {
        error = std::strerror(errno);
        ::close(fd);
    }
    return file;
}
#endif

}  // namespace

std::FILE* OpenRegularForReading(const std::string& path, std::string& error) {
    bool notRegular = false;
    return Open(path, "rb", error, notRegular);
}

std::FILE* OpenRegularForWriting(const std::string& path, std::string& error, bool& notRegular) {
    return Open(path, "wb", error, notRegular);
}

bool IsThereButNotRegular(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return fs::exists(status) && !fs::is_regular_file(status);
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    if (fs::exists(a, error) && fs::exists(b, error)) {
        return fs::equivalent(a, b, error) && !error;
    }
#ifdef _WIN32
    // Names that differ only in case are one file there.
    std::wstring x = Normal(a).wstring(), y = Normal(b).wstring();
    for (std::wstring* s : {&x, &y}) {
        for (wchar_t& c : *s) {
            c = (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
        }
    }
    return x == y;
#else
    return Normal(a) == Normal(b);
#endif
}

}  // namespace replay
