// The backend's input: keyboard and pad presses noted as events arrive, and game pads as ReadPad
// reports them, open for tests with virtual devices.
#pragma once

#include <SDL.h>

namespace platform::detail {

// The state bits of a pad: directions from the left stick (past a dead zone) or the hat / d-pad,
// button k as bit k + 3.
int ControllerState(SDL_GameController* controller);
int JoystickState(SDL_Joystick* joystick);

// The state of the pad in slot 1 to 4 (pads take the first free slot as they are plugged in),
// whatever the platform's mode.
int PadSlotState(int padNumber);

// Pads come and go through SDL_JOYDEVICEADDED / SDL_JOYDEVICEREMOVED; presses are noted so
// that one let go before the frame reads it still counts for that frame.
void HandleInputEvent(const SDL_Event& event);
// Forgets the presses noted for the last frame: call before pumping a frame's events.
void BeginInputFrame();
void StopInput();

}  // namespace platform::detail
