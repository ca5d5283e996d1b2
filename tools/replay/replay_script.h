// The key script of the replay tool: one line per step, "COUNT KEYS", the keys held during the
// next COUNT frames. KEYS is "-" for none or names joined by "+"; "#" starts a comment.
//
// Limits, so that no script can run or read for ever: a script is at most 4 MiB, a line at most
// 1024 bytes, and its frames add up to at most 2^31 - 1 (about 414 days of play at 60 frames a
// second, so every frame number also fits the game's own 32-bit frame counts).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace replay {

// The keys a script can hold, as bits of a KeyMask, in this order.
struct KeyName {
    const char* name;
    int scanCode;
};
inline constexpr KeyName kKeys[] = {
    {"space", 57}, {"left", 203},  {"right", 205}, {"up", 200},
    {"down", 208}, {"return", 28}, {"z", 44},
};
inline constexpr int kKeyKinds = static_cast<int>(sizeof kKeys / sizeof kKeys[0]);
using KeyMask = std::uint32_t;

inline constexpr std::int64_t kMaxFrames = 2147483647;
inline constexpr std::size_t kMaxScriptBytes = 4 * 1024 * 1024;
inline constexpr std::size_t kMaxLineBytes = 1024;

struct Step {
    std::int64_t frames;
    KeyMask keys;
};

struct Script {
    std::vector<Step> steps;

    std::int64_t TotalFrames() const;
};

// The keys of one frame after another from the first, in constant time each; none after the
// last step.
class KeyCursor final {
public:
    explicit KeyCursor(const Script& script) : script_(script) {}
    KeyMask Next();

private:
    const Script& script_;
    std::size_t step_ = 0;
    std::int64_t usedOfStep_ = 0;
};

// Parses a script's text. On a malformed line: false, and error reads "name:LINE: reason"; a
// script without a single step is an error too.
bool ParseScript(std::string_view text, const std::string& name, Script& script,
                 std::string& error);

// Reads and parses a file; a file that cannot be read is an error too.
bool LoadScript(const std::string& path, Script& script, std::string& error);

// Text from the user as an error message may show it: at most a prefix of shown bytes, with
// control bytes and every byte past ASCII written as \xNN, so a message stays one line, never
// drives the terminal and hides no invisible character.
inline constexpr std::size_t kQuotedText = 40;
inline constexpr std::size_t kQuotedPath = 512;
std::string Quote(std::string_view text, std::size_t shown = kQuotedText);

// Fills keys[256] with 1 at the scan code of each key in mask, 0 elsewhere.
void FillKeyboard(KeyMask mask, std::uint8_t keys[256]);

}  // namespace replay
