// Keyboard, game pads and mouse.
#include "platform/input.h"

#include <array>
#include <cstring>

#include "platform/headless.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/pads.h"
#include "platform/sdl/scan_codes.h"

namespace platform {

namespace {

using detail::GetBackend;

constexpr int kPadCount = 4;
constexpr Sint16 kStickDeadZone = 8000;
constexpr int kPadButtons = 12;

struct Pad {
    SDL_JoystickID id = -1;
    SDL_GameController* controller = nullptr;
    SDL_Joystick* joystick = nullptr;  // when SDL knows no controller mapping for the device
};

struct Input {
    std::array<std::uint8_t, 256> heldKeys{};  // headless keyboard
    std::array<Pad, kPadCount> pads;
};

Input& GetInput() {
    static Input input;
    return input;
}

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
        if (pad.controller == nullptr) {
            pad.joystick = SDL_JoystickOpen(deviceIndex);
        }
        if (pad.controller != nullptr || pad.joystick != nullptr) {
            pad.id = id;
        }
        return;
    }
}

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

int ControllerState(SDL_GameController* controller) {
    int bits = StickBits(SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTX),
                         SDL_GameControllerGetAxis(controller, SDL_CONTROLLER_AXIS_LEFTY));
    auto held = [&](SDL_GameControllerButton button) {
        return SDL_GameControllerGetButton(controller, button) != 0;
    };
    if (held(SDL_CONTROLLER_BUTTON_DPAD_DOWN))
        bits |= kPadDown;
    if (held(SDL_CONTROLLER_BUTTON_DPAD_LEFT))
        bits |= kPadLeft;
    if (held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT))
        bits |= kPadRight;
    if (held(SDL_CONTROLLER_BUTTON_DPAD_UP))
        bits |= kPadUp;
    // Buttons 1 to 12 in the order an XInput pad reports them to DirectInput.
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
    for (int k = 0; k < kPadButtons; ++k) {
        if (held(kButtons[k]))
            bits |= kPadButton1 << k;
    }
    return bits;
}

int JoystickState(SDL_Joystick* joystick) {
    int bits = 0;
    if (SDL_JoystickNumAxes(joystick) >= 2) {
        bits |= StickBits(SDL_JoystickGetAxis(joystick, 0), SDL_JoystickGetAxis(joystick, 1));
    }
    if (SDL_JoystickNumHats(joystick) >= 1) {
        Uint8 hat = SDL_JoystickGetHat(joystick, 0);
        if (hat & SDL_HAT_DOWN)
            bits |= kPadDown;
        if (hat & SDL_HAT_LEFT)
            bits |= kPadLeft;
        if (hat & SDL_HAT_RIGHT)
            bits |= kPadRight;
        if (hat & SDL_HAT_UP)
            bits |= kPadUp;
    }
    int buttons = SDL_JoystickNumButtons(joystick);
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

void StartInput() {
    GetInput().heldKeys.fill(0);
}

void StopInput() {
    for (Pad& pad : GetInput().pads) {
        ClosePad(pad);
    }
}

void HandleInputEvent(const SDL_Event& event) {
    if (event.type == SDL_JOYDEVICEADDED) {
        OpenPad(event.jdevice.which);
    } else if (event.type == SDL_JOYDEVICEREMOVED) {
        for (Pad& pad : GetInput().pads) {
            if (pad.id == event.jdevice.which) {
                ClosePad(pad);
            }
        }
    }
}

}  // namespace detail

void SetHeldKeys(const std::uint8_t keys[256]) {
    auto& held = GetInput().heldKeys;
    for (std::size_t i = 0; i < held.size(); ++i) {
        held[i] = keys[i] != 0 ? 1 : 0;
    }
}

int ReadKeyboard(std::uint8_t keys[256]) {
    std::memset(keys, 0, 256);
    const auto& backend = GetBackend();
    if (!backend.started) {
        return 0;
    }
    if (backend.headless) {
        std::memcpy(keys, GetInput().heldKeys.data(), 256);
        return 0;
    }
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (int sdl = 0; sdl < count && sdl < SDL_NUM_SCANCODES; ++sdl) {
        std::uint8_t code = detail::kDirectInputOfScancode[static_cast<std::size_t>(sdl)];
        if (state[sdl] != 0 && code != 0) {
            keys[code] = 1;
        }
    }
    return 0;
}

int IsKeyHeld(int scanCode) {
    if (scanCode < 0 || scanCode > 255) {
        return 0;
    }
    std::uint8_t keys[256];
    ReadKeyboard(keys);
    return keys[scanCode] != 0 ? 1 : 0;
}

int IsAnyInputHeld(int sources) {
    if (!GetBackend().started) {
        return 0;
    }
    if ((sources & kInputKeyboard) != 0) {
        std::uint8_t keys[256];
        ReadKeyboard(keys);
        // Lock and input-method keys stay down as modes rather than presses.
        keys[key::kCapsLock] = 0;
        keys[key::kKana] = 0;
        keys[key::kKanji] = 0;
        for (std::uint8_t held : keys) {
            if (held != 0) {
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
    if ((sources & kInputMouse) != 0 && MouseButtonInClientArea()) {
        return 1;
    }
    return 0;
}

int ReadPad(int padNumber) {
    if (padNumber < 1 || padNumber > kPadCount || !GetBackend().started || GetBackend().headless) {
        return 0;
    }
    return detail::PadSlotState(padNumber);
}

}  // namespace platform
