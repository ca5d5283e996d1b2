// What each system provides to the backend; everything else in platform/sdl/ is the same on all.
// Each system has one folder beside this header (linux/, windows/, web/) that defines every
// function below, and a system.cmake there that finds the libraries the backend links on it and
// names any file it takes from another system's folder. CMake builds the target system's folder
// and no other (platform/CMakeLists.txt).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::detail {

// --- Single copy: one running copy of the game per user and display session ------------------

class SingleCopyLock final {
public:
    SingleCopyLock() = default;
    ~SingleCopyLock() { Release(); }
    SingleCopyLock(const SingleCopyLock&) = delete;
    SingleCopyLock& operator=(const SingleCopyLock&) = delete;

    // False when another holder (in this or another process) has the name.
    bool Acquire(const char* name);
    void Release();
    bool Held() const { return handle_ != kNone; }

private:
    static constexpr std::intptr_t kNone = -1;
    std::intptr_t handle_ = kNone;  // what the system holds the name by
};

// The lock's name for the user running the game and the display its window opens on.
std::string SingleCopyName();

// Brings the window of the copy that holds the lock to the front, where the system allows it;
// a second start then shows the game already running.
void ShowOtherCopy();

// --- Precise sleep -----------------------------------------------------------------------------

// A wait accurate to well under a millisecond, which frame pacing needs at 60 frames per second.
void PreciseSleep(std::chrono::nanoseconds wait);

// --- Font lookup -------------------------------------------------------------------------------

// Which font file text is drawn with. Found once per process.
struct FontFace {
    std::string path;            // empty: no usable face, text draws nothing
    int index = 0;               // face within a collection file
    bool syntheticBold = false;  // the face is regular: thicken it when drawing
    std::string note;  // when the face is a stand-in: what is missing and what is used instead
};

// The bold fixed-pitch Japanese gothic face; where there is none, a face that has all of
// characters, else one that has the digits.
FontFace FindFontFace(const std::vector<std::uint32_t>& characters);

// --- Library quieting --------------------------------------------------------------------------

// The sound libraries' own complaints (no sound card, no sound server) would bury the game's
// lines on standard error; a game without sound is not an error worth nine lines.
// Call before the output device is opened.
void QuietSoundLibraries();
// Undoes what QuietSoundLibraries needed to keep; after the device is closed.
void StopQuietingSoundLibraries();

// --- Drawing ---------------------------------------------------------------------------------

// Settings for the graphics driver, before the window and its renderer are made.
void PrepareGraphicsDriver();

// --- Reports -----------------------------------------------------------------------------------

// A line the game reports on standard error, also given wherever this system shows a program's
// messages to those who look (a debugger on Windows). line has no newline.
void ReportToSystem(const char* line);

// A fatal start-up failure shown to the player in a box they close; returns once it is closed.
// False at once, with the reason, where no box can be shown.
bool ShowErrorDialog(const char* sentence, std::string& reason);

// --- Opening the game's files ------------------------------------------------------------------

// A picture or sound opened for binary reading, only if it is a regular file, and never waiting
// on anything else: a pipe or device put in a file's place could block the opening thread for
// good. Null with the reason: "missing", "a folder, not a file", "not a regular file", "empty",
// or the system's own word.
std::FILE* OpenRegularFile(const char* path, std::string& reason);

// --- Data folder -------------------------------------------------------------------------------

// The folder holding the running executable; empty when unknown.
std::filesystem::path ExecutableFolder();

}  // namespace platform::detail
