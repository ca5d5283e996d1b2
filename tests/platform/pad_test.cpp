// Game pads through SDL's virtual joysticks: no device needed.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/sdl/input_internal.h"

namespace {

// Checks how joystick input becomes pad state bits, using SDL's virtual joysticks. One test hands
// an open joystick straight to JoystickState; the other sends plug and unplug events to
// HandleInputEvent and then asks PadSlotState what each slot holds. Values set on a virtual
// joystick show up only after SDL_JoystickUpdate, so the tests set, update and then read.
class PadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the subsystem starts, so that SDL's HIDAPI drivers are already off at the
        // first device scan.
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    }
    void TearDown() override {
        // The input code stops first, while the joystick subsystem it works with is still up.
        platform::detail::StopInput();
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    // Attaches a plain joystick (no controller mapping) with 2 axes, 12 buttons and a hat.
    int Attach() {
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 12, 1);
        // EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value. A
        // failed attach hands its negative index on to the caller.
        EXPECT_GE(index, 0) << SDL_GetError();
        return index;
    }

    // Hands the event straight to the input code, past SDL's queue. As in SDL's own events, which
    // is a device index for an added pad but an instance ID for a removed one.
    static void Plug(Uint32 type, Sint32 which) {
        SDL_Event event{};
        event.type = type;
        event.jdevice.which = which;
        platform::detail::HandleInputEvent(event);
    }
};

TEST_F(PadTest, StickHatAndButtonsGiveTheStateBits) {
    int index = Attach();
    SDL_Joystick* joystick = SDL_JoystickOpen(index);
    ASSERT_NE(joystick, nullptr);
    // Button b is expected at bit b + 4: button 9 gives 1 << 13, button 11 gives 1 << 15 = 32768.
    struct Case {
        Sint16 x, y;
        Uint8 hat;
        int button;  // 0-based, -1 none
        int expected;
    } cases[] = {
        {0, 0, SDL_HAT_CENTERED, -1, 0},
        {7999, -7999, SDL_HAT_CENTERED, -1, 0},  // inside the dead zone
        {0, 32767, SDL_HAT_CENTERED, -1, platform::kPadDown},
        {-32768, 0, SDL_HAT_CENTERED, -1, platform::kPadLeft},
        {20000, -20000, SDL_HAT_CENTERED, -1, platform::kPadRight | platform::kPadUp},
        {0, 0, SDL_HAT_LEFTDOWN, -1, platform::kPadLeft | platform::kPadDown},
        {0, 0, SDL_HAT_UP, -1, platform::kPadUp},
        {0, 0, SDL_HAT_CENTERED, 0, platform::kPadButton1},
        {0, 0, SDL_HAT_CENTERED, 9, 1 << 13},
        {0, 0, SDL_HAT_CENTERED, 11, 32768},
    };
    for (const Case& c : cases) {
        SDL_JoystickSetVirtualAxis(joystick, 0, c.x);
        SDL_JoystickSetVirtualAxis(joystick, 1, c.y);
        SDL_JoystickSetVirtualHat(joystick, 0, c.hat);
        // Every button is written for each case, which releases the one the case before held down;
        // -1 matches none.
        for (int b = 0; b < 12; ++b) {
            SDL_JoystickSetVirtualButton(joystick, b, b == c.button ? 1 : 0);
        }
        SDL_JoystickUpdate();
        EXPECT_EQ(platform::detail::JoystickState(joystick), c.expected)
            << c.x << "," << c.y << " hat " << int(c.hat) << " button " << c.button;
    }
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(index);
}

TEST_F(PadTest, PadsPluggedInAndOutWhileRunning) {
    int first = Attach();
    int second = Attach();
    Plug(SDL_JOYDEVICEADDED, first);
    Plug(SDL_JOYDEVICEADDED, second);
    Plug(SDL_JOYDEVICEADDED, first);  // a repeated notice takes no second slot
    // Instance IDs are taken before anything is detached: they stay with their pad, while device
    // indices can shift.
    SDL_JoystickID firstId = SDL_JoystickGetDeviceInstanceID(first);
    SDL_JoystickID secondId = SDL_JoystickGetDeviceInstanceID(second);
    // SDL finds only opened joysticks by ID, so a non-null result shows that the added event
    // opened the pad.
    SDL_Joystick* pad2 = SDL_JoystickFromInstanceID(secondId);
    ASSERT_NE(pad2, nullptr);
    SDL_JoystickSetVirtualButton(pad2, 1, 1);
    SDL_JoystickUpdate();
    EXPECT_EQ(platform::detail::PadSlotState(1), 0);
    EXPECT_EQ(platform::detail::PadSlotState(2), 32);
    EXPECT_EQ(platform::detail::PadSlotState(3), 0);

    // Pad 1 goes; its slot is free for the next pad, and pad 2 stays pad 2.
    Plug(SDL_JOYDEVICEREMOVED, firstId);
    SDL_JoystickDetachVirtual(first);
    EXPECT_EQ(platform::detail::PadSlotState(2), 32);
    int third = Attach();
    Plug(SDL_JOYDEVICEADDED, third);
    SDL_Joystick* pad1 = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(third));
    ASSERT_NE(pad1, nullptr);
    SDL_JoystickSetVirtualButton(pad1, 0, 1);
    SDL_JoystickUpdate();
    EXPECT_EQ(platform::detail::PadSlotState(1), 16);

    Plug(SDL_JOYDEVICEREMOVED, secondId);
    EXPECT_EQ(platform::detail::PadSlotState(2), 0);
    // Slot numbers with no pad behind them read as 0.
    for (int pad : {-1, 0, 5}) {
        EXPECT_EQ(platform::detail::PadSlotState(pad), 0);
    }
}

}  // namespace
