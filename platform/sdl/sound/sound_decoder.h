// Turning a sound file into samples the mixer can take as they are.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::detail {

struct DecodedSound {
    std::vector<std::int16_t> samples;  // interleaved stereo: left, right, left, ...
    int frames = 0;
    int sampleRate = 0;
};

// Decoded sounds may be at most this long each: five minutes at 44.1 kHz, about 50 MiB of
// 16-bit stereo, five times the game's longest file. A file that decodes to more is refused the
// moment it passes this, so a small file of silence cannot fill the memory.
constexpr std::int64_t kLongestSoundFrames = std::int64_t{44100} * 60 * 5;
// Files larger than this are not read at all.
constexpr std::int64_t kLargestSoundFileBytes = std::int64_t{64} * 1024 * 1024;

// Asked between pieces of a decoding; true ends it at once, as failed ("stopped").
using DecodeStop = std::function<bool()>;

// Decodes a sound file a piece at a time, so that a program with one thread (a page) can decode
// between its other work; DecodeSoundFile is the same done at once.
class SoundDecoder final {
public:
    SoundDecoder();
    ~SoundDecoder();
    SoundDecoder(const SoundDecoder&) = delete;
    SoundDecoder& operator=(const SoundDecoder&) = delete;

    // Opens path and reads what tells its kind, format and length. False when it cannot be
    // decoded at all; Finish then says why.
    bool Open(const char* path);
    // After an Open that went well: the sound's length in frames and its rate, where the file
    // states the length exactly (Ogg Vorbis, an MP3 with a length tag); false where it does not.
    bool ExactLength(int& frames, int& sampleRate) const;
    // Decodes the next piece (4096 frames); false once nothing more is to be done.
    bool Step();
    // Ends the decoding early, as failed: "stopped".
    void Stop();
    // The outcome, as DecodeSoundFile gives it: the sound, or false with the reason.
    bool Finish(DecodedSound& out, std::string& reason);

private:
    struct Decoding;
    std::unique_ptr<Decoding> decoding_;
};

// Decodes the whole file (MP3 or Ogg Vorbis) to 16-bit stereo; mono is copied to both sides.
// False for a missing, empty, truncated or corrupt file, anything but a regular file, one of
// another format, with no sample at all, more than two channels or more than
// kLongestSoundFrames; then reason, when given, says which.
bool DecodeSoundFile(const char* path, DecodedSound& out, std::string* reason = nullptr,
                     const DecodeStop& stop = {});

}  // namespace platform::detail
