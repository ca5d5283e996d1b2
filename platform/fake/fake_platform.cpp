/*
 * Answers the platform's calls from one shared State instead of a window, disk or sound card.
 * Tests fill that State through the functions in namespace fake, run scene code that calls
 * namespace platform, then read back the recorded calls, counters and settings. A load opens no
 * file and only gives a path its number. Reading keys or pads and measuring text leaves no record.
 * Turning recording off affects only the call list: handles, counters, text size and blend go on
 * changing. There is no locking, so one thread must do it all.
 */
#include "platform/fake/fake_platform.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <initializer_list>
#include <map>
#include <set>
#include <string>

#include "platform/any_input.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/picture.h"
#include "platform/random.h"
#include "platform/report.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

// Reset replaces this as a whole, so an initialiser here is also the value Reset brings back, and
// a new member needs no line there.
struct State {
    std::vector<fake::Call> calls;
    int startResult = 0;
    int pumpCalls = 0;
    std::function<int(int)> pumpScript;
    int arrivalCalls = 0;
    std::function<bool(int)> arrivalScript;
    std::uint8_t keys[256] = {};
    // Indexed by pad number, 1 to 4; slot 0 stays zero.
    int pads[5] = {};
    bool mouse = false;
    std::function<int(int)> randomSource;
    std::deque<int> randomQueue;
    std::set<std::string> failing;
    std::map<std::string, std::pair<int, int>> pictureSizes;
    std::map<std::string, int> soundLengths;
    std::map<std::string, int> handles;     // by path, and path#k for the tiles of one load
    std::vector<std::string> picturePaths;  // by handle
    std::vector<std::string> soundPaths;    // by handle
    int picturesDrawn = 0;
    std::vector<std::string> preparedFiles;
    int textSize = 0;
    int blendMode = 0;
    int blendParam = 0;
    int slept = 0;
    bool recording = true;
    bool startFailed = false;
};

// Built on first use, so it is ready even for a call made during static initialisation. Reset
// assigns into the same object, so references to it stay valid.
State& Fake() {
    static State state;
    return state;
}

// Records the call while recording is on; off, it allocates nothing. A null text is "".
void Record(const char* op, std::initializer_list<double> args, const char* text = nullptr,
            const char* format = nullptr) {
    if (Fake().recording) {
        // Copies the strings, because callers pass stack buffers that are gone once they return.
        Fake().calls.push_back(fake::Call{op, std::vector<double>(args),
                                          text != nullptr ? text : "",
                                          format != nullptr ? format : ""});
    }
}

// The handle of key, numbered among paths (pictures or sounds) when it is new.
int Load(const std::string& key, const std::string& path, std::vector<std::string>& paths) {
    // Asked before the known handles, so FailLoad also affects a path that loaded earlier. A
    // failure uses up no number: the next new picture or sound gets it.
    if (Fake().failing.count(path) != 0) {
        return -1;
    }
    auto found = Fake().handles.find(key);
    if (found != Fake().handles.end()) {
        return found->second;
    }
    // The number is the index the path is about to take, so paths[handle] names its file. After a
    // single picture and a load of three tiles, the list holds four entries, the tiles' path three
    // times, and the next picture gets 4.
    const int handle = static_cast<int>(paths.size());
    paths.push_back(path);
    Fake().handles[key] = handle;
    return handle;
}

bool Known(const std::vector<std::string>& paths, int handle) {
    return handle >= 0 && handle < static_cast<int>(paths.size());
}

// Returns a reference even for an unknown handle, hence the static empty string. A reference into
// paths lasts only until the next load or Reset.
const std::string& PathOf(const std::vector<std::string>& paths, int handle) {
    static const std::string kNone;
    return Known(paths, handle) ? paths[static_cast<std::size_t>(handle)] : kNone;
}

// The real backend's largest picture side.
constexpr int kLargestSide = 8192;

}  // namespace

namespace fake {

// Puts the text first, then the numbers, and leaves the format out: a sound load with 3 voices and
// shareWith -1 reads LoadSoundFile("a.ogg",3,-1).
std::string Call::ToString() const {
    std::string out = op + "(";
    bool first = true;
    if (!text.empty()) {
        out += "\"" + text + "\"";
        first = false;
    }
    for (double a : args) {
        char buffer[64];
        // Ten significant digits print any 32-bit integer in full, such as 4294967295, and a
        // fraction like 0.5 without trailing zeros.
        std::snprintf(buffer, sizeof buffer, "%.10g", a);
        out += (first ? "" : ",");
        out += buffer;
        first = false;
    }
    return out + ")";
}

// Numbering starts again from 0, so handles a scene kept from before are unknown until something
// is loaded again.
void Reset() {
    Fake() = State{};
}

void SetRecording(bool on) {
    Fake().recording = on;
}

// This is the live list: later calls append to it, which can invalidate references to its
// elements.
const std::vector<Call>& Calls() {
    return Fake().calls;
}

// An empty ops selects every call.
std::vector<std::string> CallStrings(const std::vector<std::string>& ops) {
    std::vector<std::string> out;
    for (const Call& c : Fake().calls) {
        if (ops.empty() || std::find(ops.begin(), ops.end(), c.op) != ops.end()) {
            out.push_back(c.ToString());
        }
    }
    return out;
}

// Empties the list alone. The pump and arrival counts, the pictures drawn, the handles and the
// settings carry on.
void ClearCalls() {
    Fake().calls.clear();
}

void SetStartResult(int result) {
    Fake().startResult = result;
}
// The call number counts from Reset, not from here: a script set after five pumps is first asked
// about call 5.
void SetPumpScript(std::function<int(int)> script) {
    Fake().pumpScript = std::move(script);
}
void SetArrivalScript(std::function<bool(int call)> script) {
    Fake().arrivalScript = std::move(script);
}
void SetKeyHeld(int scanCode, bool held) {
    // The mask keeps the index inside the table, so code 256 lands on key 0.
    Fake().keys[scanCode & 255] = held ? 1 : 0;
}
void ReleaseAllKeys() {
    std::fill(std::begin(Fake().keys), std::end(Fake().keys), std::uint8_t{0});
}
void SetPadState(int padNumber, int bits) {
    if (padNumber >= 1 && padNumber <= 4) {
        Fake().pads[padNumber] = bits;
    }
}
void SetMouseButtonHeld(bool held) {
    Fake().mouse = held;
}
void SetRandomSource(std::function<int(int)> source) {
    Fake().randomSource = std::move(source);
}
// Appends, so values queued earlier are still handed out first.
void QueueRandom(std::vector<int> values) {
    Fake().randomQueue.insert(Fake().randomQueue.end(), values.begin(), values.end());
}
void FailLoad(const std::string& path) {
    Fake().failing.insert(path);
}

// Only LoadImageTiles looks at the size; LoadImageFile succeeds whatever it is.
void SetPictureSize(const std::string& path, int width, int height) {
    Fake().pictureSizes[path] = {width, height};
}
void SetSoundLength(const std::string& path, int milliseconds) {
    Fake().soundLengths[path] = milliseconds;
}

std::string PathOfPicture(int handle) {
    return PathOf(Fake().picturePaths, handle);
}
std::string PathOfSound(int handle) {
    return PathOf(Fake().soundPaths, handle);
}

int PicturesDrawn() {
    return Fake().picturesDrawn;
}

const std::vector<std::string>& PreparedFiles() {
    return Fake().preparedFiles;
}

// Tiles are stored under path#0, path#1 and so on, so a path not found as a whole picture is tried
// as its first tile.
int HandleOfPath(const std::string& path) {
    auto found = Fake().handles.find(path);
    if (found == Fake().handles.end()) {
        found = Fake().handles.find(path + "#0");
    }
    return found == Fake().handles.end() ? -1 : found->second;
}

int TextSize() {
    return Fake().textSize;
}
int BlendMode() {
    return Fake().blendMode;
}
int BlendParam() {
    return Fake().blendParam;
}
int SleepTotalMilliseconds() {
    return Fake().slept;
}

}  // namespace fake

namespace platform {

void SetLogFileEnabled(bool enabled) {
    Record("SetLogFileEnabled", {enabled ? 1.0 : 0.0});
}
void SetWindowedMode(bool windowed) {
    Record("SetWindowedMode", {windowed ? 1.0 : 0.0});
}
void SetWindowCaption(const char* caption) {
    Record("SetWindowCaption", {}, caption);
}
void SetWindowSizePolicy(bool resizable, bool fit) {
    Record("SetWindowSizePolicy", {resizable ? 1.0 : 0.0, fit ? 1.0 : 0.0});
}
void SetScreenMode(int width, int height, int depth, int rate) {
    Record("SetScreenMode", {double(width), double(height), double(depth), double(rate)});
}
void SetWindowClientSize(int width, int height) {
    Record("SetWindowClientSize", {double(width), double(height)});
}
int StartPlatform() {
    Record("StartPlatform", {});
    return Fake().startResult;
}
void SelectBackBuffer() {
    Record("SelectBackBuffer", {});
}
int PumpEvents() {
    Record("PumpEvents", {});
    // The first call is number 0. A script that answers 0 for calls 0 to 2 and 1 afterwards gives
    // RunFrames exactly three frames.
    const int call = Fake().pumpCalls++;
    return Fake().pumpScript ? Fake().pumpScript(call) : 0;
}
void PresentBackBuffer() {
    Record("PresentBackBuffer", {});
}
void StopPlatform() {
    Record("StopPlatform", {});
}
void SleepMilliseconds(int milliseconds) {
    Record("SleepMilliseconds", {double(milliseconds)});
    Fake().slept += milliseconds;
}

// As on a desktop: the pause, then frames until PumpEvents says the end.
void RunFrames(void (*frame)(void*), void (*stop)(void*), void* context, int startPauseMs) {
    // Recorded and added to the sleep total like any other sleep, but no time really passes.
    SleepMilliseconds(startPauseMs);
    // Without a pump script this loop does not end, since PumpEvents then keeps answering 0.
    while (PumpEvents() == 0) {
        frame(context);
    }
    stop(context);
}

bool FileArrived(const char* path) {
    Record("FileArrived", {}, path);
    const int call = Fake().arrivalCalls++;
    return Fake().arrivalScript ? Fake().arrivalScript(call) : true;
}

void ShowWaitingForFiles(bool waiting) {
    Record("ShowWaitingForFiles", {waiting ? 1.0 : 0.0});
}

void PrepareFiles(const char* const* paths, int count) {
    Record("PrepareFiles", {double(count)});
    // Replaces the previous list with copies, so the caller's array need not live on.
    Fake().preparedFiles.assign(paths, paths + count);
}

void SetClearColor(int r, int g, int b) {
    Record("SetClearColor", {double(r), double(g), double(b)});
}
void ClearBackBuffer() {
    Record("ClearBackBuffer", {});
}
void SetTransparentColor(int r, int g, int b) {
    Record("SetTransparentColor", {double(r), double(g), double(b)});
}

int LoadImageFile(const char* path, int flags) {
    if (path == nullptr) {
        return -1;
    }
    const int handle = Load(path, path, Fake().picturePaths);
    // Recorded after the load but whatever its outcome, so failed loads show up in the list too; a
    // null path does not.
    Record("LoadImageFile", {double(flags)}, path);
    return handle;
}

int LoadImageTiles(const char* path, int tileCount, int across, int down, int tileWidth,
                   int tileHeight, int* handles, int flags) {
    if (path == nullptr || handles == nullptr) {
        return -1;
    }
    Record("LoadImageTiles",
           {double(tileCount), double(across), double(down), double(tileWidth), double(tileHeight),
            double(flags)},
           path);
    // The sides are compared by division so that huge arguments cannot overflow: tiles 100 wide
    // allow 8192 / 100 = 81 across, and 82 is refused. The positive checks must come first, as
    // they rule out dividing by zero. By the last test both counts are at most 8192, so their
    // product fits an int.
    bool fails = Fake().failing.count(path) != 0 || tileCount <= 0 || across <= 0 || down <= 0 ||
                 tileWidth <= 0 || tileHeight <= 0 || across > kLargestSide / tileWidth ||
                 down > kLargestSide / tileHeight || tileCount > across * down;
    // Four tiles of 32 across need 128 pixels, so a picture set to 127 wide fails.
    if (auto size = Fake().pictureSizes.find(path); !fails && size != Fake().pictureSizes.end()) {
        fails = size->second.first < across * tileWidth || size->second.second < down * tileHeight;
    }
    // On failure every requested entry becomes -1, so no stale handle is left; the array needs
    // room for tileCount.
    for (int i = 0; i < tileCount; ++i) {
        handles[i] =
            fails ? -1
                  : Load(std::string(path) + "#" + std::to_string(i), path, Fake().picturePaths);
    }
    return fails ? -1 : 0;
}

void DrawImageCentered(int x, int y, double scale, double angle, int handle, int transparent,
                       int mirrored) {
    Record("DrawImageCentered", {double(x), double(y), scale, angle, double(handle),
                                 double(transparent), double(mirrored)});
    if (Known(Fake().picturePaths, handle) && scale > 0.0) {
        ++Fake().picturesDrawn;
    }
}

void SetBlend(int mode, int param) {
    Record("SetBlend", {double(mode), double(param)});
    // The settings keep what takes effect, while the record above keeps the raw arguments: a param
    // of 300 is recorded as 300 and stored as 255.
    Fake().blendMode = mode == 1 ? 1 : 0;
    Fake().blendParam = std::clamp(param, 0, 255);
}

void FillRect(int x1, int y1, int x2, int y2, Colour colour, int filled) {
    Record("FillRect",
           {double(x1), double(y1), double(x2), double(y2), double(colour), double(filled)});
}

void SetTextSize(int size) {
    Record("SetTextSize", {double(size)});
    // As the real backend: sizes from 1 to 1024 pixels, anything else leaves the size alone.
    if (size > 0 && size <= 1024) {
        Fake().textSize = size;
    }
}

void PrepareText(int size, const char* characters) {
    Record("PrepareText", {double(size)}, characters);
}

// As a fixed-pitch Japanese gothic: ASCII half the size wide, anything else the whole size.
int TextWidth(const char* text) {
    int width = 0;
    // Reads UTF-8: a lead byte counts for its whole character and the bytes 0x80 to 0xBF after it
    // add nothing. At size 16, a Latin letter and a three-byte kana give 8 + 16 = 24. A null text
    // is 0 wide.
    for (const char* c = text; c != nullptr && *c != '\0'; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte < 0x80) {
            width += Fake().textSize / 2;
        } else if (byte >= 0xC0) {
            width += Fake().textSize;
        }
    }
    return width;
}

void DrawTextFormatted(int x, int y, Colour colour, const char* format, ...) {
    if (format == nullptr) {
        return;
    }
    char buffer[256];
    va_list args;
    va_start(args, format);
    // Cuts the text at 255 characters; the format is recorded beside it, so a test can check
    // either.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    Record("DrawTextFormatted", {double(x), double(y), double(colour)}, buffer, format);
}

// Recorded with their text; scene tests see what a scene reported.
void Report(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    Record("Report", {}, buffer, format);
}

void ReportFatal(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    // Stays set until Reset, so StartFailed answers true from here on.
    Fake().startFailed = true;
    Record("ReportFatal", {}, buffer, format);
}

bool StartFailed() {
    return Fake().startFailed;
}

int LoadSoundFile(const char* path, int voices, int shareWith) {
    if (path == nullptr) {
        return -1;
    }
    const int handle = Load(path, path, Fake().soundPaths);
    Record("LoadSoundFile", {double(voices), double(shareWith)}, path);
    return handle;
}

int SetSoundLoopPosition(int milliseconds, int handle) {
    Record("SetSoundLoopPosition", {double(milliseconds), double(handle)});
    if (!Known(Fake().soundPaths, handle) || milliseconds < 0) {
        return -1;
    }
    constexpr int kTenMinutes = 600'000;
    auto length = Fake().soundLengths.find(Fake().soundPaths[static_cast<std::size_t>(handle)]);
    // The position must lie strictly inside the sound: with a length of 5000, 4999 is accepted and
    // 5000 refused.
    return milliseconds < (length != Fake().soundLengths.end() ? length->second : kTenMinutes) ? 0
                                                                                               : -1;
}

int PlaySoundHandle(int handle, int mode, int fromStart) {
    // The path is recorded next to the handle, so tests can tell sounds apart without knowing
    // their numbers; an unknown handle is recorded with no text and answers -1.
    Record("PlaySoundHandle", {double(handle), double(mode), double(fromStart)},
           PathOf(Fake().soundPaths, handle).c_str());
    return Known(Fake().soundPaths, handle) ? 0 : -1;
}

int StopSoundHandle(int handle) {
    Record("StopSoundHandle", {double(handle)}, PathOf(Fake().soundPaths, handle).c_str());
    return Known(Fake().soundPaths, handle) ? 0 : -1;
}

int ReadKeyboard(std::uint8_t keys[256]) {
    std::copy(std::begin(Fake().keys), std::end(Fake().keys), keys);
    return 0;
}

// Codes outside 0 to 255 read as up, rather than wrapping as in SetKeyHeld.
int IsKeyHeld(int scanCode) {
    return scanCode >= 0 && scanCode < 256 && Fake().keys[scanCode] != 0 ? 1 : 0;
}

int IsAnyInputHeld(int sources) {
    if ((sources & kInputKeyboard) != 0) {
        for (int code = 0; code < 256; ++code) {
            if (Fake().keys[code] != 0 && CountsAsAnyInput(code)) {
                return 1;
            }
        }
    }
    if ((sources & kInputPads) != 0) {
        for (int pad = 1; pad <= 4; ++pad) {
            if (Fake().pads[pad] != 0) {
                return 1;
            }
        }
    }
    return (sources & kInputMouse) != 0 && Fake().mouse ? 1 : 0;
}

int ReadPad(int padNumber) {
    return padNumber >= 1 && padNumber <= 4 ? Fake().pads[padNumber] : 0;
}

int RandomUpTo(int n) {
    // With nothing queued and no source, the answer is n itself, so runs repeat exactly.
    int value = n;
    if (!Fake().randomQueue.empty()) {
        value = Fake().randomQueue.front();
        Fake().randomQueue.pop_front();
    } else if (Fake().randomSource) {
        value = Fake().randomSource(n);
    }
    // The inner max keeps the bounds in order for a negative n, which std::clamp requires. A
    // queued 7 for n = 3 gives 3; n = -2 gives 0.
    value = std::clamp(value, 0, std::max(n, 0));
    Record("RandomUpTo", {double(n), double(value)});
    return value;
}

// Only recorded: the queue and the source alone decide what RandomUpTo gives.
void SetRandomSeed(std::uint32_t value) {
    Record("SetRandomSeed", {double(value)});
}

}  // namespace platform
