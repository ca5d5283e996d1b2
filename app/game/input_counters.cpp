/*
 * Turns the state of the keyboard and pads into hold counts, once per UpdateInputCounters call: a
 * count rises while its input is down and returns to 0 when it is not. Keys and pad bits are
 * counted first, then UpdateActionCounters looks those counts up through the binding tables, which
 * share one index per action with ActionNames.
 */
#include "app/game/input_counters.h"

#include <cstring>

#include "platform/input.h"

namespace input {

namespace {

// Each mask doubles the one before, so entry j has only bit j set: 1, 2, 4 and so on up to 32768.
constexpr std::array<std::int32_t, kPadBitCount> MakePadMasks() {
    std::array<std::int32_t, kPadBitCount> masks{};
    masks[0] = 1;
    for (int j = 1; j < kPadBitCount; ++j) {
        masks[j] = masks[j - 1] * 2;
    }
    return masks;
}

// The last index holding mask, or 0 when none does.
int MaskIndex(std::int32_t mask) {
    int index = 0;
    for (int j = 0; j < kPadBitCount; ++j) {
        if (PadMasks[j] == mask) {
            index = j;
        }
    }
    return index;
}

}  // namespace

const std::array<const char*, kActionCount> ActionNames = {
    "down",    "left",    "right",   "up",      "button1", "button2", "button3",
    "button4", "button5", "button6", "button7", "button8", "button9", "button10"};

// Each value indexes KeyCounters, so it must stay below kKeyCount: "down" reads KeyCounters[208].
const std::array<int, kActionCount> KeyBindings = {208, 203, 205, 200, 57, 45, 46,
                                                   47,  30,  31,  32,  33, 16, 17};

const std::array<PadBinding, kActionCount> PadBindings = {{{1, 1},
                                                           {2, 1},
                                                           {4, 1},
                                                           {8, 1},
                                                           {16, 1},
                                                           {32, 1},
                                                           {64, 1},
                                                           {128, 1},
                                                           {256, 1},
                                                           {512, 1},
                                                           {1024, 1},
                                                           {2048, 1},
                                                           {4096, 1},
                                                           {8192, 1}}};

// Row r of PadCounters is filled from PadNumbers[r] but read back at binding.pad - 1, so these
// must stay 1 to 4 in order.
const std::array<int, kPadCount> PadNumbers = {1, 2, 3, 4};
const std::array<std::int32_t, kPadBitCount> PadMasks = MakePadMasks();

int ActionIndex(const char* name) {
    for (int a = 0; a < kActionCount; ++a) {
        if (std::strcmp(ActionNames[a], name) == 0) {
            return a;
        }
    }
    return -1;
}

void InputCounters::UpdateInputCounters() {
    // While disabled, the key counts keep their last values; the same test in UpdateActionCounters
    // keeps them from the actions.
    if (KeyboardEnabled) {
        std::uint8_t snapshot[kKeyCount];
        platform::ReadKeyboard(snapshot);
        for (int c = 0; c < kKeyCount; ++c) {
            KeyCounters[c] = snapshot[c] == 1 ? KeyCounters[c] + 1 : 0;
        }
    }
    if (PadEnabled) {
        for (int r = 0; r < kPadCount; ++r) {
            const int state = platform::ReadPad(PadNumbers[r]);
            for (int j = 0; j < kPadBitCount; ++j) {
                PadCounters[r][j] = (state & PadMasks[j]) != 0 ? PadCounters[r][j] + 1 : 0;
            }
        }
    }
    UpdateActionCounters();
}

void InputCounters::UpdateActionCounters() {
    for (int a = 0; a < kActionCount; ++a) {
        bool held = false;
        if (KeyboardEnabled && KeyCounters[KeyBindings[a]] != 0) {
            PreviousActionCounters[a] = ActionCounters[a];
            ActionCounters[a] += 1;
            held = true;
        }
        const PadBinding& binding = PadBindings[a];
        // For "right", bound to {4, 1}, this reads PadCounters[0][2]: pads count from 1, and mask
        // 4 is at index 2.
        if (PadEnabled && PadCounters[binding.pad - 1][MaskIndex(binding.mask)] != 0) {
            PreviousActionCounters[a] = ActionCounters[a];
            ActionCounters[a] += 1;
            held = true;
        }
        // On the first frame without input, the previous counter still holds the length of the
        // hold while the current one is 0; a frame later both are 0.
        if (!held) {
            PreviousActionCounters[a] = ActionCounters[a];
            ActionCounters[a] = 0;
        }
    }
}

}  // namespace input
