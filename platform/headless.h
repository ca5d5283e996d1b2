// Running the real platform without a window, display or sound card: for the replay tool and
// the platform's own tests. Scenes never include this.
#pragma once

#include <cstdint>

namespace platform {

enum class HeadlessVideo {
    kNone,  // every drawing call does nothing
    kSoft,  // drawing goes to an offscreen 960 x 640 picture through the real drawing code
};

// Call before StartPlatform. StartPlatform then opens no window, takes no single-copy lock and
// PresentBackBuffer does not wait. Keys come from SetHeldKeys, and from whatever events a test
// pushes to SDL's queue; pads and the mouse likewise read only what a test provides.
// With loopbackAudio the mixer renders into memory through RenderAudio, otherwise sound is silent
// (but still decoded and tracked).
void UseHeadless(HeadlessVideo video, bool loopbackAudio);

// The keyboard as the game will read it from now on (headless only).
void SetHeldKeys(const std::uint8_t keys[256]);

// Copies what the window would show: 480 x 640 pixels, row by row, as 0xAARRGGBB.
// False when there is no offscreen picture (video kNone or not started).
bool ReadVisibleFrame(std::uint32_t* pixels);

// Mixes the next frameCount stereo frames of 16-bit samples at 44100 Hz into out
// (2 * frameCount values). False without the loopback device.
bool RenderAudio(std::int16_t* out, int frameCount);

// The file name (without folders) a sound handle was loaded from; "" for an unknown handle.
const char* SoundFileName(int handle);

// Observers of the calls the replay tool traces; nullptr turns one off.
using RandomObserver = void (*)(int n, int value, void* context);
using SoundObserver = void (*)(bool play, int handle, void* context);
void ObserveRandom(RandomObserver observer, void* context);
void ObserveSound(SoundObserver observer, void* context);

}  // namespace platform
