// The key script of the replay tool: one line per step, "COUNT KEYS", the keys held during the
// next COUNT frames. KEYS is "-" for none or names joined by "+"; "#" starts a comment.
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

struct Step {
    std::int64_t frames;
    KeyMask keys;
};

struct Script {
    std::vector<Step> steps;

    std::int64_t TotalFrames() const;
    // The keys held in frame index (0 = the first frame); none after the last step.
    KeyMask KeysAt(std::int64_t index) const;
};

// Parses a script's text. On a malformed line: false, and error reads "name:LINE: reason".
bool ParseScript(std::string_view text, const std::string& name, Script& script,
                 std::string& error);

// Reads and parses a file; a file that cannot be read is an error too.
bool LoadScript(const std::string& path, Script& script, std::string& error);

// Fills keys[256] with 1 at the scan code of each key in mask, 0 elsewhere.
void FillKeyboard(KeyMask mask, std::uint8_t keys[256]);

}  // namespace replay
