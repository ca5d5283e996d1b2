// Sounds through OpenAL Soft: one buffer per sound, a few sources (voices) playing it in turn.
// Without a device every call still keeps its books, so handles, names and traces stay the same
// whether or not anything is heard.
#include "platform/sound.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/headless.h"
#include "platform/report.h"
#include "platform/sdl/audio_decode.h"
#include "platform/sdl/audio_internal.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/decode_ahead.h"
#include "platform/sdl/load_failure.h"
#include "platform/sdl/system.h"

namespace platform {
namespace {

constexpr int kMaxVoices = 8;
constexpr ALCint kLoopbackRate = 44100;

struct Sound {
    std::string path;  // as given to the load: the cache key
    std::string name;  // without folders, for traces
    int frames = 0;
    int sampleRate = 0;
    ALuint buffer = 0;  // 0 without a device
    std::array<ALuint, kMaxVoices> sources{};
    int voices = 1;      // sources made (or that would be, without a device)
    int playVoices = 1;  // voices in the rotation: 1 once the sound has a loop position
    int nextVoice = 0;
    bool hasLoop = false;
    int loopStart = 0;
    // Loaded before the output device opened: its samples, and the play asked of it meanwhile.
    std::vector<std::int16_t> waitingSamples;
    int waitingPlay = 0;  // kPlayOnce or kPlayLooped, 0 for none
    // Loaded then too, with only its length: its samples were still being decoded.
    bool arriving = false;
};

// A buffer made ahead of its load from a file decoded in the background.
struct ReadyBuffer {
    ALuint buffer = 0;  // 0 without a device
    int frames = 0;
    int sampleRate = 0;
};

struct Audio {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;  // set only for the loopback device
    bool directChannels = false;
    std::vector<Sound> sounds;
    std::unordered_set<std::string> failedPaths;  // never decoded again, never reported again
    std::unordered_map<std::string, ReadyBuffer> ready;  // by path
    // The output device opens in the start-up pause, not before it: the title's loads and its
    // music's start wait for it meanwhile (OpenDeviceWhenIdle).
    bool devicePending = false;
    bool pendingLoopback = false;
    SoundObserver observer = nullptr;
    void* observerContext = nullptr;
};

Audio& GetAudio() {
    static Audio audio;
    return audio;
}

bool HasDevice() {
    return GetAudio().context != nullptr;
}

Sound* Find(int handle) {
    auto& sounds = GetAudio().sounds;
    if (handle < 0 || handle >= static_cast<int>(sounds.size())) {
        return nullptr;
    }
    return &sounds[static_cast<std::size_t>(handle)];
}

void ReleaseVoices(Sound& sound) {
    if (!HasDevice()) {
        return;
    }
    for (int v = 0; v < sound.voices; ++v) {
        ALuint& source = sound.sources[static_cast<std::size_t>(v)];
        if (source != 0) {
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
            alDeleteSources(1, &source);
            source = 0;
        }
    }
    if (sound.buffer != 0) {
        alDeleteBuffers(1, &sound.buffer);
        sound.buffer = 0;
    }
}

// Hands decoded samples to the mixer: the buffer, or 0 when it has no room for them.
ALuint MakeBuffer(const std::vector<std::int16_t>& samples, int sampleRate) {
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        return 0;
    }
    alBufferData(buffer, AL_FORMAT_STEREO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

// The sound's voices on its buffer. False (and nothing left behind, the buffer included) when
// the mixer runs out of sources.
bool MakeVoices(Sound& sound) {
    bool ok = sound.buffer != 0;
    for (int v = 0; ok && v < sound.voices; ++v) {
        ALuint& source = sound.sources[static_cast<std::size_t>(v)];
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            source = 0;
            ok = false;
            break;
        }
        // Left to the left, right to the right, at the file's own level: no virtual speakers.
        if (GetAudio().directChannels) {
            alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        }
        alSourcei(source, AL_BUFFER, static_cast<ALint>(sound.buffer));
        ok = alGetError() == AL_NO_ERROR;
    }
    if (!ok) {
        ReleaseVoices(sound);
    }
    return ok;
}

// Gives the sound its decoded samples; false when the mixer has no room for them.
bool TakeSamples(Sound& sound, detail::DecodedSound& decoded) {
    sound.frames = decoded.frames;
    sound.sampleRate = decoded.sampleRate;
    if (GetAudio().devicePending) {
        sound.waitingSamples = std::move(decoded.samples);
        return true;
    }
    if (!HasDevice()) {
        return true;
    }
    sound.buffer = MakeBuffer(decoded.samples, decoded.sampleRate);
    return MakeVoices(sound);
}

// A buffer's loop points: refused by the mixer while any source holds the buffer.
bool SetLoopPoints(ALuint buffer, int start, int frames) {
    const ALint points[2] = {static_cast<ALint>(start), frames};
    alGetError();
    alBufferiv(buffer, AL_LOOP_POINTS_SOFT, points);
    return alGetError() == AL_NO_ERROR;
}

int ApplyLoopPosition(Sound& sound, int milliseconds) {
    const std::int64_t start = std::int64_t{sound.sampleRate} * milliseconds / 1000;
    if (start >= sound.frames) {
        return -1;
    }
    // Every scene entry sets the same position again, often with the music still attached.
    if (sound.hasLoop && sound.loopStart == start) {
        return 0;
    }
    if (HasDevice() && sound.buffer != 0) {
        // The mixer refuses new loop points on a buffer that any source holds.
        for (int v = 0; v < sound.voices; ++v) {
            const ALuint source = sound.sources[static_cast<std::size_t>(v)];
            alSourceStop(source);
            alSourcei(source, AL_BUFFER, 0);
        }
        const bool set = SetLoopPoints(sound.buffer, static_cast<int>(start), sound.frames);
        for (int v = 0; v < sound.voices; ++v) {
            alSourcei(sound.sources[static_cast<std::size_t>(v)], AL_BUFFER,
                      static_cast<ALint>(sound.buffer));
        }
        if (!set) {
            return -1;
        }
    }
    sound.hasLoop = true;
    sound.loopStart = static_cast<int>(start);
    sound.playVoices = 1;
    sound.nextVoice = 0;
    return 0;
}

void StartVoice(Sound& sound, int mode) {
    const int voice = sound.nextVoice;
    sound.nextVoice = (voice + 1) % sound.playVoices;
    if (GetAudio().devicePending) {
        sound.waitingPlay = mode;
    } else if (HasDevice() && sound.buffer != 0) {
        // Rewinding stops the voice wherever it was; every play starts at the first sample.
        const ALuint source = sound.sources[static_cast<std::size_t>(voice)];
        alSourceRewind(source);
        alSourcei(source, AL_LOOPING, mode == kPlayLooped ? AL_TRUE : AL_FALSE);
        alSourcePlay(source);
    }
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

// Gives the sounds whose samples were still being decoded at their load the samples that are
// done; true once none is left waiting.
bool CollectArrivingSounds() {
    bool all = true;
    auto& ahead = detail::GetDecodeAhead();
    for (Sound& sound : GetAudio().sounds) {
        if (!sound.arriving) {
            continue;
        }
        detail::DecodeAhead::Outcome outcome;
        if (ahead.TakeIfDone(sound.path, outcome) == detail::DecodeAhead::Found::kNo) {
            // Still arriving, unless the decoding was dropped: the game is ending.
            sound.arriving = ahead.Pending(sound.path);
            all = all && !sound.arriving;
            continue;
        }
        sound.arriving = false;
        if (!outcome.ok) {
            // Its start was sound, its rest was not: the handle stays, silent.
            detail::ReportLoadFailure("sound", sound.path.c_str(), outcome.reason);
            continue;
        }
        sound.frames = outcome.sound.frames;
        sound.waitingSamples = std::move(outcome.sound.samples);
    }
    return all;
}

}  // namespace

namespace detail {

namespace {

// The device and its context, with the sounds as they are.
bool OpenDevice(bool loopback) {
    Audio& audio = GetAudio();
    ALCdevice* device = nullptr;
    std::vector<ALCint> attributes;
    if (loopback) {
        if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
            return false;
        }
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
            alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        if (open == nullptr || render == nullptr) {
            return false;
        }
        device = open(nullptr);
        if (device == nullptr) {
            return false;
        }
        audio.render = render;
        // The limiter would shape the first samples of every sound: what is rendered into memory
        // stays exactly what was mixed.
        attributes = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                      ALC_SHORT_SOFT,           ALC_FREQUENCY,   kLoopbackRate,
                      ALC_OUTPUT_LIMITER_SOFT,  ALC_FALSE,       0};
    } else {
        detail::QuietSoundLibraries();
        device = alcOpenDevice(nullptr);
        if (device == nullptr) {
            return false;
        }
        // A last safety net over the mix's own headroom, on float output too, where the mixer
        // has one: a browser's OpenAL refuses a context with attributes it does not know.
        if (alcIsExtensionPresent(device, "ALC_SOFT_output_limiter") == ALC_TRUE) {
            attributes = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
        }
    }
    ALCcontext* context =
        alcCreateContext(device, attributes.empty() ? nullptr : attributes.data());
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context != nullptr) {
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
        audio.render = nullptr;
        return false;
    }
    audio.device = device;
    audio.context = context;
    audio.directChannels = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
    return true;
}

}  // namespace

bool StartAudio(bool loopback) {
    StopAudio();
    return OpenDevice(loopback);
}

void StopAudio() {
    Audio& audio = GetAudio();
    for (Sound& sound : audio.sounds) {
        ReleaseVoices(sound);
    }
    audio.sounds.clear();
    audio.sounds.shrink_to_fit();
    audio.failedPaths.clear();
    for (auto& [path, ready] : audio.ready) {
        if (ready.buffer != 0) {
            alDeleteBuffers(1, &ready.buffer);
        }
    }
    audio.ready.clear();
    if (audio.context != nullptr) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(audio.context);
        audio.context = nullptr;
    }
    if (audio.device != nullptr) {
        alcCloseDevice(audio.device);
        audio.device = nullptr;
    }
    audio.render = nullptr;
    audio.directChannels = false;
    audio.devicePending = false;
    detail::StopQuietingSoundLibraries();
}

bool AudioDeviceOpen() {
    return HasDevice();
}

void OpenDeviceWhenIdle(bool loopback) {
    StopAudio();
    GetAudio().devicePending = true;
    GetAudio().pendingLoopback = loopback;
}

bool OpenWaitingDevice() {
    Audio& audio = GetAudio();
    if (!audio.devicePending || (!audio.pendingLoopback && !SoundMayStart()) ||
        !CollectArrivingSounds()) {
        return false;
    }
    audio.devicePending = false;
    if (!OpenDevice(audio.pendingLoopback) && !audio.pendingLoopback) {
        Report("no sound device; the game plays on without sound");
    }
    // What the sounds loaded meanwhile were asked to do, done now that there is a mixer.
    for (Sound& sound : audio.sounds) {
        std::vector<std::int16_t> samples = std::move(sound.waitingSamples);
        const int play = std::exchange(sound.waitingPlay, 0);
        if (!HasDevice() || samples.empty()) {
            continue;
        }
        sound.buffer = MakeBuffer(samples, sound.sampleRate);
        if (sound.buffer != 0 && sound.hasLoop) {
            SetLoopPoints(sound.buffer, sound.loopStart, sound.frames);
        }
        if (MakeVoices(sound) && play != 0) {
            sound.nextVoice = 0;
            StartVoice(sound, play);
        }
    }
    return true;
}

}  // namespace detail

int LoadSoundFile(const char* path, int voices, int /*shareWith*/) {
    if (path == nullptr) {
        return -1;
    }
    auto& sounds = GetAudio().sounds;
    for (std::size_t i = 0; i < sounds.size(); ++i) {
        if (sounds[i].path == path) {
            return static_cast<int>(i);
        }
    }
    if (GetAudio().failedPaths.count(path) != 0) {
        return -1;
    }
    auto fail = [&](const std::string& reason) {
        GetAudio().failedPaths.emplace(path);
        detail::ReportLoadFailure("sound", path, reason);
        return -1;
    };
    Sound sound;
    sound.path = path;
    sound.name = BaseName(path);
    sound.voices = voices < 1 ? 1 : (voices > kMaxVoices ? kMaxVoices : voices);
    sound.playVoices = sound.voices;
    auto add = [&] {
        sounds.push_back(std::move(sound));
        return static_cast<int>(sounds.size() - 1);
    };
    auto& ahead = detail::GetDecodeAhead();
    if (auto ready = GetAudio().ready.find(path); ready != GetAudio().ready.end()) {
        sound.buffer = ready->second.buffer;
        sound.frames = ready->second.frames;
        sound.sampleRate = ready->second.sampleRate;
        GetAudio().ready.erase(ready);
        if (HasDevice() && !MakeVoices(sound)) {
            return fail("the mixer has no room for it");
        }
        return add();
    }
    // Until the device opens, a sound whose file states its length needs no more than that: its
    // samples are decoded between frames, and the device waits for them. A page shows its title
    // without waiting for the music.
    if (GetAudio().devicePending && ahead.DecodeFirst(path, sound.frames, sound.sampleRate)) {
        sound.arriving = true;
        return add();
    }
    // A file not decoded yet is waited for, or decoded here, so that the load gives what it
    // would give at any other moment; only a close or a signal cuts the wait short.
    bool ending = false;
    const detail::DecodeStop stop = [&ending] {
        ending = ending || detail::EndRequested();
        return ending;
    };
    detail::DecodeAhead::Outcome outcome;
    if (ahead.Take(path, outcome, stop) == detail::DecodeAhead::Found::kNo) {
        outcome.ok = detail::DecodeSoundFile(path, outcome.sound, &outcome.reason, stop);
    }
    if (ending) {
        return -1;  // the game is ending: nothing to say, nothing to remember
    }
    if (!outcome.ok) {
        return fail(outcome.reason);
    }
    if (!TakeSamples(sound, outcome.sound)) {
        return fail("the mixer has no room for it");
    }
    return add();
}

int SetSoundLoopPosition(int milliseconds, int handle) {
    Sound* sound = Find(handle);
    if (sound == nullptr || milliseconds < 0) {
        return -1;
    }
    return ApplyLoopPosition(*sound, milliseconds);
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
    sound->waitingPlay = 0;
    if (HasDevice() && sound->buffer != 0) {
        // One at a time: emscripten 3.1.6's alSourceStopv hands the source's number where its
        // object is wanted, and throws.
        for (int i = 0; i < sound->voices; ++i) {
            alSourceStop(sound->sources[static_cast<std::size_t>(i)]);
        }
    }
    return 0;
}

namespace detail {

bool PrepareNextSound() {
    // A buffer needs the mixer: until it opens, the decoded samples stay where they are.
    if (GetAudio().devicePending) {
        return false;
    }
    std::string path;
    DecodeAhead::Outcome outcome;
    if (GetDecodeAhead().TakeAnyDone(DecodeAhead::Kind::kSound, path, outcome) ==
        DecodeAhead::Found::kNo) {
        return false;
    }
    ReadyBuffer ready{0, outcome.sound.frames, outcome.sound.sampleRate};
    if (HasDevice()) {
        ready.buffer = MakeBuffer(outcome.sound.samples, outcome.sound.sampleRate);
        if (ready.buffer == 0) {
            return true;  // the load decodes it again and says why it fails
        }
    }
    GetAudio().ready.emplace(std::move(path), ready);
    return true;
}

}  // namespace detail

bool RenderAudio(std::int16_t* out, int frameCount) {
    Audio& audio = GetAudio();
    if (audio.render == nullptr || out == nullptr || frameCount < 0) {
        return false;
    }
    audio.render(audio.device, out, frameCount);
    return true;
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
