// Loudness and true peak by EBU R 128 (through libebur128), and the gain staging of every sound
// file by them: the level of a sound is set by how loud it is, not by its highest sample.
#pragma once

#include <string>

#include "synth.h"

namespace assetgen {

// Integrated loudness in LUFS.
double IntegratedLoudness(const Track& track);

// Loudness in LUFS of the loudest stretch as long as the sound's audible part, at most the 3 s
// of short-term loudness: a short blip is measured over itself, not over silence after it. The
// audible part ends at the last sample within 40 dB of the peak.
double AudibleLoudness(const Track& track);

// The highest true (inter-sample) peak of either channel, in dBTP.
double TruePeakDb(const Track& track);

void ApplyGain(Track& track, double db);

// The decoded samples of a sound file written by this generator.
Track ReadSound(const std::string& relative);

// No file's true peak may pass this, in dBTP: -3 with room for decoders that round differently.
constexpr double kFileTruePeakDb = -3.5;

enum class Encoding { kMp3, kOgg };
using LoudnessMeter = double (*)(const Track&);

// Brings meter(track) to lufs and encodes the track to relative; then measures the decoded file
// and encodes once more with the gain corrected by what the encoder changed. Fails when the
// decoded file's true peak passes kFileTruePeakDb: such a sound needs a gentler shape, not a
// louder file.
void WriteAtLoudness(Track track, LoudnessMeter meter, double lufs, Encoding encoding,
                     const std::string& relative);

}  // namespace assetgen
