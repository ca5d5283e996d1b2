// Between the window code and the sound code of the real backend.
#pragma once

namespace platform::detail {

// Opens the output device, or OpenAL's loopback device when loopback is true. False when no
// device can be opened: the game then runs silent and every sound call does nothing harmful.
bool StartAudio(bool loopback);

// Stops every voice and releases every sound and the device.
void StopAudio();

// True while an output or loopback device is open.
bool AudioDeviceOpen();

// True when the output device open is one the player hears: false without one, with the
// loopback device, or with the device OpenAL Soft plays into when the system has none.
bool SoundDevicePlays();

// Whether a load may hand out a sound that is still being decoded in the background, which then
// plays once it is ready, rather than wait for it (the window, where a frame must not wait).
void LetSoundLoadsFinishLater(bool allowed);

// Idle work, one piece per call; false when there was nothing to do. Gives sounds handed out
// before they were decoded their samples, and starts them if asked to; makes a sound decoded in
// the background ready to play before its load.
bool FinishPendingSounds();
bool PrepareNextSound();

}  // namespace platform::detail
