// Turning a sound file into samples the mixer can take as they are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::detail {

struct DecodedSound {
    std::vector<std::int16_t> samples;  // interleaved stereo: left, right, left, ...
    int frames = 0;
    int sampleRate = 0;
};

// Decodes the whole file (MP3, Ogg Vorbis, or anything else libsndfile reads) to 16-bit stereo;
// mono is copied to both sides. False for a missing, empty, truncated or corrupt file, or one
// with no sample at all, more than two channels or too many samples for one mixer buffer; then
// reason, when given, says which.
bool DecodeSoundFile(const char* path, DecodedSound& out, std::string* reason = nullptr);

// Opens the file and reads its format without decoding it: false, with the reason, when it is
// missing, not a sound, or of a format the game cannot play. A sound that passes may still turn
// out damaged further in.
bool ProbeSoundFile(const char* path, std::string& reason);

}  // namespace platform::detail
