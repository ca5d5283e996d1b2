/*
 * Opens one OpenAL device with its context, and makes, plays, loops and frees the buffers and
 * sources that live in it. The state sits in a single static that Open fills and Close resets. A
 * caller opens the device, makes a buffer, puts voices on it, then plays or stops them by source
 * number. Voices are deleted before their buffer, since OpenAL refuses to delete a buffer that a
 * source still holds. Failures come back as false or 0, mostly read from OpenAL's error flag.
 */
#include "platform/sdl/sound/mixer.h"

#include <AL/alc.h>
#include <AL/alext.h>

#include "platform/sdl/system.h"

namespace platform::detail::mixer {

namespace {

// The rate the loopback context mixes at; a buffer of another rate is resampled to it.
constexpr ALCint kLoopbackRate = 44100;

struct Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;  // set only for the loopback device
    bool directChannels = false;
};

Device& GetDevice() {
    static Device device;
    return device;
}

// The loopback device, which renders exactly what was mixed: its attributes in attributes.
ALCdevice* OpenLoopback(std::vector<ALCint>& attributes) {
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        return nullptr;
    }
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    ALCdevice* device = open != nullptr && render != nullptr ? open(nullptr) : nullptr;
    if (device == nullptr) {
        return nullptr;
    }
    // Kept before any context exists, so Open has to clear it again when the context fails.
    GetDevice().render = render;
    // The limiter would shape the first samples of every sound: what is rendered into memory
    // stays exactly what was mixed.
    attributes = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                  ALC_SHORT_SOFT,           ALC_FREQUENCY,   kLoopbackRate,
                  ALC_OUTPUT_LIMITER_SOFT,  ALC_FALSE,       0};
    return device;
}

ALCdevice* OpenOutput(std::vector<ALCint>& attributes) {
    QuietSoundLibraries();
    ALCdevice* device = alcOpenDevice(nullptr);
    // A last safety net over the mix's own headroom, on float output too, where the mixer has
    // one: a browser's OpenAL refuses a context with attributes it does not know.
    if (device != nullptr && alcIsExtensionPresent(device, "ALC_SOFT_output_limiter") == ALC_TRUE) {
        // Names and values in pairs, closed by a 0. Left empty, the list reaches alcCreateContext
        // as null and the defaults apply.
        attributes = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    }
    return device;
}

}  // namespace

bool Open(bool loopback) {
    // Source and buffer numbers from an earlier device mean nothing after this, so callers free
    // theirs first.
    Close();
    Device& d = GetDevice();
    std::vector<ALCint> attributes;
    ALCdevice* device = loopback ? OpenLoopback(attributes) : OpenOutput(attributes);
    if (device == nullptr) {
        return false;
    }
    ALCcontext* context =
        alcCreateContext(device, attributes.empty() ? nullptr : attributes.data());
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
        if (context != nullptr) {
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
        d.render = nullptr;
        return false;
    }
    d.device = device;
    d.context = context;
    // Asked only now because alIsExtensionPresent answers for the current context.
    d.directChannels = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
    return true;
}

void Close() {
    Device& d = GetDevice();
    if (d.context != nullptr) {
        // A context is released as the current one before it is destroyed, and destroyed before
        // its device closes.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(d.context);
    }
    if (d.device != nullptr) {
        alcCloseDevice(d.device);
    }
    d = Device{};
    StopQuietingSoundLibraries();
}

bool IsOpen() {
    return GetDevice().context != nullptr;
}

ALuint MakeBuffer(const std::vector<std::int16_t>& samples, int sampleRate) {
    if (!IsOpen()) {
        return 0;
    }
    ALuint buffer = 0;
    // Reading the error also clears it, so an older failure is not blamed on alGenBuffers.
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        return 0;
    }
    // The size is in bytes: 100 stereo frames are 200 samples, so 400 bytes.
    alBufferData(buffer, AL_FORMAT_STEREO16, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(std::int16_t)), sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    return buffer;
}

void DeleteBuffer(ALuint& buffer) {
    if (IsOpen() && buffer != 0) {
        alDeleteBuffers(1, &buffer);
    }
    buffer = 0;
}

// Slots up to count must come in as 0, because a failure hands them all to DeleteVoices. With
// count 4 and the third source refused, two are freed, the third is set to 0 and the fourth is
// still the caller's 0. The buffer stays the caller's to delete.
bool MakeVoices(ALuint buffer, int count, Voices& voices) {
    bool ok = IsOpen() && buffer != 0;
    alGetError();
    for (int v = 0; ok && v < count; ++v) {
        ALuint& source = voices[static_cast<std::size_t>(v)];
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) {
            source = 0;
            ok = false;
            break;
        }
        // Left to the left, right to the right, at the file's own level: no virtual speakers.
        if (GetDevice().directChannels) {
            alSourcei(source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        }
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        ok = alGetError() == AL_NO_ERROR;
    }
    if (!ok) {
        DeleteVoices(voices, count);
    }
    return ok;
}

void DeleteVoices(Voices& voices, int count) {
    for (int v = 0; v < count; ++v) {
        ALuint& source = voices[static_cast<std::size_t>(v)];
        if (IsOpen() && source != 0) {
            alSourceStop(source);
            // Letting go of the buffer here is what allows it to be deleted afterwards.
            alSourcei(source, AL_BUFFER, 0);
            alDeleteSources(1, &source);
        }
        source = 0;
    }
}

// Voices that were playing stay stopped afterwards, whether or not the points were taken. A count
// of 0 suits a new buffer that no voice holds yet.
bool SetLoopPoints(ALuint buffer, int start, int frames, const Voices& voices, int count) {
    for (int v = 0; v < count; ++v) {
        const ALuint source = voices[static_cast<std::size_t>(v)];
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
    }
    const ALint points[2] = {static_cast<ALint>(start), frames};
    alGetError();
    alBufferiv(buffer, AL_LOOP_POINTS_SOFT, points);
    // Read before the voices take the buffer back, so their errors cannot change the answer.
    const bool set = alGetError() == AL_NO_ERROR;
    for (int v = 0; v < count; ++v) {
        alSourcei(voices[static_cast<std::size_t>(v)], AL_BUFFER, static_cast<ALint>(buffer));
    }
    return set;
}

void Play(ALuint voice, bool looped) {
    alSourceRewind(voice);
    // Set on each play, as the voice may have looped last time. With loop points 1000 and 5000, a
    // looped play runs from frame 0 to 5000, then repeats from 1000.
    alSourcei(voice, AL_LOOPING, looped ? AL_TRUE : AL_FALSE);
    alSourcePlay(voice);
}

void Stop(const Voices& voices, int count) {
    // One at a time: emscripten 3.1.6's alSourceStopv hands the source's number where its
    // object is wanted, and throws.
    for (int v = 0; v < count; ++v) {
        alSourceStop(voices[static_cast<std::size_t>(v)]);
    }
}

// out needs room for two samples a frame: 512 frames fill 1024 values.
bool Render(std::int16_t* out, int frameCount) {
    const Device& d = GetDevice();
    if (d.render == nullptr || out == nullptr || frameCount < 0) {
        return false;
    }
    d.render(d.device, out, frameCount);
    return true;
}

}  // namespace platform::detail::mixer
