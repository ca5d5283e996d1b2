#include "platform/fake/fake_platform.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <map>
#include <set>

#include "platform/input.h"
#include "platform/picture.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

struct State {
    std::vector<fake::Call> calls;
    int startResult = 0;
    int pumpCalls = 0;
    std::function<int(int)> pumpScript;
    std::uint8_t keys[256] = {};
    int pads[5] = {};
    bool mouse = false;
    std::function<int(int)> randomSource;
    std::deque<int> randomQueue;
    std::set<std::string> failing;
    std::map<std::string, int> handles;
    std::map<int, std::string> paths;
    int nextHandle = 1;
    int textSize = 0;
    int blendMode = 0;
    int blendParam = 0;
    int slept = 0;
    bool recording = true;
};

State& S() {
    static State state;
    return state;
}

void Record(const char* op, std::vector<double> args, std::string text = {},
            std::string format = {}) {
    S().calls.push_back(fake::Call{op, std::move(args), std::move(text), std::move(format)});
}

// Checked before a call's record is built: building it allocates.
bool Recording() {
    return S().recording;
}

int Load(const std::string& key, const std::string& path) {
    if (S().failing.count(path) != 0) {
        return -1;
    }
    auto found = S().handles.find(key);
    if (found != S().handles.end()) {
        return found->second;
    }
    const int handle = S().nextHandle++;
    S().handles[key] = handle;
    S().paths[handle] = path;
    return handle;
}

}  // namespace

namespace fake {

std::string Call::ToString() const {
    std::string out = op + "(";
    bool first = true;
    if (!text.empty()) {
        out += "\"" + text + "\"";
        first = false;
    }
    for (double a : args) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.10g", a);
        out += (first ? "" : ",");
        out += buffer;
        first = false;
    }
    return out + ")";
}

void Reset() {
    S() = State{};
}

void SetRecording(bool on) {
    S().recording = on;
}

const std::vector<Call>& Calls() {
    return S().calls;
}

std::vector<std::string> CallStrings(const std::vector<std::string>& ops) {
    std::vector<std::string> out;
    for (const Call& c : S().calls) {
        if (ops.empty() || std::find(ops.begin(), ops.end(), c.op) != ops.end()) {
            out.push_back(c.ToString());
        }
    }
    return out;
}

void ClearCalls() {
    S().calls.clear();
}

void SetStartResult(int result) {
    S().startResult = result;
}
void SetPumpScript(std::function<int(int)> script) {
    S().pumpScript = std::move(script);
}
void SetKeyHeld(int scanCode, bool held) {
    S().keys[scanCode & 255] = held ? 1 : 0;
}
void ReleaseAllKeys() {
    std::fill(std::begin(S().keys), std::end(S().keys), std::uint8_t{0});
}
void SetPadState(int padNumber, int bits) {
    if (padNumber >= 1 && padNumber <= 4) {
        S().pads[padNumber] = bits;
    }
}
void SetMouseButtonHeld(bool held) {
    S().mouse = held;
}
void SetRandomSource(std::function<int(int)> source) {
    S().randomSource = std::move(source);
}
void QueueRandom(std::vector<int> values) {
    S().randomQueue.insert(S().randomQueue.end(), values.begin(), values.end());
}
void FailLoad(const std::string& path) {
    S().failing.insert(path);
}

std::string PathOfHandle(int handle) {
    auto found = S().paths.find(handle);
    return found == S().paths.end() ? std::string() : found->second;
}

int HandleOfPath(const std::string& path) {
    auto found = S().handles.find(path);
    if (found == S().handles.end()) {
        found = S().handles.find(path + "#0");
    }
    return found == S().handles.end() ? -1 : found->second;
}

int TextSize() {
    return S().textSize;
}
int BlendMode() {
    return S().blendMode;
}
int BlendParam() {
    return S().blendParam;
}
int SleepTotalMilliseconds() {
    return S().slept;
}

}  // namespace fake

namespace platform {

void SetLogFileEnabled(bool enabled) {
    if (Recording()) {
        Record("SetLogFileEnabled", {enabled ? 1.0 : 0.0});
    }
}
void SetWindowedMode(bool windowed) {
    if (Recording()) {
        Record("SetWindowedMode", {windowed ? 1.0 : 0.0});
    }
}
void SetWindowCaption(const char* caption) {
    if (Recording()) {
        Record("SetWindowCaption", {}, caption);
    }
}
void SetWindowSizePolicy(bool resizable, bool fit) {
    if (Recording()) {
        Record("SetWindowSizePolicy", {resizable ? 1.0 : 0.0, fit ? 1.0 : 0.0});
    }
}
void SetScreenMode(int width, int height, int depth, int rate) {
    if (Recording()) {
        Record("SetScreenMode", {double(width), double(height), double(depth), double(rate)});
    }
}
void SetWindowClientSize(int width, int height) {
    if (Recording()) {
        Record("SetWindowClientSize", {double(width), double(height)});
    }
}
int StartPlatform() {
    if (Recording()) {
        Record("StartPlatform", {});
    }
    return S().startResult;
}
void SelectBackBuffer() {
    if (Recording()) {
        Record("SelectBackBuffer", {});
    }
}
int PumpEvents() {
    if (Recording()) {
        Record("PumpEvents", {});
    }
    const int call = S().pumpCalls++;
    return S().pumpScript ? S().pumpScript(call) : 0;
}
void PresentBackBuffer() {
    if (Recording()) {
        Record("PresentBackBuffer", {});
    }
}
void StopPlatform() {
    if (Recording()) {
        Record("StopPlatform", {});
    }
}
void SleepMilliseconds(int milliseconds) {
    if (Recording()) {
        Record("SleepMilliseconds", {double(milliseconds)});
    }
    S().slept += milliseconds;
}

void SetClearColor(int r, int g, int b) {
    if (Recording()) {
        Record("SetClearColor", {double(r), double(g), double(b)});
    }
}
void ClearBackBuffer() {
    if (Recording()) {
        Record("ClearBackBuffer", {});
    }
}
void SetTransparentColor(int r, int g, int b) {
    if (Recording()) {
        Record("SetTransparentColor", {double(r), double(g), double(b)});
    }
}

int LoadImageFile(const char* path, int flags) {
    const int handle = Load(path, path);
    if (Recording()) {
        Record("LoadImageFile", {double(flags)}, path);
    }
    return handle;
}

int LoadImageTiles(const char* path, int tileCount, int across, int down, int tileWidth,
                   int tileHeight, int* handles, int flags) {
    if (Recording()) {
        Record("LoadImageTiles",
               {double(tileCount), double(across), double(down), double(tileWidth),
                double(tileHeight), double(flags)},
               path);
    }
    const bool fails = S().failing.count(path) != 0;
    for (int i = 0; i < tileCount; ++i) {
        handles[i] = fails ? -1 : Load(std::string(path) + "#" + std::to_string(i), path);
    }
    return fails ? -1 : 0;
}

void DrawImageCentered(int x, int y, double scale, double angle, int handle, int transparent,
                       int mirrored) {
    if (Recording()) {
        Record("DrawImageCentered", {double(x), double(y), scale, angle, double(handle),
                                     double(transparent), double(mirrored)});
    }
}

void SetBlend(int mode, int param) {
    if (Recording()) {
        Record("SetBlend", {double(mode), double(param)});
    }
    S().blendMode = mode;
    S().blendParam = param;
}

void FillRect(int x1, int y1, int x2, int y2, Colour colour, int filled) {
    if (Recording()) {
        Record("FillRect",
               {double(x1), double(y1), double(x2), double(y2), double(colour), double(filled)});
    }
}

void SetTextSize(int size) {
    if (Recording()) {
        Record("SetTextSize", {double(size)});
    }
    S().textSize = size;
}

void PrepareText(int size, const char* characters) {
    if (Recording()) {
        Record("PrepareText", {double(size)}, characters);
    }
}

void DrawTextFormatted(int x, int y, Colour colour, const char* format, ...) {
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (Recording()) {
        Record("DrawTextFormatted", {double(x), double(y), double(colour)}, buffer, format);
    }
}

int LoadSoundFile(const char* path, int voices, int shareWith) {
    const int handle = Load(path, path);
    if (Recording()) {
        Record("LoadSoundFile", {double(voices), double(shareWith)}, path);
    }
    return handle;
}

int SetSoundLoopPosition(int milliseconds, int handle) {
    if (Recording()) {
        Record("SetSoundLoopPosition", {double(milliseconds), double(handle)});
    }
    return handle < 0 ? -1 : 0;
}

int PlaySoundHandle(int handle, int mode, int fromStart) {
    if (Recording()) {
        Record("PlaySoundHandle", {double(handle), double(mode), double(fromStart)},
               fake::PathOfHandle(handle));
    }
    return handle < 0 ? -1 : 0;
}

int StopSoundHandle(int handle) {
    if (Recording()) {
        Record("StopSoundHandle", {double(handle)}, fake::PathOfHandle(handle));
    }
    return handle < 0 ? -1 : 0;
}

int ReadKeyboard(std::uint8_t keys[256]) {
    std::copy(std::begin(S().keys), std::end(S().keys), keys);
    return 0;
}

int IsKeyHeld(int scanCode) {
    return scanCode >= 0 && scanCode < 256 && S().keys[scanCode] != 0 ? 1 : 0;
}

int IsAnyInputHeld(int sources) {
    if ((sources & kInputKeyboard) != 0) {
        for (int code = 0; code < 256; ++code) {
            const bool ignored =
                code == key::kCapsLock || code == key::kKana || code == key::kKanji;
            if (!ignored && S().keys[code] != 0) {
                return 1;
            }
        }
    }
    if ((sources & kInputPads) != 0) {
        for (int pad = 1; pad <= 4; ++pad) {
            if (S().pads[pad] != 0) {
                return 1;
            }
        }
    }
    return (sources & kInputMouse) != 0 && S().mouse ? 1 : 0;
}

int ReadPad(int padNumber) {
    return padNumber >= 1 && padNumber <= 4 ? S().pads[padNumber] : 0;
}

int RandomUpTo(int n) {
    int value = n;
    if (!S().randomQueue.empty()) {
        value = S().randomQueue.front();
        S().randomQueue.pop_front();
    } else if (S().randomSource) {
        value = S().randomSource(n);
    }
    value = std::clamp(value, 0, std::max(n, 0));
    if (Recording()) {
        Record("RandomUpTo", {double(n), double(value)});
    }
    return value;
}

void SetRandomSeed(std::uint32_t value) {
    if (Recording()) {
        Record("SetRandomSeed", {double(value)});
    }
}

}  // namespace platform
