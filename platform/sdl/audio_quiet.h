// The sound libraries' own complaints (no sound card, no sound server) would bury the game's
// lines on standard error; a game without sound is not an error worth nine lines.
#pragma once

namespace platform::detail {

// Call before the output device is opened.
void QuietSoundLibraries();
// Undoes what QuietSoundLibraries needed to keep; after the device is closed.
void StopQuietingSoundLibraries();

}  // namespace platform::detail
