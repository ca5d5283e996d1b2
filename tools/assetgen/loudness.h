// Loudness and true peak by EBU R 128 (through libebur128), and the gain staging of every sound
// file by them: the level of a sound is set by how loud it is, not by its highest sample.
#pragma once

#include <string>

#include "app/game_files.h"
#include "synth.h"

namespace assetgen {

// Integrated loudness in LUFS.
double IntegratedLoudness(const Track& track);

// Loudness in LUFS of the loudest stretch as long as the sound's audible part, at most the 3 s
// of short-term loudness: a short blip is measured over itself, not over silence after it. The
// audible part ends at the last sample within 40 dB of the peak.
double AudibleLoudness(const Track& track);

// The engine drone as heard while the bus is fast: the sound restarted every frame (735
// samples) on three voices in turn. The loudness of two seconds of it, once all voices run.
double DroneLoudness(const Track& engine);

// The highest true (inter-sample) peak of either channel, in dBTP.
double TruePeakDb(const Track& track);

void ApplyGain(Track& track, double db);

// The decoded samples of a sound file written by this generator.
Track ReadSound(const std::string& relative);

// The true peak no written file may pass: the list's ceiling, with room for decoders that round
// differently.
constexpr double kTruePeakCeilingDb = game_files::kFileTruePeakDb - 0.5;

// Brings the track to the loudness its entry in the list asks for, measured as the entry says,
// and encodes it (MP3 or Ogg Vorbis, by the file's name); then measures the decoded file and
// encodes once more with the gain corrected by what the encoder changed. Fails when the track's
// length or loop point is not the entry's, or when the decoded file's true peak passes
// kTruePeakCeilingDb: such a sound needs a gentler shape, not a louder file.
void WriteSound(Track track, const game_files::GameFile& file);

}  // namespace assetgen
