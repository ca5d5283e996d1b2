// A press let go again before the frame reads its input still counts for that frame: keys, pad
// buttons and hat, mouse buttons, pushed as the window system would deliver them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/headless.h"
#include "platform/input.h"
#include "platform/sdl/input_internal.h"
#include "platform/window.h"

namespace {

// Checks that a press and release queued before the same PumpEvents call still read as held for
// that one frame. The tests push SDL events into the queue, pump once for a frame, ask the
// platform what is held, then pump again to see the tap gone. SetUp starts the headless platform
// and then SDL's event and controller subsystems, since pushing events and attaching virtual pads
// both need them. Pads are virtual SDL joysticks, so no hardware is involved.
class TapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The hint has to come before the subsystem starts, because SDL picks its joystick drivers
        // at that point.
        SDL_SetHint(SDL_HINT_JOYSTICK_HIDAPI, "0");
        platform::UseHeadless(platform::HeadlessVideo::kNone, false);
        ASSERT_EQ(platform::StartPlatform(), 0);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER), 0)
            << SDL_GetError();
        // Events queued during start-up are dropped, so that the first pump of a test starts from
        // an empty queue.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: input stops while SDL's controller subsystem is still up, and
        // the platform goes last.
        platform::detail::StopInput();
        SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
        platform::StopPlatform();
    }

    // SDL_PushEvent returns 1 only when the event was queued; 0 means a filter dropped it, so that
    // fails too. The assertion leaves this helper alone, and the calling test runs on.
    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    // Only the scancode is filled in and the key symbol stays 0, so a press has to be recognised
    // by its scancode.
    static void Key(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.scancode = code;
        event.key.repeat = repeat;
        Push(event);
    }
    // Asks three ways, the whole key table, the single key and the any-key query, and expects them
    // to agree. The last holds only while no key but space is down.
    static bool SpaceHeld() {
        std::uint8_t keys[256];
        platform::ReadKeyboard(keys);
        const bool held = platform::IsKeyHeld(platform::key::kSpace) == 1;
        EXPECT_EQ(keys[platform::key::kSpace] == 1, held);
        EXPECT_EQ(platform::IsAnyInputHeld(platform::kInputKeyboard) != 0, held);
        return held;
    }
    // Sets the state that lasts from frame to frame, separately from the queued events, with every
    // other key up.
    static void HoldSpace(bool held) {
        std::uint8_t keys[256] = {};
        keys[platform::key::kSpace] = held ? 1 : 0;
        platform::SetHeldKeys(keys);
    }
    // A plain joystick (2 axes, 12 buttons, a hat) in pad slot 1; its instance id.
    SDL_JoystickID PlugPad() {
        // The arguments after the type are 2 axes, 12 buttons and 1 hat.
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 12, 1);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Event added{};
        added.type = SDL_JOYDEVICEADDED;
        // An added event carries the device index, while button and hat events carry the instance
        // id, which is why the id is returned. The event goes straight to the handler so that the
        // pad is known before a test pushes its buttons.
        added.jdevice.which = index;
        platform::detail::HandleInputEvent(added);
        return SDL_JoystickGetDeviceInstanceID(index);
    }
};

// HoldSpace is not called, so the lasting state says released throughout and only the queued press
// can make the first frame read as held.
TEST_F(TapTest, AKeyTappedBetweenTwoFramesIsHeldForOneFrame) {
    Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    Key(SDL_KEYUP, SDL_SCANCODE_SPACE);
    ASSERT_EQ(platform::PumpEvents(), 0);
    EXPECT_TRUE(SpaceHeld());
    ASSERT_EQ(platform::PumpEvents(), 0);
    EXPECT_FALSE(SpaceHeld());
}

TEST_F(TapTest, AKeyHeldOverFramesReadsAsBefore) {
    // Down before frame 1 and up before frame 4; the key repeats before it is let go.
    Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    HoldSpace(true);
    // Frame 4 is the delicate one: a repeat and the release arrive together. If the repeat counted
    // as a new press, the key would read as held for one frame too many.
    const bool expected[] = {true, true, true, false, false};
    for (int frame = 1; frame <= 5; ++frame) {
        if (frame == 4) {
            Key(SDL_KEYDOWN, SDL_SCANCODE_SPACE, 1);
            Key(SDL_KEYUP, SDL_SCANCODE_SPACE);
            HoldSpace(false);
        }
        ASSERT_EQ(platform::PumpEvents(), 0);
        EXPECT_EQ(SpaceHeld(), expected[frame - 1]) << "frame " << frame;
    }
}

TEST_F(TapTest, PadButtonAndHatTapsCountForOneFrame) {
    const SDL_JoystickID pad = PlugPad();
    SDL_Event button{};
    button.type = SDL_JOYBUTTONDOWN;
    button.jbutton.which = pad;
    button.jbutton.button = 2;
    Push(button);
    button.type = SDL_JOYBUTTONUP;
    Push(button);
    SDL_Event hat{};
    hat.type = SDL_JOYHATMOTION;
    hat.jhat.which = pad;
    // One hat value stands for two directions, so left and up must both be set in the reading.
    hat.jhat.value = SDL_HAT_LEFTUP;
    Push(hat);
    hat.jhat.value = SDL_HAT_CENTERED;
    Push(hat);
    ASSERT_EQ(platform::PumpEvents(), 0);
    EXPECT_EQ(platform::ReadPad(1),
              (platform::kPadButton1 << 2) | platform::kPadLeft | platform::kPadUp);
    EXPECT_EQ(platform::ReadPad(2), 0);
    EXPECT_NE(platform::IsAnyInputHeld(platform::kInputPads), 0);
    ASSERT_EQ(platform::PumpEvents(), 0);
    EXPECT_EQ(platform::ReadPad(1), 0);
    EXPECT_EQ(platform::IsAnyInputHeld(platform::kInputPads), 0);
}

TEST_F(TapTest, ControllerButtonTapsCountForOneFrame) {
    const int index = SDL_JoystickAttachVirtual(
        SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    ASSERT_EQ(SDL_IsGameController(index), SDL_TRUE);
    SDL_Event added{};
    added.type = SDL_JOYDEVICEADDED;
    added.jdevice.which = index;
    platform::detail::HandleInputEvent(added);
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.which = SDL_JoystickGetDeviceInstanceID(index);
    button.cbutton.button = SDL_CONTROLLER_BUTTON_START;
    Push(button);
    button.type = SDL_CONTROLLERBUTTONUP;
    Push(button);
    ASSERT_EQ(platform::PumpEvents(), 0);
    // SDL numbers the start button 6, yet bit 7 is expected: controller buttons go through a
    // mapping, unlike the plain joystick above, where button 2 is simply bit 2.
    EXPECT_EQ(platform::ReadPad(1), platform::kPadButton1 << 7);
    ASSERT_EQ(platform::PumpEvents(), 0);
    EXPECT_EQ(platform::ReadPad(1), 0);
}

TEST_F(TapTest, MouseClicksCountInsideThePictureOnly) {
    struct Case {
        Sint32 x, y;
        // The picture is 480 x 640, so 479,639 is its last pixel, 480 is one column too far right
        // and -1 one row too high.
        bool counts;
    } cases[] = {{100, 100, true}, {479, 639, true}, {480, 100, false}, {100, -1, false}};
    for (const Case& c : cases) {
        SDL_Event click{};
        click.type = SDL_MOUSEBUTTONDOWN;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.x = c.x;
        click.button.y = c.y;
        Push(click);
        click.type = SDL_MOUSEBUTTONUP;
        Push(click);
        ASSERT_EQ(platform::PumpEvents(), 0);
        EXPECT_EQ(platform::IsAnyInputHeld(platform::kInputMouse) != 0, c.counts)
            << c.x << "," << c.y;
        EXPECT_EQ(platform::IsAnyInputHeld(platform::kInputKeyboard), 0);
        // This second pump also clears the click before the next case.
        ASSERT_EQ(platform::PumpEvents(), 0);
        EXPECT_EQ(platform::IsAnyInputHeld(platform::kInputMouse), 0);
    }
}

}  // namespace
