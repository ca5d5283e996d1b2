// SDL's own box, shown from a child process of the game's. SDL waits for its box in waitpid
// whatever signal comes, so a logout, a service manager or Ctrl+C could not end a game whose box
// nobody closes: here SIGTERM, SIGINT or SIGHUP closes the box at once and the game ends.
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/sdl/system.h"

namespace platform::detail {

namespace {

constexpr std::array kEndSignals{SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe the box's wait listens on; -1 while no box is up.
volatile sig_atomic_t signalPipe = -1;

void OnEndSignal(int) {
    const int saved = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(signalPipe, &byte, 1);
    errno = saved;
}

// In the child: the box, then "1", or "0" and SDL's reason, to out. On X11 SDL draws its box
// with an X core font and otherwise asks zenity; with neither, or without a display, there is
// no box.
[[noreturn]] void ShowInChild(const char* sentence, int out) {
    // SDL's own child process for the box joins this group, and is ended with it.
    setpgid(0, 0);
    const bool shown =
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Marumichi", sentence, nullptr) == 0;
    const char* reason = shown ? "" : SDL_GetError();
    [[maybe_unused]] ssize_t written = write(out, shown ? "1" : "0", 1);
    written = write(out, reason, std::strlen(reason));
    // Not exit: the game's threads and static objects are the parent's, not this copy's.
    _exit(0);
}

// Reads what the child says until it closes its end (false) or a signal comes (true).
bool WaitForChildOrSignal(int fromChild, int signals, std::string& said) {
    std::array<pollfd, 2> fds{{{fromChild, POLLIN, 0}, {signals, POLLIN, 0}}};
    char buffer[512];
    for (;;) {
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (fds[1].revents != 0) {
            return true;
        }
        const ssize_t n = read(fromChild, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        said.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

bool ShowErrorDialog(const char* sentence, std::string& reason) {
    int result[2];
    int wake[2];
    if (pipe2(result, O_CLOEXEC) != 0) {
        reason = std::string("no pipe for the box: ") + std::strerror(errno);
        return false;
    }
    if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) {
        reason = std::string("no pipe for the box: ") + std::strerror(errno);
        close(result[0]);
        close(result[1]);
        return false;
    }
    signalPipe = wake[1];
    struct sigaction onEnd {};
    onEnd.sa_handler = OnEndSignal;
    sigemptyset(&onEnd.sa_mask);
    std::array<struct sigaction, kEndSignals.size()> before{};
    for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
        sigaction(kEndSignals[i], &onEnd, &before[i]);
    }
    // SDL's child process is orphaned when the box is ended: the game takes it in to reap it, so
    // that none is left behind.
    int reaper = 0;
    prctl(PR_GET_CHILD_SUBREAPER, &reaper);
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    const pid_t child = fork();
    if (child == 0) {
        for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
            signal(kEndSignals[i], SIG_DFL);
        }
        close(result[0]);
        ShowInChild(sentence, result[1]);
    }
    close(result[1]);
    std::string said;
    bool signalled = false;
    if (child > 0) {
        setpgid(child, child);  // as the child does itself: either may come first
        signalled = WaitForChildOrSignal(result[0], wake[0], said);
        if (signalled) {
            kill(-child, SIGKILL);
        }
        // The child, and SDL's, if it was ended.
        while (waitpid(-child, nullptr, 0) > 0 || errno == EINTR) {
        }
    } else {
        said = std::string("0no process for the box: ") + std::strerror(errno);
    }
    prctl(PR_SET_CHILD_SUBREAPER, reaper);
    for (std::size_t i = 0; i < kEndSignals.size(); ++i) {
        sigaction(kEndSignals[i], &before[i], nullptr);
    }
    signalPipe = -1;
    close(result[0]);
    close(wake[0]);
    close(wake[1]);
    if (signalled) {
        return true;  // the game ends as if the box had been closed
    }
    if (said.empty() || said[0] != '1') {
        reason = said.empty() ? "the box's process ended without a word" : said.substr(1);
        return false;
    }
    return true;
}

}  // namespace platform::detail
