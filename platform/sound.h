// Sounds decoded whole into memory and played on a few voices each.
#pragma once

namespace platform {

constexpr int kPlayOnce = 1;
constexpr int kPlayLooped = 3;

// Decodes an MP3 or Ogg Vorbis file. voices: how many copies may sound at once; shareWith: -1.
// A handle >= 0, or -1 on failure. The same path loaded again gives the same handle.
int LoadSoundFile(const char* path, int voices, int shareWith);

// A looped play reaching the end goes on from sample rate * milliseconds / 1000. Refused (-1)
// at or beyond the length. The sound becomes single-voice.
int SetSoundLoopPosition(int milliseconds, int handle);

// mode kPlayOnce or kPlayLooped; fromStart 1. Each request takes the next voice in turn, stops
// it, rewinds it and starts it.
int PlaySoundHandle(int handle, int mode, int fromStart);

// Stops every voice of the sound.
int StopSoundHandle(int handle);

}  // namespace platform
