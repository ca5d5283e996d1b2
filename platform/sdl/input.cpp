// Keyboard, game pads and mouse.
#include "platform/input.h"

#include <array>
#include <cstring>

#include "platform/any_input.h"
#include "platform/headless.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/input_internal.h"
#include "platform/sdl/scan_codes.h"

namespace platform {

namespace {

using detail::GetBackend;

constexpr int kPadCount = 4;
// SDL's axes run from -32768 to 32767, so about a quarter of the way each side counts as centred;
// exactly 8000 still does.
constexpr Sint16 kStickDeadZone = 8000;
constexpr int kPadButtons = 12;

// One slot. An id of -1 marks it free, and at most one of the two handles is set, which also tells
// how the device is read.
struct Pad {
    SDL_JoystickID id = -1;
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;  // when SDL knows no controller mapping for the device
};

// The state all functions here share. A frame fills it in order: BeginInputFrame clears the taps,
// HandleInputEvent notes new ones, TakeKeyboard builds frameKeys.
struct Input {
    std::array<std::uint8_t, 256> heldKeys{};  // headless keyboard
    std::array<Pad, kPadCount> pads;
    // What went down while this frame's events were pumped: it counts as held for the frame even
    // when it was let go again before the frame read it, so a quick tap is never lost.
    std::array<std::uint8_t, 256> tappedKeys{};
    // Indexed by slot from 0, in the same bits as PadSlotState, so ReadPad can simply OR the two.
    std::array<int, kPadCount> tappedPads{};
    bool tappedMouse = false;
    // The keyboard as this frame reads it, taken once its events are in: every read of the frame
    // sees the same keys, and none rebuilds them.
    std::array<std::uint8_t, 256> frameKeys{};
};

Input& GetInput() {
    static Input input;
    return input;
}

// Resetting the whole slot puts its id back to -1, which frees it for OpenPad; closing an empty
// slot does nothing.
void ClosePad(Pad& pad) {
    if (pad.controller != nullptr) {
        SDL_GameControllerClose(pad.controller);
    } else if (pad.joystick != nullptr) {
        SDL_JoystickClose(pad.joystick);
    }
    pad = Pad{};
}

void OpenPad(int deviceIndex) {
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    auto& pads = GetInput().pads;
    // A device that already has a slot keeps it, so a repeated report neither opens it twice nor
    // takes a second slot.
    for (const Pad& pad : pads) {
        if (pad.id == id) {
            return;
        }
    }
    for (Pad& pad : pads) {
        if (pad.id != -1) {
            continue;
        }
        if (SDL_IsGameController(deviceIndex) == SDL_TRUE) {
            pad.controller = SDL_GameControllerOpen(deviceIndex);
        }
        // Also reached when SDL knows a mapping but could not open the controller.
        if (pad.controller == nullptr) {
            pad.joystick = SDL_JoystickOpen(deviceIndex);
        }
        if (pad.controller != nullptr || pad.joystick != nullptr) {
            pad.id = id;
        }
        // Only the first free slot is tried. If nothing opened, its id is still -1 and the next
        // device can have it; with all slots taken the loop ends and the device is ignored.
        return;
    }
}

// SDL's y axis grows downwards, so a positive y is down. Each axis is judged alone, so diagonals
// set two bits: x = 9000, y = -20000 gives kPadRight | kPadUp.
int StickBits(Sint16 x, Sint16 y) {
    int bits = 0;
    if (y > kStickDeadZone)
        bits |= kPadDown;
    if (x < -kStickDeadZone)
        bits |= kPadLeft;
    if (x > kStickDeadZone)
        bits |= kPadRight;
    if (y < -kStickDeadZone)
        bits |= kPadUp;
    return bits;
}

}  // namespace

namespace detail {

// The state bit of a controller button: the d-pad gives directions, buttons 1 to 12 come in the
// order an XInput pad reports them to DirectInput.
int ControllerButtonBit(SDL_GameControllerButton button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return kPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return kPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return kPadRight;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return kPadUp;
        default:
            break;
    }
    constexpr SDL_GameControllerButton kButtons[kPadButtons] = {
        SDL_CONTROLLER_BUTTON_A,
        SDL_CONTROLLER_BUTTON_B,
        SDL_CONTROLLER_BUTTON_X,
        SDL_CONTROLLER_BUTTON_Y,
        SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
        SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
        SDL_CONTROLLER_BUTTON_BACK,
        SDL_CONTROLLER_BUTTON_START,
        SDL_CONTROLLER_BUTTON_LEFTSTICK,
        SDL_CONTROLLER_BUTTON_RIGHTSTICK,
        SDL_CONTROLLER_BUTTON_GUIDE,
        SDL_CONTROLLER_BUTTON_MISC1,
    };
    // The place in the table is the shift: X stands at index 2 and gives kPadButton1 << 2.
    for (int k = 0; k < kPadButtons; ++k) {
        if (kButtons[k] == button) {
            return kPadButton1 << k;
        }
    }
    // Buttons outside the table add no bit when the callers OR the result in.
    return 0;
}

// SDL reports a diagonal hat as two direction bits together, so each direction is tested on its
// own.
int HatBits(Uint8 hat) {
    int bits = 0;
    if (hat & SDL_HAT_DOWN)
        bits |= kPadDown;
    if (hat & SDL_HAT_LEFT)
        bits |= kPadLeft;
    if (hat & SDL_HAT_RIGHT)
        bits |= kPadRight;
    if (hat & SDL_HAT_UP)
        bits |= kPadUp;
    return bits;
}

int ControllerState(SDL_GameController* controller) {
    int bits = StickBits(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX),
                         SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
        const auto button = static_cast<SDL_GameControllerButton>(b);
        if (SDL_GameControllerGetButton(controller, button) != 0) {
            bits |= ControllerButtonBit(button);
        }
    }
    return bits;
}

int JoystickState(SDL_Joystick* joystick) {
    int bits = 0;
    // A device with fewer than two axes, or without a hat, just adds no directions; the failure
    // values of SDL's counts are negative and fail these tests too.
    if (SDL_JoystickNumAxes(joystick) >= 2) {
        bits |= StickBits(SDL_JoystickGetAxis(joystick, 0), SDL_JoystickGetAxis(joystick, 1));
    }
    if (SDL_JoystickNumHats(joystick) >= 1) {
        bits |= HatBits(SDL_JoystickGetHat(joystick, 0));
    }
    int buttons = SDL_JoystickNumButtons(joystick);
    // Bounded by the device's own count and by the 12 buttons the state has room for; further
    // buttons are ignored.
    for (int k = 0; k < kPadButtons && k < buttons; ++k) {
        if (SDL_JoystickGetButton(joystick, k) != 0)
            bits |= kPadButton1 << k;
    }
    return bits;
}

int PadSlotState(int padNumber) {
    if (padNumber < 1 || padNumber > kPadCount) {
        return 0;
    }
    const Pad& pad = GetInput().pads[static_cast<std::size_t>(padNumber - 1)];
    if (pad.controller != nullptr) {
        return ControllerState(pad.controller);
    }
    if (pad.joystick != nullptr) {
        return JoystickState(pad.joystick);
    }
    return 0;
}

}  // namespace detail

namespace {

// The pad slot of a device, or null when it has none.
Pad* PadOf(SDL_JoystickID id) {
    // Looking up -1 would find a free slot, so the id must be that of a real device.
    for (Pad& pad : GetInput().pads) {
        if (pad.id == id) {
            return &pad;
        }
    }
    return nullptr;
}

// The pointer must come from PadOf: its distance from the start of the array is the index into
// tappedPads.
std::size_t SlotOf(const Pad* pad) {
    return static_cast<std::size_t>(pad - GetInput().pads.data());
}

// A click inside the window's client area (headless: inside the 480 x 640 picture).
bool InClientArea(Uint32 windowId, Sint32 x, Sint32 y) {
    // These sizes hold only for a headless run without a window; where there is a window, its own
    // size replaces them.
    int width = detail::kVisibleWidth;
    int height = detail::kVisibleHeight;
    if (SDL_Window* window = GetBackend().window) {
        if (windowId != SDL_GetWindowID(window)) {
            return false;
        }
        SDL_GetWindowSize(window, &width, &height);
    } else if (!GetBackend().headless) {
        return false;
    }
    return x >= 0 && y >= 0 && x < width && y < height;
}

// The button as it is now, where InClientArea judges a press event. SDL gives the position
// relative to the window with mouse focus, so the focus is checked before x and y are compared
// with this window's size. Without a window it is false, and only tappedMouse can count.
bool MouseButtonInClientArea() {
    SDL_Window* window = GetBackend().window;
    if (window == nullptr || SDL_GetMouseFocus() != window ||
        (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) == 0) {
        return false;
    }
    int x = 0, y = 0, width = 0, height = 0;
    Uint32 buttons = SDL_GetMouseState(&x, &y);
    SDL_GetWindowSize(window, &width, &height);
    return buttons != 0 && x >= 0 && y >= 0 && x < width && y < height;
}

}  // namespace

namespace detail {

// The taps are cleared before TakeKeyboard, which would otherwise merge old ones into the first
// frameKeys. In a windowed run, keys already down at the start are seen at once.
void StartInput() {
    GetInput().heldKeys.fill(0);
    BeginInputFrame();
    TakeKeyboard();
}

void StopInput() {
    for (Pad& pad : GetInput().pads) {
        ClosePad(pad);
    }
}

// Leaves frameKeys alone: until TakeKeyboard runs, reads still see the last frame's keys.
void BeginInputFrame() {
    auto& input = GetInput();
    input.tappedKeys.fill(0);
    input.tappedPads.fill(0);
    input.tappedMouse = false;
}

void TakeKeyboard() {
    auto& input = GetInput();
    auto& keys = input.frameKeys;
    // A headless run takes its keys from SetHeldKeys, never from SDL's keyboard state.
    if (GetBackend().headless) {
        keys = input.heldKeys;
    } else {
        keys.fill(0);
        int count = 0;
        const Uint8* state = SDL_GetKeyboardState(&count);
        for (int sdl = 0; sdl < count && sdl < SDL_NUM_SCANCODES; ++sdl) {
            const std::uint8_t code = kDirectInputOfScancode[static_cast<std::size_t>(sdl)];
            // Code 0 means the key has no DirectInput counterpart. Keys are only set here, never
            // cleared, so if two scancodes share a code, the one that is up cannot hide the one
            // held.
            if (state[sdl] != 0 && code != 0) {
                keys[code] = 1;
            }
        }
    }
    // A key pressed and let go within one pump is 0 in SDL's state but 1 in tappedKeys, so it
    // reads as held for this frame; the next BeginInputFrame clears the tap and it reads as 0.
    for (std::size_t code = 0; code < keys.size(); ++code) {
        keys[code] |= input.tappedKeys[code];
    }
}

void HandleInputEvent(const SDL_Event& event) {
    auto& input = GetInput();
    switch (event.type) {
        case SDL_JOYDEVICEADDED:
            // For an added device, which is SDL's device index, and OpenPad turns it into an
            // instance id; in the other events here it is already the instance id that PadOf looks
            // for.
            OpenPad(event.jdevice.which);
            break;
        case SDL_JOYDEVICEREMOVED:
            if (Pad* pad = PadOf(event.jdevice.which)) {
                ClosePad(*pad);
            }
            break;
        case SDL_KEYDOWN:
            // A key held long enough to repeat is held anyway.
            if (event.key.repeat == 0) {
                const auto sdl = static_cast<std::size_t>(event.key.keysym.scancode);
                if (sdl < detail::kDirectInputOfScancode.size()) {
                    if (const std::uint8_t code = detail::kDirectInputOfScancode[sdl]; code != 0) {
                        input.tappedKeys[code] = 1;
                    }
                }
            }
            break;
        case SDL_CONTROLLERBUTTONDOWN:
            // A press from a device without a slot is dropped, since ReadPad could not report it.
            if (Pad* pad = PadOf(event.cbutton.which); pad != nullptr && pad->controller) {
                input.tappedPads[SlotOf(pad)] |= ControllerButtonBit(
                    static_cast<SDL_GameControllerButton>(event.cbutton.button));
            }
            break;
        // A device with a controller mapping reports these too, as raw numbers: its controller
        // events above count instead.
        case SDL_JOYBUTTONDOWN:
            if (Pad* pad = PadOf(event.jbutton.which);
                pad != nullptr && !pad->controller && event.jbutton.button < kPadButtons) {
                input.tappedPads[SlotOf(pad)] |= kPadButton1 << event.jbutton.button;
            }
            break;
        case SDL_JOYHATMOTION:
            // Only hat 0 counts, as in JoystickState. A hat springing back to the centre gives no
            // bits and leaves the noted directions standing until the next frame.
            if (Pad* pad = PadOf(event.jhat.which);
                pad != nullptr && !pad->controller && event.jhat.hat == 0) {
                input.tappedPads[SlotOf(pad)] |= HatBits(event.jhat.value);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (InClientArea(event.button.windowID, event.button.x, event.button.y)) {
                input.tappedMouse = true;
            }
            break;
        default:
            break;
    }
}

}  // namespace detail

// Any value but 0 becomes 1, and keys must hold 256 entries. Only headless runs read heldKeys, and
// StartInput clears it, so keys set before the platform starts are lost.
void SetHeldKeys(const std::uint8_t keys[256]) {
    auto& held = GetInput().heldKeys;
    for (std::size_t i = 0; i < held.size(); ++i) {
        held[i] = keys[i] != 0 ? 1 : 0;
    }
    // The replay tool sets the keys between frames without pumping events.
    if (detail::Started()) {
        // Taps noted since the last BeginInputFrame are merged in again, so a key cleared here
        // still reads as held if it was tapped.
        detail::TakeKeyboard();
    }
}

// The buffer is filled either way, with zeros before the platform starts, and the result is 0 in
// both cases.
int ReadKeyboard(std::uint8_t keys[256]) {
    if (!detail::Started()) {
        std::memset(keys, 0, 256);
        return 0;
    }
    std::memcpy(keys, GetInput().frameKeys.data(), 256);
    return 0;
}

int IsKeyHeld(int scanCode) {
    if (scanCode < 0 || scanCode > 255 || !detail::Started()) {
        return 0;
    }
    return GetInput().frameKeys[static_cast<std::size_t>(scanCode)] != 0 ? 1 : 0;
}

int IsAnyInputHeld(int sources) {
    if (!detail::Started()) {
        return 0;
    }
    if ((sources & kInputKeyboard) != 0) {
        const auto& keys = GetInput().frameKeys;
        for (int code = 0; code < 256; ++code) {
            // Keys that CountsAsAnyInput refuses are passed over here, though IsKeyHeld still
            // reports them.
            if (keys[static_cast<std::size_t>(code)] != 0 && CountsAsAnyInput(code)) {
                return 1;
            }
        }
    }
    if ((sources & kInputPads) != 0) {
        for (int pad = 1; pad <= kPadCount; ++pad) {
            if (ReadPad(pad) != 0) {
                return 1;
            }
        }
    }
    // tappedMouse catches a click that ended before this read; the live state catches a button
    // still down from an earlier frame.
    if ((sources & kInputMouse) != 0 && (GetInput().tappedMouse || MouseButtonInClientArea())) {
        return 1;
    }
    return 0;
}

// The pad's live state is fetched from SDL at each call, with no copy per frame as the keyboard
// has; the frame's taps are added to it. The range check also guards the index into tappedPads.
int ReadPad(int padNumber) {
    if (padNumber < 1 || padNumber > kPadCount || !detail::Started()) {
        return 0;
    }
    return detail::PadSlotState(padNumber) |
           GetInput().tappedPads[static_cast<std::size_t>(padNumber - 1)];
}

}  // namespace platform
