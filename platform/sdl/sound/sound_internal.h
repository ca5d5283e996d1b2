// What the rest of the backend asks of the sound module (sound.cpp).
#pragma once

namespace platform::detail {

// Opens the output device, or OpenAL's loopback device when loopback is true. False when no
// device can be opened: the game then runs silent and every sound call does nothing harmful.
bool StartAudio(bool loopback);

// Stops every voice and releases every sound and the device.
void StopAudio();

// The output device (or the loopback one) is opened later, by OpenWaitingDevice, once the system
// lets it (SoundMayStart): a window's in its start-up pause, since opening it takes a while; a
// page's inside the player's first key, click or touch. Sounds loaded meanwhile keep their
// samples, or, without a decoding thread, have them decoded between frames; whatever is asked of
// them is done once they can sound.
void OpenDeviceWhenIdle(bool loopback);
// Opens that device, saying so when there is none, and moves every sound on; false when none was
// waiting or the system does not let sound start yet.
bool OpenWaitingDevice();

// True while an output or loopback device is open.
bool AudioDeviceOpen();

// Moves every sound on as far as it can go now (its samples arrived, the device opened), opening
// a waiting device first where the system lets it. Cheap when there is nothing to do.
void StepSounds();

// Idle work, one piece per call; false when there was nothing to do. Makes a sound decoded in
// the background ready to play before its load.
bool PrepareNextSound();

}  // namespace platform::detail
