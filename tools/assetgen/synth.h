// A small synthesiser: oscillators, noise, envelopes, a sequencer for note text, and writers
// for MP3 and Ogg Vorbis. Everything is deterministic: each sound's noise comes from its own
// generator with a fixed start value.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace assetgen {

constexpr int kRate = 44100;

enum class Wave { kSquare, kPulse, kTriangle, kSaw, kSine, kNoise };

struct Envelope {
    double attack = 0.0;   // seconds to full level
    double decay = 0.0;    // seconds from full to the sustain level
    double sustain = 0.0;  // level held while the note is down, 0..1
    double release = 0.0;  // seconds to silence after the note ends
};

// Written with named fields; those left out keep these defaults.
struct Instrument {
    Wave wave = Wave::kSine;
    Envelope env;
    double gain = 1.0;
    double pan = 0.0;         // -1 left .. 1 right
    double vibrato = 0.0;     // depth in semitones, 0 for none
    double pulseWidth = 0.5;  // duty of kPulse
    double pitchDrop = 0.0;   // semitones the pitch falls over the first 60 ms (drums)
    double lowpass = 0.0;     // one-pole cutoff in Hz, 0 for none
};

// Xorshift noise in -1..1: the same start value always gives the same sequence.
struct Noise {
    std::uint32_t state;
    double Next();
};

// A noise generator start value of its own for each sound, from a name: notes added to one
// sound then never change the noise of another.
constexpr std::uint32_t NoiseStart(std::string_view name) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (const char c : name) {
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return h == 0 ? 1 : h;
}

// Stereo float samples. A buffer with a loop keeps the section from loopStart to the end
// circular: a note of the loop that rings past the end goes on at loopStart, so the end
// flows into the loop point without a seam.
struct Track {
    Track(double seconds, std::uint32_t noiseStart, double loopStartSeconds = -1);
    std::vector<float> left;
    std::vector<float> right;
    std::int64_t loopStart;    // -1 without a loop
    std::uint32_t noiseStart;  // this sound's noise; each note draws its own from it
    std::uint32_t notes = 0;   // notes played so far
    std::int64_t Frames() const { return static_cast<std::int64_t>(left.size()); }
};

// Adds one note. frequency in Hz; from and length in seconds; velocity 0..1.
void PlayNote(Track& track, const Instrument& inst, double from, double length, double frequency,
              double velocity);

double MidiToHz(double midi);

// Note text: tokens "C5:4" (note, octave, length in steps), "F#4:2", "Bb3:1", "r:4" (rest).
// Steps are of stepSeconds; the notes start at from. Returns the time after the last token.
double PlayMelody(Track& track, const Instrument& inst, double from, double stepSeconds,
                  const std::string& text, double velocity, int transpose = 0);
// MIDI number of a note name like "C#5".
int NoteNumber(const std::string& name);

// Scales the track so its highest peak is at the given dBFS.
void Normalise(Track& track, double peakDb);

// Soft-clips the track after bringing its peak to full scale: effects then reach their
// loudness with lower peaks, which leaves room when several play at once.
void Saturate(Track& track, double drive);

// Rounds off every sample above 3 dB under the ceiling (in dBFS) so that none passes it; those
// under it stay as they are. One fixed curve for every sample: a loop stays seamless.
void SoftLimit(Track& track, double ceilingDb);

// Writers; both exit with a message when the file cannot be written.
void WriteMp3(const Track& track, const std::string& relative);
void WriteOgg(const Track& track, const std::string& relative);

// Gives every page of an Ogg file the same stream serial number (libsndfile picks one at
// random), ends the stream at lastFrame through the granule positions, and recomputes the
// page checksums. False when the file is not Ogg.
bool FixOggPages(const std::string& path, std::uint32_t serial, std::int64_t lastFrame);

}  // namespace assetgen
