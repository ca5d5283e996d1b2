/*
 * Synthesises notes into a stereo sample buffer, shapes its level and writes it out as MP3 or Ogg
 * Vorbis. PlayMelody turns text into PlayNote calls, and PlayNote adds its samples to the Track,
 * so notes overlap and may sum past full scale until Normalise, Saturate or SoftLimit runs over
 * the mix. The Track also carries the loop point, which PlayNote and WriteOgg both obey, and a
 * note counter that varies the noise, so the order of the calls affects the sound. WriteOgg ends
 * by patching the pages of the finished file.
 */
#include "synth.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>

#include "draw.h"

namespace assetgen {

namespace {

// libsndfile's compression level for Vorbis, 1 less the encoder's quality: 0.65 is quality 3.5,
// about 100 kbit/s for this music. Its low-pass, near 18 kHz, keeps every partial a young ear
// could hear in it, and its coding noise stays within 4 LU of the 155 kbit/s of level 0.4, some
// 20 LU under the music. Levels above it cut from 17 kHz or lower.
constexpr double kMusicCompression = 0.65;

// Band-limited step correction for the square and saw edges (poly-BLEP).
double Blep(double t, double dt) {
    // t is the phase, from 0 to 1, and dt its advance per sample; only samples within one step of
    // the edge at phase 0 are changed. At t = 0 the result is -1, which moves a square's +1 to 0,
    // the middle of its jump.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double EnvelopeAt(const Envelope& e, double t, double length) {
    auto held = [&](double u) {
        // The strict comparisons skip a stage of zero length, so neither division meets a zero.
        if (u < e.attack) {
            return u / e.attack;
        }
        u -= e.attack;
        if (u < e.decay) {
            return 1.0 - (1.0 - e.sustain) * (u / e.decay);
        }
        return e.sustain;
    };
    if (t < length) {
        return held(t);
    }
    const double r = t - length;
    if (r >= e.release) {
        return 0.0;
    }
    return held(length) * (1.0 - r / e.release);
}

void WriteWith(const Track& track, const std::string& path, int format, double quality) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) {
        Fail("cannot write " + path + ": " + sf_strerror(nullptr));
    }
    // The level has to be set before any audio is written.
    sf_command(f, SFC_SET_COMPRESSION_LEVEL, &quality, sizeof(quality));
    std::vector<float> frames(track.left.size() * 2);
    for (size_t i = 0; i < track.left.size(); ++i) {
        frames[2 * i] = track.left[i];
        frames[2 * i + 1] = track.right[i];
    }
    // Small blocks: the Vorbis encoder keeps a whole block on the stack.
    constexpr sf_count_t kBlock = 4096;
    for (sf_count_t at = 0; at < track.Frames(); at += kBlock) {
        const sf_count_t n = std::min(kBlock, track.Frames() - at);
        // Counts are in frames, not samples, hence the factor 2 in the offset.
        if (sf_writef_float(f, frames.data() + 2 * at, n) != n) {
            Fail("short write to " + path);
        }
    }
    sf_close(f);
}

// Ogg's page checksum takes the most significant bit first, starts from 0 and has no final
// inversion, so the CRC-32 of zlib gives other values.
std::uint32_t OggCrc(const unsigned char* data, size_t size) {
    static std::uint32_t table[256];
    static bool ready = false;
    if (!ready) {
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) {
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            }
            table[i] = r;
        }
        ready = true;
    }
    std::uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) {
        crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
    }
    return crc;
}

}  // namespace

// A xorshift generator: a state of 0 would stay 0 for good, so the start must be nonzero. Results
// lie strictly between -1 and 1.
double Noise::Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483648.0 - 1.0;
}

// right takes its size from left, so left must stay declared before it in the class. A negative
// loop start means no loop and is stored as -1.
Track::Track(double seconds, std::uint32_t noiseStartValue, double loopStartSeconds)
    : left(static_cast<size_t>(std::llround(seconds * kRate)), 0.0f),
      right(left.size(), 0.0f),
      loopStart(loopStartSeconds < 0 ? -1 : std::llround(loopStartSeconds * kRate)),
      noiseStart(noiseStartValue) {}

double MidiToHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

void PlayNote(Track& track, const Instrument& inst, double from, double length, double frequency,
              double velocity) {
    const std::int64_t start = std::llround(from * kRate);
    const std::int64_t total = static_cast<std::int64_t>((length + inst.env.release) * kRate) + 1;
    const std::int64_t frames = track.Frames();
    const bool inLoop = track.loopStart >= 0 && start >= track.loopStart;
    // A note of the intro is heard only once: it must be silent by the loop point, or the
    // first pass and every later pass would differ there.
    std::int64_t limit = total;
    if (track.loopStart >= 0 && !inLoop) {
        limit = std::min(total, track.loopStart - start);
    }
    // Equal-power panning: the squares of the two gains add up to the same total wherever the note
    // sits. Pan runs from -1 to 1; 0.3 gives factors of about 0.59 left and 0.81 right.
    const double gl = inst.gain * velocity * std::sqrt(0.5 * (1.0 - inst.pan));
    const double gr = inst.gain * velocity * std::sqrt(0.5 * (1.0 + inst.pan));
    // The counter gives successive notes different noise, yet the same calls in the same order
    // reproduce the same samples.
    Noise noise{track.noiseStart ^ (++track.notes * 2654435761u)};
    if (noise.state == 0) {
        noise.state = 1;
    }
    double phase = 0.0;
    double held = 0.0;
    double filtered = 0.0;
    // Coefficient of a one-pole low-pass; at 1.0 the filter passes its input unchanged.
    const double alpha =
        inst.lowpass > 0 ? 1.0 - std::exp(-2.0 * std::numbers::pi * inst.lowpass / kRate) : 1.0;
    const std::int64_t fade = 220;
    for (std::int64_t i = 0; i < limit; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double env = EnvelopeAt(inst.env, t, length);
        // Only a note cut short by the loop point gets this ramp, which avoids a click where it
        // stops.
        if (limit < total && i > limit - fade) {
            env *= static_cast<double>(limit - i) / fade;
        }
        double semis = 0.0;
        // Vibrato is in semitones and starts from the sine's zero, so the pitch does not jump when
        // it sets in.
        if (inst.vibrato > 0 && t > 0.12) {
            semis += inst.vibrato * std::sin(2 * std::numbers::pi * 5.5 * (t - 0.12));
        }
        if (inst.pitchDrop > 0) {
            semis -= inst.pitchDrop * std::min(1.0, t / 0.06);
        }
        const double f = frequency * std::pow(2.0, semis / 12.0);
        const double dt = f / kRate;
        double v = 0.0;
        switch (inst.wave) {
            case Wave::kSquare:
            case Wave::kPulse: {
                const double width = inst.wave == Wave::kSquare ? 0.5 : inst.pulseWidth;
                v = phase < width ? 1.0 : -1.0;
                v += Blep(phase, dt);
                // Shifts the phase so that the falling edge at width lands on 0, where Blep
                // expects it; the sign is reversed because this edge goes down.
                v -= Blep(std::fmod(phase + 1.0 - width, 1.0), dt);
                break;
            }
            case Wave::kSaw:
                v = 2.0 * phase - 1.0 - Blep(phase, dt);
                break;
            case Wave::kTriangle:
                // No correction here: the triangle has corners but no steps.
                v = phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
                break;
            case Wave::kSine:
                v = std::sin(2 * std::numbers::pi * phase);
                break;
            case Wave::kNoise: {
                // Sample-and-hold noise: its pitch sets how often it changes.
                if (phase + dt >= 1.0 || i == 0) {
                    held = noise.Next();
                }
                v = held;
                break;
            }
        }
        phase += dt;
        phase -= std::floor(phase);
        filtered += alpha * (v - filtered);
        const double s = filtered * env;
        std::int64_t at = start + i;
        if (at >= frames) {
            if (!inLoop) {
                break;
            }
            // The tail of a looped note wraps to the loop's start, where the next pass would hear
            // it. With loopStart 1000 and 5000 frames, position 5003 lands on 1003.
            at = track.loopStart + (at - frames) % (frames - track.loopStart);
        }
        if (at < 0) {
            continue;
        }
        track.left[static_cast<size_t>(at)] += static_cast<float>(s * gl);
        track.right[static_cast<size_t>(at)] += static_cast<float>(s * gr);
    }
}

// Expects a capital A to G, an optional # or b, then the octave, which changes at C. C4 is 0 + 12
// * 5 = 60, and Bb3 is 11 - 1 + 48 = 58.
int NoteNumber(const std::string& name) {
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    int n = base[name[0] - 'A'];
    size_t i = 1;
    if (i < name.size() && name[i] == '#') {
        ++n;
        ++i;
    } else if (i < name.size() && name[i] == 'b') {
        --n;
        ++i;
    }
    const int octave = std::atoi(name.c_str() + i);
    return n + 12 * (octave + 1);
}

// Tokens are note:steps, with r for a rest, and steps may be fractional. Returns the time after
// the last token, so a following phrase can start there: 14 steps of 0.12 s from 0 give 1.68.
double PlayMelody(Track& track, const Instrument& inst, double from, double stepSeconds,
                  const std::string& text, double velocity, int transpose) {
    double t = from;
    size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '|' || text[pos] == '\n')) {
            ++pos;
        }
        if (pos >= text.size()) {
            break;
        }
        const size_t end = text.find_first_of(" |\n", pos);
        const std::string token = text.substr(pos, end == std::string::npos ? end : end - pos);
        pos = end == std::string::npos ? text.size() : end;
        const size_t colon = token.find(':');
        const std::string note = token.substr(0, colon);
        const double steps = std::atof(token.c_str() + colon + 1);
        if (note != "r") {
            // The note is held for 92% of its slot, so repeated notes stay distinct; the release
            // follows after that.
            PlayNote(track, inst, t, steps * stepSeconds * 0.92,
                     MidiToHz(NoteNumber(note) + transpose), velocity);
        }
        t += steps * stepSeconds;
    }
    return t;
}

// One gain from the louder channel's peak keeps the stereo balance. A silent track is left alone,
// as there is no peak to divide by.
void Normalise(Track& track, double peakDb) {
    float peak = 0.0f;
    for (size_t i = 0; i < track.left.size(); ++i) {
        peak = std::max({peak, std::fabs(track.left[i]), std::fabs(track.right[i])});
    }
    if (peak <= 0.0f) {
        return;
    }
    const float gain = static_cast<float>(std::pow(10.0, peakDb / 20.0)) / peak;
    for (size_t i = 0; i < track.left.size(); ++i) {
        track.left[i] *= gain;
        track.right[i] *= gain;
    }
}

// Normalising first makes drive act alike at any input level, and dividing by tanh(drive) brings
// the peak back to 1. With drive 2, a sample of 0.5 becomes 0.762 / 0.964 = 0.79. Drive must not
// be 0.
void Saturate(Track& track, double drive) {
    Normalise(track, 0.0);
    const double norm = std::tanh(drive);
    for (size_t i = 0; i < track.left.size(); ++i) {
        track.left[i] = static_cast<float>(std::tanh(drive * track.left[i]) / norm);
        track.right[i] = static_cast<float>(std::tanh(drive * track.right[i]) / norm);
    }
}

// Samples up to 3 dB below the ceiling stay as they are; louder ones bend towards it, with no
// change of slope at the knee. For a 0 dB ceiling the knee is 0.708, and 1.0 becomes about 0.93.
void SoftLimit(Track& track, double ceilingDb) {
    const double ceiling = std::pow(10.0, ceilingDb / 20.0);
    const double knee = ceiling * std::pow(10.0, -3.0 / 20.0);
    auto shape = [&](float& sample) {
        const double x = std::fabs(sample);
        if (x > knee) {
            const double y = knee + (ceiling - knee) * std::tanh((x - knee) / (ceiling - knee));
            sample = static_cast<float>(std::copysign(y, sample));
        }
    };
    for (size_t i = 0; i < track.left.size(); ++i) {
        shape(track.left[i]);
        shape(track.right[i]);
    }
}

void WriteMp3(const Track& track, const std::string& relative) {
    WriteWith(track, PrepareFile(relative), SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 0.3);
}

void WriteOgg(const Track& track, const std::string& relative) {
    const std::string path = PrepareFile(relative);
    if (track.loopStart < 0) {
        WriteWith(track, path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, kMusicCompression);
    } else {
        // The encoder sees the loop's own continuation after the end, so its last block is
        // coded as the music goes on; the page granule positions then cut it off again.
        Track padded = track;
        // A loop shorter than 1024 frames supplies only its own length, so the copy stays inside
        // the track.
        const std::int64_t extra = std::min<std::int64_t>(1024, track.Frames() - track.loopStart);
        for (std::int64_t i = 0; i < extra; ++i) {
            padded.left.push_back(track.left[static_cast<size_t>(track.loopStart + i)]);
            padded.right.push_back(track.right[static_cast<size_t>(track.loopStart + i)]);
        }
        WriteWith(padded, path, SF_FORMAT_OGG | SF_FORMAT_VORBIS, kMusicCompression);
    }
    // Passes the length of the unpadded track, which is what cuts the extra frames off.
    if (!FixOggPages(path, 0x4D4D4331u, track.Frames())) {
        Fail("not an Ogg file: " + path);
    }
}

// Walks the pages in memory and rewrites the file only after the last one has parsed, so a
// malformed page returns false with the file untouched.
bool FixOggPages(const std::string& path, std::uint32_t serial, std::int64_t lastFrame) {
    std::vector<unsigned char> data;
    {
        // The inner scope closes the input before the same path is opened for writing.
        std::ifstream in(path, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    size_t pos = 0;
    while (pos < data.size()) {
        if (data.size() - pos < 27 || data[pos] != 'O' || data[pos + 1] != 'g' ||
            data[pos + 2] != 'g' || data[pos + 3] != 'S') {
            return false;
        }
        const size_t segments = data[pos + 26];
        if (data.size() - pos < 27 + segments) {
            return false;
        }
        // The segment table holds one length byte per segment; their sum is the size of the page
        // body.
        size_t body = 0;
        for (size_t s = 0; s < segments; ++s) {
            body += data[pos + 27 + s];
        }
        const size_t size = 27 + segments + body;
        if (data.size() - pos < size) {
            return false;
        }
        std::int64_t granule = 0;
        for (int b = 7; b >= 0; --b) {
            granule = (granule << 8) | data[pos + 6 + b];
        }
        // The comparison is signed, so -1, which marks a page where no packet ends, is kept.
        if (granule > lastFrame) {
            for (int b = 0; b < 8; ++b) {
                data[pos + 6 + b] = static_cast<unsigned char>(lastFrame >> (8 * b));
            }
        }
        // The checksum covers the whole page with its own field set to 0, so it is computed after
        // the granule and serial are in place.
        for (int b = 0; b < 4; ++b) {
            data[pos + 14 + b] = static_cast<unsigned char>(serial >> (8 * b));
            data[pos + 22 + b] = 0;
        }
        const std::uint32_t crc = OggCrc(&data[pos], size);
        for (int b = 0; b < 4; ++b) {
            data[pos + 22 + b] = static_cast<unsigned char>(crc >> (8 * b));
        }
        pos += size;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()),
              static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

}  // namespace assetgen
