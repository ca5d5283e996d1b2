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
// What FileArrived answers on each call (counted from 0 since Reset); true without a script.
void SetArrivalScript(std::function<bool(int call)> script);

void SetKeyHeld(int scanCode, bool held);
void ReleaseAllKeys();
void SetPadState(int padNumber, int bits);
void SetMouseButtonHeld(bool held);

// RandomUpTo(n) returns source(n) (clamped to 0..n); the default gives n (never 0).
void SetRandomSource(std::function<int(int n)> source);
// Queues values returned before the source is asked; each is clamped to 0..n.
void QueueRandom(std::vector<int> values);

// Pictures and sounds are numbered as the real backend numbers them: each kind from 0, in the
// order of their first successful load (the tiles of one load take consecutive numbers).

// A load of this path fails with -1.
void FailLoad(const std::string& path);
// The size of the picture at path, for the checks the real backend makes on tiles; a picture
// without one is taken to be large enough for any tiles.
void SetPictureSize(const std::string& path, int width, int height);
// The length of the sound at path, for the loop positions the real backend refuses; a sound
// without one is ten minutes long.
void SetSoundLength(const std::string& path, int milliseconds);
// The path a picture or sound handle was loaded from, "" when unknown.
std::string PathOfPicture(int handle);
std::string PathOfSound(int handle);
// The handle a path was loaded as (its first tile for tiles), -1 when never loaded.
int HandleOfPath(const std::string& path);
// How many DrawImageCentered calls so far would have put a picture on the screen: a loaded
// handle at a scale above 0.
int PicturesDrawn();

// The paths PrepareFiles was last given, in order.
const std::vector<std::string>& PreparedFiles();

// Current settings, for assertions.
int TextSize();
int BlendMode();
int BlendParam();
int SleepTotalMilliseconds();

}  // namespace fake
