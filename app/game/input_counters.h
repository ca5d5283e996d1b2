// Per-frame hold counters of every key, of the state bits of pads 1 to 4 and of the named
// actions. No scene steers by them: they are the frame loop's reading of every key and pad each
// frame, which the game has always made, and they are where a scene would look for how long
// something has been held or for an action's bindings.
#pragma once

#include <array>
#include <cstdint>

namespace input {

constexpr int kActionCount = 14;
constexpr int kKeyCount = 256;
constexpr int kPadCount = 4;
constexpr int kPadBitCount = 16;

struct PadBinding {
    std::int32_t mask;
    std::int32_t pad;  // 1 to 4
};

// Indexed by action: "down", "left", "right", "up", "button1" ... "button10".
extern const std::array<const char*, kActionCount> ActionNames;
extern const std::array<int, kActionCount> KeyBindings;
extern const std::array<PadBinding, kActionCount> PadBindings;
extern const std::array<int, kPadCount> PadNumbers;
extern const std::array<std::int32_t, kPadBitCount> PadMasks;

// The counters, kept by the game (Game) from start to end, 0 at first; names as the game has
// always called them.
struct InputCounters {
    std::array<std::int32_t, kActionCount> ActionCounters{};
    std::array<std::int32_t, kActionCount> PreviousActionCounters{};
    std::array<std::int32_t, kKeyCount> KeyCounters{};
    std::array<std::array<std::int32_t, kPadBitCount>, kPadCount> PadCounters{};
    bool KeyboardEnabled = true;
    bool PadEnabled = true;

    // Reads the keyboard and the pads and advances every counter by one frame.
    void UpdateInputCounters();
    // Its last step: the actions from the key and pad counters.
    void UpdateActionCounters();
};

// The index of action name in ActionNames, or -1.
int ActionIndex(const char* name);

}  // namespace input
