// The real game in a real X window (under Xvfb): real key presses take it from the title to the
// countdown, and a second copy on the same display is refused while the first runs on. The
// display is the test's own, so a game the user plays elsewhere is not in the way. The
// window's pictures are compared with the replay tool's frames of the same moments.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/replay/replay_files.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
using replay_test::Picture;
using replay_test::Rgb;

bool HaveProgram(const char* name) {
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

void Pause(std::chrono::milliseconds time) {
    std::this_thread::sleep_for(time);
}

// A child process that is ended when the test leaves, however it leaves.
class Child {
public:
    // Starts program with arguments in folder, with the extra environment entries; the child's
    // fd 3 is extraFd when that is not -1, and its standard error goes to errorFile when named.
    bool Start(const std::vector<std::string>& arguments, const std::string& folder,
               const std::vector<std::string>& environment, int extraFd = -1,
               const std::string& errorFile = "") {
        pid_ = fork();
        if (pid_ == 0) {
            if (extraFd >= 0) {
                dup2(extraFd, 3);
            }
            if (!errorFile.empty()) {
                const int error = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                dup2(error, 2);
            }
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            if (chdir(folder.c_str()) != 0) {
                _exit(126);
            }
            for (const std::string& e : environment) {
                putenv(const_cast<char*>(e.c_str()));
            }
            std::vector<char*> argv;
            for (const std::string& a : arguments) {
                argv.push_back(const_cast<char*>(a.c_str()));
            }
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        return pid_ > 0;
    }

    // The exit status once the child has ended within timeout, else nothing.
    std::optional<int> WaitExit(std::chrono::milliseconds timeout) {
        const auto end = Clock::now() + timeout;
        while (pid_ > 0) {
            int status = 0;
            const pid_t done = waitpid(pid_, &status, WNOHANG);
            if (done == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            if (Clock::now() > end) {
                return std::nullopt;
            }
            Pause(20ms);
        }
        return std::nullopt;
    }

    bool Running() {
        int status = 0;
        return pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0;
    }

    pid_t Pid() const { return pid_; }

    ~Child() {
        if (pid_ <= 0) {
            return;
        }
        kill(pid_, SIGTERM);
        if (!WaitExit(3000ms)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
};

// Runs a shell command with DISPLAY set, gives up after seconds; its standard output.
std::string Capture(const std::string& display, const std::string& command, int seconds = 5) {
    const std::string line =
        "DISPLAY=" + display + " timeout " + std::to_string(seconds) + " " + command;
    std::string out;
    if (FILE* pipe = popen(line.c_str(), "r")) {
        char buffer[65536];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            out.append(buffer, n);
        }
        pclose(pipe);
    }
    return out;
}

// The window's picture through ImageMagick, as binary PPM; empty on failure.
Picture Screenshot(const std::string& display, const std::string& window) {
    const std::string ppm = Capture(display, "import -window " + window + " -depth 8 ppm:-");
    Picture picture;
    int width = 0, height = 0, maxValue = 0, consumed = 0;
    if (std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &width, &height, &maxValue, &consumed) != 3 ||
        maxValue != 255) {
        return picture;
    }
    const std::size_t start = static_cast<std::size_t>(consumed) + 1;
    if (ppm.size() < start + static_cast<std::size_t>(width) * height * 3) {
        return picture;
    }
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(ppm.data() + start + 3 * i);
        picture.pixels[i] = Rgb{p[0], p[1], p[2]};
    }
    return picture;
}

// Mean absolute difference per channel over the band y0..y1 of two 480 x 640 pictures.
double BandDifference(const Picture& a, const Picture& b, int y0, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < 480; ++x) {
            const Rgb p = a.At(x, y), q = b.At(x, y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
        }
    }
    return sum / (3.0 * 480 * (y1 - y0));
}

// The rows where the moments below differ: the road at the top (title or countdown), and the
// difficulty buttons (empty, or the cursor frame under easy or hard).
struct Band {
    int y0, y1;
};
constexpr Band kTop{0, 150};
constexpr Band kButtons{495, 550};

// Polls the window until the band matches want, or the time is up.
bool WaitForBand(const std::string& display, const std::string& window, const Picture& want,
                 Band band, std::chrono::seconds timeout, double& last) {
    const auto end = Clock::now() + timeout;
    while (Clock::now() < end) {
        const Picture now = Screenshot(display, window);
        if (now.width == 480 && now.height == 640) {
            last = BandDifference(now, want, band.y0, band.y1);
            if (last < 6.0) {
                return true;
            }
        }
        Pause(100ms);
    }
    return false;
}

// Starts Xvfb with one screen of the given size and depth ("800x800x24") and the extra
// arguments; the name of the free display it took (":N"), or empty when it did not start.
std::string StartServer(Child& server, const std::string& screen,
                        const std::vector<std::string>& extra = {}) {
    // Xvfb picks a free display and writes its number to fd 3.
    int fds[2];
    if (pipe(fds) != 0) {
        return "";
    }
    std::vector<std::string> arguments = {"Xvfb", "-displayfd", "3",         "-screen",
                                          "0",    screen,       "-nolisten", "tcp"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const bool started = server.Start(arguments, "/", {}, fds[1]);
    close(fds[1]);
    std::string number;
    pollfd readable{fds[0], POLLIN, 0};
    while (started && number.find('\n') == std::string::npos && poll(&readable, 1, 10000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1) {
            break;
        }
        number += c;
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        return "";
    }
    return ":" + number.substr(0, number.find('\n'));
}

// A display as it comes, and one without OpenGL (no GLX, as on some remote desktops), where
// the game must fall back to a plain window and software drawing.
class GameWindow : public testing::TestWithParam<const char*> {};

TEST_P(GameWindow, KeyTapsLeadFromTheTitleToTheCountdownAndASecondCopyIsRefused) {
    for (const char* program : {"Xvfb", "xdotool", "import", "timeout"}) {
        if (!HaveProgram(program)) {
            GTEST_SKIP() << program << " is not installed";
        }
    }
    // The same moments from the replay tool: the title, the difficulty choice with the cursor
    // on easy and then on hard, and the countdown's darkened road.
    const std::string folder = replay_test::OutputFolder(
        std::string("GameWindow-") + testing::UnitTest::GetInstance()->current_test_info()->name());
    const std::string script = folder + "/taps.txt";
    std::ofstream(script) << "5 z\n5 -\n5 right\n5 -\n1 space\n40 -\n";
    std::string errors;
    ASSERT_EQ(replay_test::RunReplay(
                  {"--script", script, "--shots", folder, "--shot-frames", "3,8,18,60"}, &errors),
              0)
        << errors;
    const Picture title = replay_test::ReadPng(folder + "/frame-00003.png");
    const Picture onEasy = replay_test::ReadPng(folder + "/frame-00008.png");
    const Picture onHard = replay_test::ReadPng(folder + "/frame-00018.png");
    const Picture countdown = replay_test::ReadPng(folder + "/frame-00060.png");
    for (const Picture* p : {&title, &onEasy, &onHard, &countdown}) {
        ASSERT_EQ(p->width, 480);
    }
    ASSERT_GT(BandDifference(title, countdown, kTop.y0, kTop.y1), 10.0) << "the moments look alike";
    ASSERT_GT(BandDifference(title, onEasy, kButtons.y0, kButtons.y1), 10.0);
    ASSERT_GT(BandDifference(onEasy, onHard, kButtons.y0, kButtons.y1), 10.0);

    Child server;
    std::vector<std::string> extra;
    if (*GetParam() != '\0') {
        extra = {"-extension", GetParam()};
    }
    const std::string display = StartServer(server, "800x800x24", extra);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    // The machine's own sound, if it has any: a machine without a sound card must not fill
    // standard error with the sound libraries' complaints.
    const std::vector<std::string> environment = {"DISPLAY=" + display};
    const std::string errorFile = folder + "/stderr.txt";

    Child game;
    ASSERT_TRUE(game.Start({MARUMICHI_GAME}, MARUMICHI_BUILD_DIR, environment, -1, errorFile));
    std::string window =
        Capture(display, "xdotool search --sync --onlyvisible --name '^Marumichi$'", 10);
    window = window.substr(0, window.find('\n'));
    ASSERT_FALSE(window.empty()) << "no window named Marumichi";
    Capture(display, "xdotool windowfocus --sync " + window);

    double difference = 0;
    ASSERT_TRUE(WaitForBand(display, window, title, kTop, 10s, difference))
        << "the window does not show the title; difference " << difference
        << "; the game said: " << replay_test::ReadFile(errorFile);

    // Taps as xdotool makes them by default, a press and its release about 12 ms apart: often
    // both between two frames.
    struct Step {
        const char* key;
        const Picture& shows;
        Band band;
        const char* what;
    } steps[] = {
        {"z", onEasy, kButtons, "the difficulty choice"},
        {"Right", onHard, kButtons, "the cursor on hard"},
        {"space", countdown, kTop, "the countdown"},
    };
    for (const Step& step : steps) {
        Capture(display, std::string("xdotool key ") + step.key);
        EXPECT_TRUE(WaitForBand(display, window, step.shows, step.band, 10s, difference))
            << "after " << step.key << " the window does not show " << step.what << "; difference "
            << difference;
    }
    // A machine without a sound card is told so in one line, and a display without OpenGL that
    // the drawing is done in software; nothing else is said.
    std::string said = replay_test::ReadFile(errorFile);
    const std::string noSound = "Marumichi: no sound device; the game plays on without sound\n";
    if (said.rfind(noSound, 0) == 0) {
        said.erase(0, noSound.size());
    }
    if (*GetParam() == '\0') {
        EXPECT_EQ(said, "");
    } else {
        EXPECT_EQ(said.rfind("Marumichi: no accelerated drawing (", 0), 0u) << said;
        EXPECT_EQ(said.find("); drawing in software\n"), said.size() - 23) << said;
    }

    // A second copy on the same display ends at once with -1 and says why; the first runs on.
    const std::string second =
        Capture(display,
                "sh -c 'cd " MARUMICHI_BUILD_DIR " && ALSOFT_DRIVERS=null " MARUMICHI_GAME
                " 2>&1; echo exit $?'",
                10);
    EXPECT_EQ(second, "Marumichi: another copy is already running\nexit 255\n");
    // The same display spelled another way is the same display.
    for (const std::string& other : {"unix" + display, ":0" + display.substr(1) + ".0"}) {
        const std::string again =
            Capture(other,
                    "sh -c 'cd " MARUMICHI_BUILD_DIR
                    " && ALSOFT_DRIVERS=null timeout 10 " MARUMICHI_GAME " 2>&1; echo exit $?'",
                    15);
        EXPECT_EQ(again, "Marumichi: another copy is already running\nexit 255\n") << other;
    }
    EXPECT_TRUE(game.Running());
}

bool HaveXvfb() {
    return HaveProgram("Xvfb") && HaveProgram("timeout");
}

// The id of the game's box, the window captioned Marumichi without a class, once it shows within
// seconds; empty when it does not.
std::string WaitForBox(const std::string& display, int seconds) {
    const std::string box =
        Capture(display,
                R"(sh -c 'while :; do id=$(xwininfo -root -tree | )"
                R"(awk "\$2 == \"\\\"Marumichi\\\":\" && \$3 == \"()\" { print \$1; exit }"); )"
                R"([ -n "$id" ] && echo "$id" && exit; sleep 0.1; done')",
                seconds);
    return box.substr(0, box.find('\n'));
}

// The lines of xwininfo's tree that name a window Marumichi: the game's and its box.
std::vector<std::string> WindowsNamedMarumichi(const std::string& display) {
    const std::string tree = Capture(display, "xwininfo -root -tree");
    std::vector<std::string> named;
    for (std::size_t at = 0, end; at < tree.size(); at = end + 1) {
        end = std::min(tree.find('\n', at), tree.size());
        const std::string line = tree.substr(at, end - at);
        if (line.find("\"Marumichi\":") != std::string::npos) {
            named.push_back(line);
        }
    }
    return named;
}

// An 8-bit screen: the game can open no window it can draw on, and ends as the manual says.
TEST(GameWindowOnAPoorDisplay, AScreenItCannotDrawOnEndsTheGameWithStatus255) {
    if (!HaveXvfb()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    Child server;
    const std::string display = StartServer(server, "800x800x8");
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    const std::string folder = replay_test::OutputFolder("GameWindowOnAPoorDisplay");
    const std::string errorFile = folder + "/stderr.txt";
    Child game;
    // SDL's box reaches the session bus through libdbus, which keeps a buffer to the end: not a
    // leak of the game's, and the sanitizer build would end with its own status for it.
    ASSERT_TRUE(
        game.Start({MARUMICHI_GAME}, MARUMICHI_BUILD_DIR,
                   {"DISPLAY=" + display, "ALSOFT_DRIVERS=null", "ASAN_OPTIONS=detect_leaks=0"}, -1,
                   errorFile));
    // A player who sees no standard error is told in a box (the window without a class), with no
    // game window left behind it; the game ends once it is closed.
    const std::string box = WaitForBox(display, 15);
    EXPECT_FALSE(box.empty()) << "no box captioned Marumichi";
    if (!box.empty()) {
        const std::vector<std::string> named = WindowsNamedMarumichi(display);
        EXPECT_EQ(named.size(), 1u) << "the game's window is still there beside its box";
        Capture(display, "xdotool key --window " + box + " Return");
    }
    EXPECT_EQ(game.WaitExit(20s), std::optional<int>(255));
    // The software fallback is tried and said first; then the failure.
    const std::string errors = replay_test::ReadFile(errorFile);
    EXPECT_EQ(errors.rfind("Marumichi: no accelerated drawing", 0), 0u) << errors;
    EXPECT_NE(errors.find("\nMarumichi: no renderer for the window"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 2) << errors;
}

// Each signal that asks a program to end (a logout, a service manager, Ctrl+C) closes the box and
// ends the game with 255, leaving no process of the box's behind.
TEST(GameWindowOnAPoorDisplay, ASignalToEndWhileTheBoxIsUpClosesItAndEndsTheGame) {
    if (!HaveXvfb()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    Child server;
    const std::string display = StartServer(server, "800x800x8");
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    const std::string folder = replay_test::OutputFolder("GameBoxEndedBySignal");
    // Processes the game leaves behind come to this one, where they are seen.
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    struct Case {
        int signal;
        const char* name;
    } cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Child game;
        ASSERT_TRUE(
            game.Start({MARUMICHI_GAME}, MARUMICHI_BUILD_DIR,
                       {"DISPLAY=" + display, "ALSOFT_DRIVERS=null", "ASAN_OPTIONS=detect_leaks=0"},
                       -1, folder + "/stderr.txt"));
        ASSERT_FALSE(WaitForBox(display, 15).empty()) << "no box captioned Marumichi";
        kill(game.Pid(), c.signal);
        // Without the signal the game would wait for the box for ever.
        EXPECT_EQ(game.WaitExit(10s), std::optional<int>(255));
        EXPECT_EQ(WindowsNamedMarumichi(display).size(), 0u) << "the box is still up";
        std::vector<pid_t> leftovers;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string stat = replay_test::ReadFile(entry.path().string() + "/stat");
            const std::size_t name = stat.rfind(')');
            int parent = 0;
            if (name != std::string::npos &&
                std::sscanf(stat.c_str() + name + 1, " %*c %d", &parent) == 1 &&
                parent == getpid() && std::stoi(entry.path().filename()) != server.Pid()) {
                leftovers.push_back(std::stoi(entry.path().filename()));
            }
        }
        EXPECT_TRUE(leftovers.empty()) << leftovers.size() << " processes left behind";
        for (const pid_t leftover : leftovers) {
            kill(leftover, SIGKILL);
            waitpid(leftover, nullptr, 0);
        }
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// The same screen where no box can be shown: the X server has only its built-in fonts, which
// SDL's box cannot use, and there is no zenity on the way. The game says so once, with SDL's
// reason, and ends without waiting for anyone.
TEST(GameWindowOnAPoorDisplay, ABoxThatCannotBeShownIsSaidOnce) {
    if (!HaveXvfb()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    Child server;
    const std::string display = StartServer(server, "800x800x8", {"-fp", "built-ins"});
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    const std::string folder = replay_test::OutputFolder("GameWindowWithoutABox");
    const std::string errorFile = folder + "/stderr.txt";
    Child game;
    ASSERT_TRUE(game.Start({MARUMICHI_GAME}, MARUMICHI_BUILD_DIR,
                           {"DISPLAY=" + display, "ALSOFT_DRIVERS=null",
                            "ASAN_OPTIONS=detect_leaks=0", "PATH=" + folder},
                           -1, errorFile));
    EXPECT_EQ(game.WaitExit(20s), std::optional<int>(255));
    const std::string errors = replay_test::ReadFile(errorFile);
    EXPECT_NE(errors.find("\nMarumichi: no renderer for the window"), std::string::npos) << errors;
    const std::string said = "\nMarumichi: no box could show that line: ";
    const std::size_t at = errors.find(said);
    ASSERT_NE(at, std::string::npos) << errors;
    EXPECT_EQ(errors.find(said, at + 1), std::string::npos) << errors;
    EXPECT_GT(errors.find('\n', at + 1), at + said.size()) << "SDL's reason is missing: " << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 3) << errors;
}

// A screen too small for the window: the game runs, and says in one line that it is cut off.
TEST(GameWindowOnAPoorDisplay, AScreenSmallerThanTheWindowIsToldInOneLine) {
    if (!HaveXvfb() || !HaveProgram("xdotool")) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    Child server;
    const std::string display = StartServer(server, "640x480x24");
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    const std::string folder = replay_test::OutputFolder("GameWindowOnASmallScreen");
    const std::string errorFile = folder + "/stderr.txt";
    Child game;
    ASSERT_TRUE(game.Start({MARUMICHI_GAME}, MARUMICHI_BUILD_DIR,
                           {"DISPLAY=" + display, "ALSOFT_DRIVERS=null"}, -1, errorFile));
    const std::string window =
        Capture(display, "xdotool search --sync --onlyvisible --name '^Marumichi$'", 10);
    ASSERT_FALSE(window.empty()) << "no window named Marumichi";
    EXPECT_TRUE(game.Running());
    EXPECT_EQ(replay_test::ReadFile(errorFile),
              "Marumichi: the screen, 640 x 480, is smaller than the window, 480 x 640: part of "
              "the game is cut off\n");
}

// No font at all: the result's time cannot be drawn, and the game says so while it starts, not
// only once a run has ended.
TEST(GameWindowOnAPoorDisplay, NoFontAtAllIsToldAtStartUp) {
    if (!HaveXvfb() || !HaveProgram("xdotool")) {
        GTEST_SKIP() << "Xvfb or xdotool is not installed";
    }
    Child server;
    const std::string display = StartServer(server, "800x800x24");
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";
    const std::string folder = replay_test::OutputFolder("GameWindowWithoutFonts");
    std::ofstream(folder + "/fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig><cachedir>"
                                          << folder << "/cache</cachedir></fontconfig>\n";
    const std::string errorFile = folder + "/stderr.txt";
    Child game;
    ASSERT_TRUE(game.Start(
        {MARUMICHI_GAME}, MARUMICHI_BUILD_DIR,
        {"DISPLAY=" + display, "ALSOFT_DRIVERS=null", "FONTCONFIG_FILE=" + folder + "/fonts.conf"},
        -1, errorFile));
    const std::string window =
        Capture(display, "xdotool search --sync --onlyvisible --name '^Marumichi$'", 10);
    ASSERT_FALSE(window.empty()) << "no window named Marumichi";
    const std::string line = "Marumichi: no font has even the digits; no text will be drawn\n";
    for (int i = 0; i < 50 && replay_test::ReadFile(errorFile) != line; ++i) {
        Pause(100ms);
    }
    EXPECT_EQ(replay_test::ReadFile(errorFile), line);
    EXPECT_TRUE(game.Running());
}

INSTANTIATE_TEST_SUITE_P(Displays, GameWindow, testing::Values("", "GLX"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             return *param.param == '\0' ? std::string("AsItComes")
                                                         : std::string("WithoutOpenGL");
                         });

}  // namespace
