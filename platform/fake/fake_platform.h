// The recording test double of the platform: scripted keys, pads and random numbers; every
// drawing, text, sound and lifetime call is recorded with its arguments, in order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fake {

struct Call {
    std::string op;            // the platform operation's name, e.g. "DrawImageCentered"
    std::vector<double> args;  // numeric arguments in order (ints are exact)
    std::string text;          // path, caption, or the formatted text of DrawTextFormatted
    std::string format;        // the format string of DrawTextFormatted

    // "Op(a,b,...)" or "Op(\"text\",a,...)": easy to compare in tests.
    std::string ToString() const;
};

// Forgets every call and script and restores the defaults below.
void Reset();

// Off: calls are no longer recorded (and the double allocates nothing per call).
void SetRecording(bool on);

const std::vector<Call>& Calls();
// The recorded calls whose op is one of ops, as strings.
std::vector<std::string> CallStrings(const std::vector<std::string>& ops = {});
void ClearCalls();

// StartPlatform's result (default 0).
void SetStartResult(int result);
// PumpEvents' result for its n-th call (0-based); the default script returns 0 for ever.
void SetPumpScript(std::function<int(int call)> script);

void SetKeyHeld(int scanCode, bool held);
void ReleaseAllKeys();
void SetPadState(int padNumber, int bits);
void SetMouseButtonHeld(bool held);

// RandomUpTo(n) returns source(n) (clamped to 0..n); the default gives n (never 0).
void SetRandomSource(std::function<int(int n)> source);
// Queues values returned before the source is asked; each is clamped to 0..n.
void QueueRandom(std::vector<int> values);

// A load of this path fails with -1.
void FailLoad(const std::string& path);
// The path a handle was loaded from, "" when unknown.
std::string PathOfHandle(int handle);
// The handle a path was loaded as, -1 when never loaded.
int HandleOfPath(const std::string& path);

// Current settings, for assertions.
int TextSize();
int BlendMode();
int BlendParam();
int SleepTotalMilliseconds();

}  // namespace fake
