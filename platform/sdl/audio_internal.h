// Between the window code and the sound code of the real backend.
#pragma once

namespace platform::detail {

// Opens the output device, or OpenAL's loopback device when loopback is true. False when no
// device can be opened: the game then runs silent and every sound call does nothing harmful.
bool StartAudio(bool loopback);

// Stops every voice and releases every sound and the device.
void StopAudio();

// The output device (or the loopback one) is opened later, by OpenWaitingDevice, once the game
// has a moment (its start-up pause): opening it takes a while. Sounds loaded meanwhile keep
// their samples, and what is asked of them is done once it is open. Without a decoding thread,
// a sound loaded meanwhile may get its samples later, decoded between frames (DecodeFirst).
void OpenDeviceWhenIdle(bool loopback);
// Opens that device, saying so when there is none; false when none was waiting, when the
// system does not let sound start yet (SoundMayStart), or while a sound loaded meanwhile is
// still being decoded.
bool OpenWaitingDevice();

// True while an output or loopback device is open.
bool AudioDeviceOpen();

// Idle work, one piece per call; false when there was nothing to do. Makes a sound decoded in
// the background ready to play before its load.
bool PrepareNextSound();

}  // namespace platform::detail
