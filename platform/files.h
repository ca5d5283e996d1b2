// Getting the game's files ready before they are needed.
#pragma once

namespace platform {

// The pictures and sounds the game will load, in the order it first needs them. From this call
// on, the platform decodes them in the background, so that a later load usually finds its file
// ready: a load returns what it would have returned anyway, waiting for its own file only if it
// must. In the window, a sound still being decoded is handed out at once when its file opens as a
// sound, and what it is asked to do meanwhile (loop position, play, stop) takes effect once it is
// decoded. Call once the platform has started; StopPlatform ends the decoding.
void PrepareFiles(const char* const* paths, int count);

}  // namespace platform
