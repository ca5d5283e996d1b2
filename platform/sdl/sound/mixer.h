// The sound device through OpenAL Soft, and what the sounds hand it: buffers of decoded samples
// and the voices (sources) that play them. Without a device the calls do nothing harmful.
#pragma once

#include <AL/al.h>

#include <array>
#include <cstdint>
#include <vector>

namespace platform::detail::mixer {

constexpr int kMaxVoices = 8;
using Voices = std::array<ALuint, kMaxVoices>;

// The output device, or OpenAL's loopback device that renders into memory; false when none can
// be opened.
bool Open(bool loopback);
void Close();
bool IsOpen();

// Samples (interleaved 16-bit stereo) in a buffer of their own; 0 when the mixer has no room.
ALuint MakeBuffer(const std::vector<std::int16_t>& samples, int sampleRate);
void DeleteBuffer(ALuint& buffer);
// count voices on buffer. False, with none made, when the mixer runs out of them.
bool MakeVoices(ALuint buffer, int count, Voices& voices);
void DeleteVoices(Voices& voices, int count);
// Where a looped play of the buffer goes on from, and its end; the voices holding the buffer
// let go of it meanwhile, as the mixer asks. False when refused.
bool SetLoopPoints(ALuint buffer, int start, int frames, const Voices& voices, int count);
// Rewinds the voice (stopping it wherever it was) and plays it from the first sample.
void Play(ALuint voice, bool looped);
void Stop(const Voices& voices, int count);

// The loopback device's next frameCount frames of mixed sound; false without it.
bool Render(std::int16_t* out, int frameCount);

}  // namespace platform::detail::mixer
