// The browser borrows this file: its file system answers open and fstat as Linux does.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/sdl/system.h"

namespace platform::detail {

std::FILE* OpenRegularFile(const char* path, std::string& reason) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = errno == ENOENT ? "missing" : std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0) {
        reason = std::strerror(errno);
    } else if (S_ISDIR(status.st_mode)) {
        reason = "a folder, not a file";
    } else if (!S_ISREG(status.st_mode)) {
        reason = "not a regular file";
    } else if (status.st_size == 0) {
        reason = "empty";
    } else if (std::FILE* file = fdopen(fd, "rb")) {
        return file;
    } else {
        reason = std::strerror(errno);
    }
    close(fd);
    return nullptr;
}

// Opened without blocking, then looked at: what is opened is what is checked.
std::FILE* OpenToolFile(const char* path, bool write, std::string& reason, bool& notRegular) {
    const int flags = (write ? O_WRONLY | O_CREAT : O_RDONLY) | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    notRegular = false;
    const int fd = open(path, flags, 0666);
    if (fd < 0) {
        // A FIFO without a reader refuses a non-blocking open for writing.
        notRegular = errno == ENXIO || errno == EISDIR;
        reason = notRegular ? "not a regular file" : std::strerror(errno);
        return nullptr;
    }
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        notRegular = true;
        reason = "not a regular file";
        close(fd);
        return nullptr;
    }
    if ((write && ftruncate(fd, 0) != 0) || fcntl(fd, F_SETFL, 0) != 0) {
        reason = std::strerror(errno);
        close(fd);
        return nullptr;
    }
    std::FILE* file = fdopen(fd, write ? "wb" : "rb");
    if (file == nullptr) {
        reason = std::strerror(errno);
        close(fd);
    }
    return file;
}

bool PathsNameOneFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    return a == b;
}

}  // namespace platform::detail
