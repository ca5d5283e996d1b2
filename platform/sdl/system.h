// What each system provides to the backend; everything else in platform/sdl/ is the same on all.
// Each system has one folder beside this header (linux/, windows/, web/) that defines every
// function below, and a system.cmake there that finds the libraries the backend links on it and
// names any file it borrows from another system's folder (such a file says so at its top). CMake
// builds the target system's folder and no other (platform/CMakeLists.txt); no other code of the
// game, its tools or its tests asks which system it is on.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Window;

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

// --- Frames ------------------------------------------------------------------------------------
// The frames are the frame owner's (frames/frames.h); the system gives it these hooks.

// Milliseconds on the system's clock, from the program's start (a page's, from its opening).
double ClockMs();

// Has the system call displayedFrame at each frame it shows (a page's animation frames) until
// StopDisplayedFrames, and returns true; false where the system has no such frames (a desktop),
// and the owner then loops and paces the frames itself.
bool CallAtDisplayedFrames(void (*displayedFrame)());
void StopDisplayedFrames();

// Whether a page is shown; a desktop's always is: its window holds the game in PumpEvents while
// inactive instead (HoldsWhileInactive).
enum class PageView {
    kShown,
    kInBackground,  // shown, but another window has the keys
    kHidden,
};
PageView ViewOfPage();

// True once the system took the graphics away, where their context says so before its event (a
// page's WebGL context); false on a desktop.
bool GraphicsTakenAway();

// The graphics stayed away too long while shown: a page tells the player to reload.
void TellGraphicsGone();

// A game frame ran: its number and its displayed frame's start on the system's clock. A page tells
// whoever times the game (the input-latency benchmark).
void TellOfGameFrame(int frame, double startMs);

// What pacing suits the display of a window just made (the system may turn vsync off for it).
struct FramePacing {
    bool vsyncAt60Hz = false;  // presenting waits for the blank of a 60 Hz display
    bool vsyncFaster = false;  // it waits for the blank of a faster display
};
FramePacing ChooseFramePacing(SDL_Renderer* renderer, SDL_Window* window);

// True where PumpEvents holds the game while its window is inactive; a page's frames stop by
// themselves while it is hidden or in the background.
bool HoldsWhileInactive();

// A window the screen cannot hold is said in one line where it is cut off (not in a page, which
// scales its canvas).
void CheckScreenHoldsWindow(SDL_Window* window, int width, int height);

// A wait accurate to well under a millisecond, which frame pacing needs at 60 frames per second.
void PreciseSleep(std::chrono::nanoseconds wait);

// --- Threads -----------------------------------------------------------------------------------

// False in a page: threads there would need the server to send cross-origin isolation headers,
// which a plain static web server does not.
bool HasThreads();

// --- Font lookup -------------------------------------------------------------------------------

// Which font file text is drawn with. Found once per process.
struct FontFace {
    std::string path;            // empty: no usable face, text draws nothing
    int index = 0;               // face within a collection file
    bool syntheticBold = false;  // the face is regular: thicken it when drawing
    std::string note;  // when the face is a stand-in: what is missing and what is used instead
};

// The face the Windows zip and the page ship beside the game: IPAGothic cut down to the
// characters the game draws (tools/font).
inline constexpr const char* kCutFaceFile = "marumichi-gothic.ttf";

// The bold fixed-pitch Japanese gothic face; where there is none, a face that has all of
// characters, else one that has the digits.
FontFace FindFontFace(const std::vector<std::uint32_t>& characters);

// --- Sound -------------------------------------------------------------------------------------

// Whether the output device may be opened now: a window's at any time; a page's only inside the
// handler of the player's own key, click or touch, where browsers let its sound start (and
// complain on the console of a page that tries before).
bool SoundMayStart();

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

// True where the system may take the graphics away while the game runs (a page's WebGL context,
// when a phone locks its screen or the GPU is reset) and give them back later: the pictures'
// pixels are kept to make their textures again.
bool GraphicsCanBeLost();

// --- Reports -----------------------------------------------------------------------------------

// A line the game reports on standard error, also given wherever this system shows a program's
// messages to those who look (a debugger on Windows). line has no newline.
void ReportToSystem(const char* line);

// A fatal start-up failure shown to the player in a box they close; returns once it is closed,
// or, where the system has signals, once one asks the game to end (the box then closes too).
// False at once, with the reason, where no box can be shown.
bool ShowErrorDialog(const char* sentence, std::string& reason);

// --- Opening the game's files ------------------------------------------------------------------

// Whether a file the game will load is there: always on a desktop, whose files are all there
// from the start; in a page, a file after the title's once it has arrived.
bool FileArrived(const char* path);

// The game waits for files (true) or no longer (false): a page shows how far its loading has got.
void ShowWaitingForFiles(bool waiting);

// A picture or sound opened for binary reading, only if it is a regular file, and never waiting
// on anything else: a pipe or device put in a file's place could block the opening thread for
// good. Null with the reason: "missing", "a folder, not a file", "not a regular file", "empty",
// or the system's own word.
std::FILE* OpenRegularFile(const char* path, std::string& reason);

// The replay tool's files: opened for reading, or created or emptied for writing, only if what
// is at path is a regular file (or, for writing, nothing yet), never waiting on a FIFO's other
// end. Null with the system's reason, or with "not a regular file" and notRegular set.
std::FILE* OpenToolFile(const char* path, bool write, std::string& reason, bool& notRegular);

// Whether two absolute, normal paths of files that are not both there name one file (on
// Windows, names that differ only in case do).
bool PathsNameOneFile(const std::filesystem::path& a, const std::filesystem::path& b);

// --- Data folder -------------------------------------------------------------------------------

// The folder holding the running executable; empty when unknown.
std::filesystem::path ExecutableFolder();

}  // namespace platform::detail
