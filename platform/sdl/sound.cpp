// Placeholder until the OpenAL sound layer lands: every sound fails to load.
#include "platform/headless.h"
#include "platform/sdl/audio_internal.h"
#include "platform/sound.h"

namespace platform {
namespace detail {
bool StartAudio(bool) { return false; }
void StopAudio() {}
}  // namespace detail

int LoadSoundFile(const char*, int, int) { return -1; }
int SetSoundLoopPosition(int, int) { return -1; }
int PlaySoundHandle(int, int, int) { return -1; }
int StopSoundHandle(int) { return -1; }
bool RenderAudio(std::int16_t*, int) { return false; }
const char* SoundFileName(int) { return ""; }
void ObserveSound(SoundObserver, void*) {}

}  // namespace platform
