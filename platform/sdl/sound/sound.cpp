// The game's sounds: each has one state, moved on by Advance as its samples and the device come
// (see State); a play, stop or loop position asked before it can sound is kept on the sound and
// done once it can. Without a device every call still keeps its books, so handles, names and
// traces stay the same whether or not anything is heard.
#include "platform/sound.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/headless.h"
#include "platform/report.h"
#include "platform/sdl/ahead/decode_ahead.h"
#include "platform/sdl/ahead/parked.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/load_failure.h"
#include "platform/sdl/sound/mixer.h"
#include "platform/sdl/sound/sound_internal.h"
#include "platform/sdl/system.h"

namespace platform {
namespace {

//   kArriving ──samples decoded──▶ kWaiting ──device open──▶ kInBuffer
//       │                             │
//       └──file fails, no device──────┴──no device, no room──▶ kSilent
enum class State {
    kArriving,  // its handle given at its load, its samples still being decoded ahead
    kWaiting,   // its samples here, waiting for the device to open
    kInBuffer,  // in its buffer, on its voices: it plays when asked
    kSilent,    // nothing to play: no device, no room in the mixer, or its file failed late
};

struct Sound {
    std::string path;  // as given to the load: the cache key
    std::string name;  // without folders, for traces
    State state = State::kSilent;
    int frames = 0;
    int sampleRate = 0;
    std::vector<std::int16_t> samples;  // while kWaiting
    ALuint buffer = 0;                  // while kInBuffer
    detail::mixer::Voices voices{};
    int voiceCount = 1;  // voices made (or that would be, without a device)
    int playVoices = 1;  // voices in the rotation: 1 once the sound has a loop position
    int nextVoice = 0;
    bool hasLoop = false;
    int loopStart = 0;
    // Asked before it could be done: a play (kPlayOnce or kPlayLooped, 0 for none), and a loop
    // position in milliseconds (-1 for none) while its length is not known.
    int asked = 0;
    int askedLoopMs = -1;
};

// A buffer made between frames from a file decoded ahead, before the file's load.
struct ReadyBuffer {
    ALuint buffer = 0;  // 0 without a device
    int frames = 0;
    int sampleRate = 0;
};

//   kWaiting ──the system lets it open──▶ kOpen, or kNone when no device can be opened
enum class Device {
    kNone,     // none: every sound keeps its books only
    kWaiting,  // opens later (OpenWaitingDevice): a window's in its start-up pause, a page's at
               // the player's first key or touch
    kOpen,
};

struct Audio {
    Device device = Device::kNone;
    bool loopback = false;  // the device opened, or to be opened, renders into memory
    std::vector<Sound> sounds;
    std::unordered_set<std::string> failedPaths;  // never decoded again, never reported again
    detail::Parked<ReadyBuffer> ready;
    SoundObserver observer = nullptr;
    void* observerContext = nullptr;
};

Audio& GetAudio() {
    static Audio audio;
    return audio;
}

Sound* Find(int handle) {
    auto& sounds = GetAudio().sounds;
    if (handle < 0 || handle >= static_cast<int>(sounds.size())) {
        return nullptr;
    }
    return &sounds[static_cast<std::size_t>(handle)];
}

void StartVoice(Sound& sound, int mode) {
    const int voice = sound.nextVoice;
    sound.nextVoice = (voice + 1) % sound.playVoices;
    if (sound.state == State::kArriving || sound.state == State::kWaiting) {
        sound.asked = mode;
    } else if (sound.state == State::kInBuffer) {
        detail::mixer::Play(sound.voices[static_cast<std::size_t>(voice)], mode == kPlayLooped);
    }
}

// The sound's samples into a buffer of its own, on its voices, with its loop position; false
// when the mixer has no room (nothing is left behind).
bool PutInBuffer(Sound& sound) {
    sound.buffer = detail::mixer::MakeBuffer(sound.samples, sound.sampleRate);
    sound.samples = {};
    if (sound.buffer != 0 && sound.hasLoop) {
        detail::mixer::SetLoopPoints(sound.buffer, sound.loopStart, sound.frames, sound.voices, 0);
    }
    if (!detail::mixer::MakeVoices(sound.buffer, sound.voiceCount, sound.voices)) {
        detail::mixer::DeleteBuffer(sound.buffer);
        return false;
    }
    return true;
}

// The loop position from milliseconds, once the sound's length is known; false past its end.
bool NoteLoop(Sound& sound, int milliseconds) {
    const std::int64_t start = std::int64_t{sound.sampleRate} * milliseconds / 1000;
    if (start >= sound.frames) {
        return false;
    }
    sound.hasLoop = true;
    sound.loopStart = static_cast<int>(start);
    sound.playVoices = 1;
    sound.nextVoice = 0;
    return true;
}

// kArriving: its samples, once decoded, or silence when its file failed late or the decoding
// was dropped (the game is ending).
void TakeArrivedSamples(Sound& sound) {
    auto& ahead = detail::GetDecodeAhead();
    detail::DecodeAhead::Outcome outcome;
    if (ahead.TakeIfDone(sound.path, outcome) == detail::DecodeAhead::Found::kNo) {
        if (!ahead.Pending(sound.path)) {
            sound.state = State::kSilent;
        }
        return;
    }
    if (!outcome.ok) {
        // Its start was sound, its rest was not: the handle stays, silent.
        detail::ReportLoadFailure("sound", sound.path.c_str(), outcome.reason);
        sound.state = State::kSilent;
        return;
    }
    sound.frames = outcome.sound.frames;
    sound.sampleRate = outcome.sound.sampleRate;
    sound.samples = std::move(outcome.sound.samples);
    sound.state = State::kWaiting;
    if (const int ms = std::exchange(sound.askedLoopMs, -1); ms >= 0) {
        NoteLoop(sound, ms);
    }
}

// kWaiting, once the device has opened or is known not to: into its buffer, playing what was
// asked meanwhile, or silent. False only when the mixer had no room for it.
bool PlaceInMixer(Sound& sound) {
    const int asked = std::exchange(sound.asked, 0);
    const bool open = GetAudio().device == Device::kOpen && !sound.samples.empty();
    if (!open || !PutInBuffer(sound)) {
        sound.samples = {};
        sound.state = State::kSilent;
        return !open;
    }
    sound.state = State::kInBuffer;
    if (asked != 0) {
        sound.nextVoice = 0;
        StartVoice(sound, asked);
    }
    return true;
}

// Moves the sound on as far as its samples and the device let it. False only when its samples
// found no room in the mixer (it is then silent).
bool Advance(Sound& sound) {
    if (sound.state == State::kArriving) {
        TakeArrivedSamples(sound);
    }
    if (sound.state == State::kWaiting && GetAudio().device != Device::kWaiting) {
        return PlaceInMixer(sound);
    }
    return true;
}

void Notify(bool play, int handle) {
    if (GetAudio().observer != nullptr) {
        GetAudio().observer(play, handle, GetAudio().observerContext);
    }
}

const char* BaseName(const char* path) {
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') {
            name = p + 1;
        }
    }
    return name;
}

// The file decoded whole: by the decoding ahead, waited for if it is under way, else here. A
// close or a signal cuts a wait or a decoding short (ending).
detail::DecodeAhead::Outcome DecodeNow(const char* path, bool& ending) {
    const detail::DecodeStop stop = [&ending] {
        ending = ending || detail::EndRequested();
        return ending;
    };
    detail::DecodeAhead::Outcome outcome;
    if (detail::GetDecodeAhead().Take(path, outcome, stop) == detail::DecodeAhead::Found::kNo) {
        outcome.ok = detail::DecodeSoundFile(path, outcome.sound, &outcome.reason, stop);
    }
    return outcome;
}

enum class Filled {
    kYes,
    kFailed,  // reason says why
    kEnding,  // a close or a signal cut the load short: nothing to say, nothing to remember
};

// Where the load of a new sound finds its samples: a buffer made ahead, the length alone while
// a page's device waits (the samples follow), or the whole file decoded now.
Filled Fill(Sound& sound, std::string& reason) {
    Audio& audio = GetAudio();
    if (std::optional<ReadyBuffer> ready = audio.ready.Take(sound.path)) {
        sound.buffer = ready->buffer;
        sound.frames = ready->frames;
        sound.sampleRate = ready->sampleRate;
        sound.state = audio.device == Device::kOpen ? State::kInBuffer : State::kSilent;
        if (sound.state == State::kInBuffer &&
            !detail::mixer::MakeVoices(sound.buffer, sound.voiceCount, sound.voices)) {
            detail::mixer::DeleteBuffer(sound.buffer);
            reason = "the mixer has no room for it";
            return Filled::kFailed;
        }
        return Filled::kYes;
    }
    // A page's file still on its way (the title music comes after the title's first frame): its
    // samples are decoded once it is in, and what is asked of it meanwhile waits for them.
    if (!detail::FileArrived(sound.path.c_str()) && detail::GetDecodeAhead().Pending(sound.path)) {
        sound.state = State::kArriving;
        return Filled::kYes;
    }
    // Until the device opens, a sound whose file states its length needs no more than that: its
    // samples are decoded between frames. A page shows its title without waiting for the music.
    if (audio.device == Device::kWaiting &&
        detail::GetDecodeAhead().OpenOutOfTurn(sound.path, sound.frames, sound.sampleRate)) {
        sound.state = State::kArriving;
        return Filled::kYes;
    }
    bool ending = false;
    detail::DecodeAhead::Outcome outcome = DecodeNow(sound.path.c_str(), ending);
    if (ending) {
        return Filled::kEnding;
    }
    if (!outcome.ok) {
        reason = std::move(outcome.reason);
        return Filled::kFailed;
    }
    sound.frames = outcome.sound.frames;
    sound.sampleRate = outcome.sound.sampleRate;
    sound.samples = std::move(outcome.sound.samples);
    sound.state = State::kWaiting;
    if (!Advance(sound)) {
        reason = "the mixer has no room for it";
        return Filled::kFailed;
    }
    return Filled::kYes;
}

void AdvanceAll() {
    for (Sound& sound : GetAudio().sounds) {
        Advance(sound);
    }
}

}  // namespace

namespace detail {

bool StartAudio(bool loopback) {
    StopAudio();
    Audio& audio = GetAudio();
    audio.loopback = loopback;
    audio.device = mixer::Open(loopback) ? Device::kOpen : Device::kNone;
    return audio.device == Device::kOpen;
}

void StopAudio() {
    Audio& audio = GetAudio();
    for (Sound& sound : audio.sounds) {
        mixer::DeleteVoices(sound.voices, sound.voiceCount);
        mixer::DeleteBuffer(sound.buffer);
    }
    audio.sounds.clear();
    audio.sounds.shrink_to_fit();
    audio.failedPaths.clear();
    audio.ready.DropIf([](ReadyBuffer& ready) {
        mixer::DeleteBuffer(ready.buffer);
        return true;
    });
    mixer::Close();
    audio.device = Device::kNone;
}

bool AudioDeviceOpen() {
    return GetAudio().device == Device::kOpen;
}

void OpenDeviceWhenIdle(bool loopback) {
    StopAudio();
    GetAudio().device = Device::kWaiting;
    GetAudio().loopback = loopback;
}

bool OpenWaitingDevice() {
    Audio& audio = GetAudio();
    if (audio.device != Device::kWaiting || (!audio.loopback && !SoundMayStart())) {
        return false;
    }
    audio.device = mixer::Open(audio.loopback) ? Device::kOpen : Device::kNone;
    if (audio.device == Device::kNone && !audio.loopback) {
        Report("no sound device; the game plays on without sound");
    }
    AdvanceAll();
    return true;
}

void StepSounds() {
    if (!OpenWaitingDevice()) {
        AdvanceAll();
    }
}

bool PrepareNextSound() {
    // A buffer needs the mixer: until it opens, the decoded samples stay where they are.
    Audio& audio = GetAudio();
    if (audio.device == Device::kWaiting) {
        return false;
    }
    // A sound loaded before its file was in takes its own samples, not a buffer made for a load.
    AdvanceAll();
    return audio.ready.MakeNext(
        GetDecodeAhead(), DecodeAhead::Kind::kSound,
        [&audio](DecodeAhead::Outcome& outcome) -> std::optional<ReadyBuffer> {
            ReadyBuffer ready{0, outcome.sound.frames, outcome.sound.sampleRate};
            if (audio.device == Device::kOpen) {
                ready.buffer = mixer::MakeBuffer(outcome.sound.samples, outcome.sound.sampleRate);
                if (ready.buffer == 0) {
                    return std::nullopt;
                }
            }
            return ready;
        });
}

}  // namespace detail

int LoadSoundFile(const char* path, int voices, int /*shareWith*/) {
    if (path == nullptr) {
        return -1;
    }
    Audio& audio = GetAudio();
    for (std::size_t i = 0; i < audio.sounds.size(); ++i) {
        if (audio.sounds[i].path == path) {
            return static_cast<int>(i);
        }
    }
    if (audio.failedPaths.count(path) != 0) {
        return -1;
    }
    Sound sound;
    sound.path = path;
    sound.name = BaseName(path);
    sound.voiceCount = std::clamp(voices, 1, detail::mixer::kMaxVoices);
    sound.playVoices = sound.voiceCount;
    std::string reason;
    switch (Fill(sound, reason)) {
        case Filled::kEnding:
            return -1;
        case Filled::kFailed:
            audio.failedPaths.emplace(path);
            detail::ReportLoadFailure("sound", path, reason);
            return -1;
        case Filled::kYes:
            break;
    }
    audio.sounds.push_back(std::move(sound));
    return static_cast<int>(audio.sounds.size() - 1);
}

int SetSoundLoopPosition(int milliseconds, int handle) {
    Sound* sound = Find(handle);
    if (sound == nullptr || milliseconds < 0) {
        return -1;
    }
    // Its file still on its way: the position waits for its length.
    if (sound->state == State::kArriving && sound->sampleRate == 0) {
        sound->askedLoopMs = milliseconds;
        return 0;
    }
    const std::int64_t start = std::int64_t{sound->sampleRate} * milliseconds / 1000;
    if (start >= sound->frames) {
        return -1;
    }
    // Every scene entry sets the same position again, often with the music still attached.
    if (sound->hasLoop && sound->loopStart == start) {
        return 0;
    }
    // Until it is in its buffer the position is only noted; the buffer takes it when made.
    if (sound->state == State::kInBuffer &&
        !detail::mixer::SetLoopPoints(sound->buffer, static_cast<int>(start), sound->frames,
                                      sound->voices, sound->voiceCount)) {
        return -1;
    }
    NoteLoop(*sound, milliseconds);
    return 0;
}

int PlaySoundHandle(int handle, int mode, int /*fromStart*/) {
    Notify(true, handle);
    Sound* sound = Find(handle);
    if (sound == nullptr) {
        return -1;
    }
    StartVoice(*sound, mode);
    return 0;
}

int StopSoundHandle(int handle) {
    Notify(false, handle);
    Sound* sound = Find(handle);
    if (sound == nullptr) {
        return -1;
    }
    sound->asked = 0;
    if (sound->state == State::kInBuffer) {
        detail::mixer::Stop(sound->voices, sound->voiceCount);
    }
    return 0;
}

bool RenderAudio(std::int16_t* out, int frameCount) {
    return detail::mixer::Render(out, frameCount);
}

const char* SoundFileName(int handle) {
    const Sound* sound = Find(handle);
    return sound == nullptr ? "" : sound->name.c_str();
}

void ObserveSound(SoundObserver observer, void* context) {
    GetAudio().observer = observer;
    GetAudio().observerContext = context;
}

}  // namespace platform
