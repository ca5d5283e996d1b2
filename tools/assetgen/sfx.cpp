// Sound effects: menu blip, countdown, engine start and drone, boarding chime, goal fanfare.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "loudness.h"
#include "sounds.h"
#include "synth.h"

namespace assetgen {

namespace {

void MakeMenuBlip() {
    Track t(0.15, NoiseStart("menu blip"));
    const Instrument blip{.wave = Wave::kSquare,
                          .env = {.attack = 0.001, .decay = 0.05, .sustain = 0.3, .release = 0.04},
                          .gain = 0.5,
                          .lowpass = 6000};
    PlayNote(t, blip, 0.0, 0.035, MidiToHz(NoteNumber("E6")), 1.0);
    PlayNote(t, blip, 0.04, 0.05, MidiToHz(NoteNumber("B6")), 1.0);
    Saturate(t, 1.5);
    WriteSound(t, game_files::kMenuBlip);
}

void MakeCountdownBeeps() {
    Track t(4.0, NoiseStart("countdown"));
    const Instrument beep{.wave = Wave::kSquare,
                          .env = {.attack = 0.002, .decay = 0.05, .sustain = 0.8, .release = 0.05},
                          .gain = 0.5,
                          .lowpass = 5000};
    const Instrument body{.wave = Wave::kTriangle,
                          .env = {.attack = 0.002, .decay = 0.05, .sustain = 0.8, .release = 0.05},
                          .gain = 0.5};
    for (int i = 0; i < 3; ++i) {
        PlayNote(t, beep, i, 0.22, MidiToHz(NoteNumber("A5")), 1.0);
        PlayNote(t, body, i, 0.22, MidiToHz(NoteNumber("A4")), 1.0);
    }
    PlayNote(t, beep, 3.0, 0.7, MidiToHz(NoteNumber("A6")), 1.0);
    PlayNote(t, body, 3.0, 0.7, MidiToHz(NoteNumber("A5")), 1.0);
    Saturate(t, 1.5);
    WriteSound(t, game_files::kCountdownBeeps);
}

// An engine: a low buzzing pulse at the firing rate, some rumble, filtered to soften it.
// firing(t) gives the firing frequency in Hz, level(t) the loudness.
template <typename Firing, typename Level>
void Engine(Track& t, Firing firing, Level level) {
    double phase = 0.0;
    double lp = 0.0;
    double lp2 = 0.0;
    Noise noise{t.noiseStart};
    // The engine runs for a moment before the file starts, so the first sample already has
    // the steady waveform: no fade-in from the filters.
    const std::int64_t warmUp = kRate / 10;
    for (std::int64_t i = -warmUp; i < t.Frames(); ++i) {
        const double s = static_cast<double>(std::max<std::int64_t>(i, 0)) / kRate;
        const double f = firing(s);
        phase += f / kRate;
        phase -= std::floor(phase);
        const double n = noise.Next();
        // Each firing is a sharp pulse that dies within the cycle.
        const double pulse = std::exp(-phase * 6.0) * 2.0 - 0.6;
        const double raw = pulse + 0.35 * n * std::exp(-phase * 3.0) +
                           0.4 * std::sin(2 * std::numbers::pi * phase * 0.5);
        const double a = 1.0 - std::exp(-2.0 * std::numbers::pi * (300.0 + 3.0 * f) / kRate);
        lp += a * (raw - lp);
        lp2 += a * (lp - lp2);
        if (i < 0) {
            continue;
        }
        const double v = lp2 * level(s);
        t.left[static_cast<size_t>(i)] = static_cast<float>(v);
        t.right[static_cast<size_t>(i)] = static_cast<float>(v * 0.96);
    }
}

void MakeEnginePullingAway() {
    Track t(1.5, NoiseStart("engine pulling away"));
    Engine(
        t,
        [](double s) {
            // Idle, then two throttle blips rising into a pull-away.
            return 28.0 + 50.0 * (1.0 - std::exp(-s * 2.2)) +
                   10.0 * std::sin(std::numbers::pi * s * 2.0) * std::exp(-s);
        },
        [](double s) {
            const double in = std::min(1.0, s / 0.03);
            const double out = s > 1.3 ? std::max(0.0, (1.5 - s) / 0.2) : 1.0;
            return in * out * (0.55 + 0.45 * std::min(1.0, s / 0.5));
        });
    Saturate(t, 1.2);
    WriteSound(t, game_files::kEnginePullingAway);
}

// Restarted every frame while the bus is fast, so only its first 50 ms are heard: it starts
// at full level with a steady tone and decays after that. At 80 Hz the 50 ms hold exactly four
// cycles, so a voice cut and restarted at 50 ms continues without a click, and the three
// voices, a frame (1/60 s) apart, sit a third of a cycle apart and do not pile up into
// clipping.
void MakeEngineDrone() {
    Track t(1.0, NoiseStart("engine drone"));
    Engine(
        t, [](double) { return 80.0; },
        [](double s) { return s < 0.1 ? 1.0 : std::exp(-(s - 0.1) * 4.0); });
    Saturate(t, 1.5);
    WriteSound(t, game_files::kEngineDrone);
}

void MakeBoardingChime() {
    Track t(1.5, NoiseStart("boarding chime"));
    const Instrument bell{.wave = Wave::kSine,
                          .env = {.attack = 0.002, .decay = 0.6, .sustain = 0.0, .release = 0.3},
                          .gain = 0.45};
    const Instrument sparkle{.wave = Wave::kTriangle,
                             .env = {.attack = 0.002, .decay = 0.3, .sustain = 0.0, .release = 0.2},
                             .gain = 0.2,
                             .pan = 0.3};
    const char* notes[] = {"C6", "E6", "G6", "C7"};
    for (int i = 0; i < 4; ++i) {
        const double at = i * 0.09;
        const double len = i == 3 ? 0.8 : 0.3;
        PlayNote(t, bell, at, len, MidiToHz(NoteNumber(notes[i])), 1.0);
        PlayNote(t, sparkle, at, len * 0.5, MidiToHz(NoteNumber(notes[i]) + 12), 1.0);
    }
    PlayNote(t, bell, 0.36, 0.8, MidiToHz(NoteNumber("G6")), 0.6);
    PlayNote(t, bell, 0.36, 0.8, MidiToHz(NoteNumber("E6")), 0.6);
    Saturate(t, 2.5);
    WriteSound(t, game_files::kBoardingChime);
}

void MakeGoalFanfare() {
    Track t(2.5, NoiseStart("goal fanfare"));
    const Instrument brass{.wave = Wave::kSaw,
                           .env = {.attack = 0.02, .decay = 0.15, .sustain = 0.7, .release = 0.25},
                           .gain = 0.22,
                           .pan = -0.2,
                           .vibrato = 0.12,
                           .lowpass = 2800};
    const Instrument brass2{.wave = Wave::kSquare,
                            .env = {.attack = 0.02, .decay = 0.15, .sustain = 0.7, .release = 0.25},
                            .gain = 0.14,
                            .pan = 0.2,
                            .vibrato = 0.12,
                            .lowpass = 2200};
    const Instrument drum{.wave = Wave::kNoise,
                          .env = {.attack = 0.001, .decay = 0.12, .sustain = 0.0, .release = 0.05},
                          .gain = 0.35,
                          .lowpass = 5000};
    const double step = 0.12;
    // G C E | G - E | G (held) over a C major chord.
    const char* line = "G4:1 C5:1 E5:1 G5:2 E5:1 G5:8";
    PlayMelody(t, brass, 0, step, line, 1.0);
    PlayMelody(t, brass2, 0, step, line, 1.0, -12);
    for (const char* n : {"C5", "E5", "G4"}) {
        PlayNote(t, brass2, 6 * step, 1.2, MidiToHz(NoteNumber(n)), 0.8);
    }
    for (int i = 0; i < 6; ++i) {
        PlayNote(t, drum, i * step, 0.05, 6000, i < 3 ? 0.6 : 1.0);
    }
    PlayNote(t, drum, 6 * step, 0.4, 3000, 1.0);
    Saturate(t, 2.0);
    WriteSound(t, game_files::kGoalFanfare);
}

}  // namespace

void MakeEffects() {
    MakeMenuBlip();
    MakeCountdownBeeps();
    MakeEnginePullingAway();
    MakeEngineDrone();
    MakeBoardingChime();
    MakeGoalFanfare();
}

}  // namespace assetgen
