// The two tunes, our own: a gentle country-morning theme for the title (100 BPM, one bar of
// intro, 16 looping bars) and an upbeat driving theme (1600/11 BPM, five bars of intro over the
// countdown, 32 looping bars). The loop points fall on bar lines: 2.4 s and 8.25 s.
#include <string>
#include <vector>

#include "loudness.h"
#include "sounds.h"
#include "synth.h"

namespace assetgen {

namespace {

// Left alone the music peaks 15 dB over its loudness where drum hits meet chords. Rounding off
// the top few decibels (about one sample in fifty) leaves room for the effects over it and for
// the button's repeats while an arrow is held.
constexpr double kMusicPeakDb = -9.5;

// The gain comes first because the limiter's ceiling is an absolute level: only at the target
// loudness does it stand at the intended distance above the music. Whatever loudness the limiting
// takes away, WriteSound measures and makes up.
void WriteMusic(Track& t, const game_files::GameFile& file) {
    ApplyGain(t, game_files::kMusicLufs - IntegratedLoudness(t));
    SoftLimit(t, kMusicPeakDb);
    WriteSound(t, file);
}

struct Chord {
    const char* root;  // e.g. "F3"
    bool minor;
};

// Root, third and fifth as note numbers, counted in semitones. F3 major gives F3, A3, C4 (steps of
// 4 and 3); E3 minor gives E3, G3, B3 (3 and 4). Callers rely on this order when they pick the
// fifth as n[2].
std::vector<int> Triad(const Chord& c) {
    const int r = NoteNumber(c.root);
    return {r, r + (c.minor ? 3 : 4), r + 7};
}

// Instruments shared by both tunes.
const Instrument kKick{.wave = Wave::kSine,
                       .env = {.attack = 0.001, .decay = 0.16, .sustain = 0.0, .release = 0.02},
                       .gain = 0.9,
                       .pitchDrop = 26};
// The snare is two layers struck together, this noise and the short triangle tone below. Both have
// the same pan, so they are heard as one drum.
const Instrument kSnareNoise{
    .wave = Wave::kNoise,
    .env = {.attack = 0.001, .decay = 0.13, .sustain = 0.0, .release = 0.02},
    .gain = 0.30,
    .pan = 0.05,
    .lowpass = 6000};
const Instrument kSnareBody{
    .wave = Wave::kTriangle,
    .env = {.attack = 0.001, .decay = 0.07, .sustain = 0.0, .release = 0.02},
    .gain = 0.35,
    .pan = 0.05,
    .pitchDrop = 7};
const Instrument kHat{.wave = Wave::kNoise,
                      .env = {.attack = 0.001, .decay = 0.035, .sustain = 0.0, .release = 0.01},
                      .gain = 0.10,
                      .pan = 0.3};
const Instrument kOpenHat{.wave = Wave::kNoise,
                          .env = {.attack = 0.001, .decay = 0.16, .sustain = 0.0, .release = 0.03},
                          .gain = 0.08,
                          .pan = 0.3};

// In the drum helpers at is in seconds from the start of the track, and v is the strength of the
// stroke. The lengths are fixed, since with a sustain of 0 the decay ends the sound.
void Kick(Track& t, double at, double v) {
    PlayNote(t, kKick, at, 0.12, 150, v);
}
void Snare(Track& t, double at, double v) {
    PlayNote(t, kSnareNoise, at, 0.1, 7000, v);
    PlayNote(t, kSnareBody, at, 0.06, 220, v);
}
void Hat(Track& t, double at, double v) {
    PlayNote(t, kHat, at, 0.02, 14000, v);
}
void OpenHat(Track& t, double at, double v) {
    PlayNote(t, kOpenHat, at, 0.1, 12000, v);
}

// ---- Title: "Asa no Basutei" (morning at the bus stop), C major, 100 BPM ----

constexpr double kTitleStep = 0.15;  // a sixteenth at 100 BPM
// 2.4 s, which is also the loop point, as the intro is one bar long.
constexpr double kTitleBar = 16 * kTitleStep;

// Each entry is a note and its length in sixteenths; these add up to 16, exactly the one bar of
// intro.
const char* const kTitleIntro = "G4:2 B4:2 D5:2 F5:2 G5:4 F5:1 E5:1 D5:2";
// Sixteen bars of 16 sixteenths each, with r for a rest. A bar that adds up to anything else would
// push the rest of the tune off its chords. The closing G4 is a pickup to the A4 on which the loop
// starts again.
const char* const kTitleMelody =
    "A4:4 C5:2 A4:2 G4:4 F4:4 | G4:4 B4:2 D5:2 D5:6 C5:2 | B4:4 G4:2 E4:2 G4:4 B4:4 |"
    "A4:6 C5:2 E5:8 | F5:4 E5:2 D5:2 C5:4 A4:4 | B4:4 D5:4 G5:6 F5:2 |"
    "E5:4 D5:2 C5:2 G4:4 E4:4 | C5:12 r:4 |"
    "C5:4 A4:2 C5:2 F5:4 E5:4 | D5:4 B4:2 G4:2 D5:8 | E5:4 D5:2 B4:2 G4:4 E5:4 |"
    "C5:6 B4:2 A4:8 | D5:4 F5:4 A5:4 G5:2 F5:2 | E5:4 D5:4 B4:4 G4:4 |"
    "C5:4 E5:4 G5:4 E5:4 | C5:8 r:4 G4:4";
// One chord a bar; the eight are played twice to fill the 16 looping bars.
const Chord kTitleChords[] = {{"F3", false}, {"G3", false}, {"E3", true},  {"A3", true},
                              {"D3", true},  {"G3", false}, {"C4", false}, {"C4", false}};

void MakeTitleMusic() {
    const int loopBars = 16;
    // 17 bars, 40.8 s in all, looping from 2.4 s. WriteSound refuses the track if that point
    // differs from the one in the game's list.
    Track t((1 + loopBars) * kTitleBar, NoiseStart("title music"), kTitleBar);
    const Instrument lead{.wave = Wave::kTriangle,
                          .env = {.attack = 0.01, .decay = 0.25, .sustain = 0.7, .release = 0.18},
                          .gain = 0.42,
                          .vibrato = 0.15};
    // Plays the same notes as the lead, much quieter, to put a brighter edge on the soft triangle.
    const Instrument leadEdge{
        .wave = Wave::kPulse,
        .env = {.attack = 0.01, .decay = 0.2, .sustain = 0.5, .release = 0.15},
        .gain = 0.10,
        .pan = 0.1,
        .vibrato = 0.15,
        .pulseWidth = 0.25,
        .lowpass = 2400};
    const Instrument bell{.wave = Wave::kSine,
                          .env = {.attack = 0.002, .decay = 0.5, .sustain = 0.0, .release = 0.2},
                          .gain = 0.35};
    const Instrument arp{.wave = Wave::kSquare,
                         .env = {.attack = 0.004, .decay = 0.16, .sustain = 0.25, .release = 0.1},
                         .gain = 0.09,
                         .pan = -0.4,
                         .lowpass = 1600};
    const Instrument bass{.wave = Wave::kTriangle,
                          .env = {.attack = 0.004, .decay = 0.1, .sustain = 0.8, .release = 0.06},
                          .gain = 0.5};

    // Intro: a bell arpeggio on G7 over a held G, silent by the loop point.
    PlayMelody(t, bell, 0, kTitleStep, kTitleIntro, 1.0);
    // The same notes an octave (12 semitones) up at half strength.
    PlayMelody(t, bell, 0, kTitleStep, kTitleIntro, 0.5, 12);
    // Held for 2.16 s; with the release of 0.06 s it is over before the loop starts at 2.4 s.
    PlayNote(t, bass, 0, kTitleBar * 0.9, MidiToHz(NoteNumber("G2")), 0.8);
    Snare(t, 12 * kTitleStep, 0.25);
    Snare(t, 14 * kTitleStep, 0.35);

    const double start = kTitleBar;
    PlayMelody(t, lead, start, kTitleStep, kTitleMelody, 1.0);
    PlayMelody(t, leadEdge, start, kTitleStep, kTitleMelody, 1.0);
    for (int bar = 0; bar < loopBars; ++bar) {
        const double b = start + bar * kTitleBar;
        const Chord& c = kTitleChords[bar % 8];
        const std::vector<int> n = Triad(c);
        // Up the chord and back in eighths: for F3 major it runs F3, A3, C4, F4, C4, A3, F4, C4.
        const int pattern[] = {n[0], n[1], n[2], n[0] + 12, n[2], n[1], n[0] + 12, n[2]};
        for (int i = 0; i < 8; ++i) {
            PlayNote(t, arp, b + i * 2 * kTitleStep, kTitleStep * 1.5, MidiToHz(pattern[i]),
                     i % 2 ? 0.7 : 1.0);
        }
        // Oom-pah bass: root, then the fifth.
        PlayNote(t, bass, b, kTitleStep * 5, MidiToHz(n[0] - 12), 1.0);
        // Two octaves down puts the fifth below the root rather than above it: over F3 the bass
        // plays F2, then C2.
        PlayNote(t, bass, b + 8 * kTitleStep, kTitleStep * 5, MidiToHz(n[2] - 24), 0.9);
        // Kick on the first and third beats, snare on the second and fourth, and a hat halfway
        // between beats.
        for (int beat = 0; beat < 4; ++beat) {
            const double at = b + beat * 4 * kTitleStep;
            if (beat % 2 == 0) {
                Kick(t, at, 0.7);
            } else {
                Snare(t, at, 0.35);
            }
            Hat(t, at + 2 * kTitleStep, 0.6);
        }
    }
    WriteMusic(t, game_files::kTitleMusic);
}

// ---- Driving: "Marumichi Line", D major, 1600/11 BPM ----

constexpr double kDriveBeat = 60.0 * 11.0 / 1600.0;  // 0.4125 s
// 0.103125 s. The odd tempo makes five bars exactly 8250 ms, so the loop point can be given in
// whole milliseconds and falls on a whole sample, 363825 at 44100 Hz.
constexpr double kDriveStep = kDriveBeat / 4;
constexpr double kDriveBar = 4 * kDriveBeat;  // 1.65 s: five bars make 8.25 s

// Only seven bars: MakeDrivingMusic adds the eighth itself, a different one each time the phrase
// is played.
const char* const kDriveMelodyA =
    "F#5:2 A5:2 r:2 A5:2 B5:2 A5:2 F#5:4 | E5:2 C#5:2 r:2 E5:2 A5:4 G5:2 F#5:2 |"
    "F#5:3 D5:3 B4:2 D5:2 F#5:2 B5:4 | A5:2 G5:2 F#5:2 E5:2 D5:4 B4:4 |"
    "A4:2 D5:2 F#5:2 A5:2 D6:4 C#6:2 B5:2 | C#6:4 A5:4 E5:4 C#5:4 |"
    "D5:2 E5:2 F#5:2 G5:2 B5:4 A5:2 G5:2 |";
// A full eight bars, as is the phrase after it, so nothing is added to either.
const char* const kDriveMelodyB =
    "D5:4 F#5:4 B5:6 A5:2 | G5:4 F#5:2 E5:2 D5:4 B4:4 | A4:4 D5:2 F#5:2 A5:6 F#5:2 |"
    "E5:4 C#5:4 A4:4 E5:4 | F#5:4 B5:4 D6:4 B5:4 | D6:2 C#6:2 B5:2 A5:2 G5:4 D5:4 |"
    "E5:2 G5:2 B5:2 E6:2 D6:4 B5:4 | C#6:8 A5:4 E5:4 |";
const char* const kDriveMelodyC =
    "B5:4 D6:4 B5:2 A5:2 G5:4 | A5:4 C#6:4 E6:4 C#6:4 | F#5:6 E5:2 C#5:4 A4:4 |"
    "B4:4 D5:4 F#5:4 B5:4 | G5:2 A5:2 B5:2 D6:2 G6:4 F#6:2 E6:2 | E6:4 C#6:4 A5:4 E5:4 |"
    "F#5:4 A5:4 D6:8 | C#6:2 B5:2 A5:2 G5:2 F#5:2 E5:2 D5:2 C#5:2";
// One chord for each looping bar, so the count must stay equal to loopBars. Bars 0 to 7 and 16 to
// 23 carry the same chords, because melody A is played over both.
const Chord kDriveChords[32] = {
    {"D3", false}, {"A2", false}, {"B2", true},  {"G2", false}, {"D3", false}, {"A2", false},
    {"G2", false}, {"A2", false}, {"B2", true},  {"G2", false}, {"D3", false}, {"A2", false},
    {"B2", true},  {"G2", false}, {"E3", true},  {"A2", false}, {"D3", false}, {"A2", false},
    {"B2", true},  {"G2", false}, {"D3", false}, {"A2", false}, {"G2", false}, {"A2", false},
    {"G2", false}, {"A2", false}, {"F#2", true}, {"B2", true},  {"G2", false}, {"A2", false},
    {"D3", false}, {"A2", false}};

void DriveBar(Track& t, double b, const Chord& c, const Instrument& bass, const Instrument& stab,
              bool fill) {
    const std::vector<int> n = Triad(c);
    for (int i = 0; i < 8; ++i) {
        // The bass jumps between octaves in eighths: over D3 it plays D2 on the beat and D3 off
        // it.
        const int note = (i % 2 ? n[0] : n[0] - 12);
        PlayNote(t, bass, b + i * 2 * kDriveStep, kDriveStep * 1.6, MidiToHz(note), 1.0);
        // The chord stabs sound only on the off-beats, an octave above the triad, which keeps them
        // clear of the bass.
        if (i % 2 == 1) {
            for (int k = 0; k < 3; ++k) {
                PlayNote(t, stab, b + i * 2 * kDriveStep, kDriveStep * 0.9, MidiToHz(n[k] + 12),
                         1.0);
            }
        }
    }
    for (int beat = 0; beat < 4; ++beat) {
        const double at = b + beat * kDriveBeat;
        Kick(t, at, 1.0);
        if (beat % 2 == 1) {
            Snare(t, at, 0.9);
        }
        Hat(t, at, 0.5);
        // The bar's last off-beat gets the open hat instead of the closed one, leading into the
        // next bar.
        if (beat == 3) {
            OpenHat(t, at + 2 * kDriveStep, 0.8);
        } else {
            Hat(t, at + 2 * kDriveStep, 0.8);
        }
    }
    // Four sixteenths over the last beat, growing from 0.5 to 0.86. They come on top of the normal
    // pattern, so the first falls together with that beat's own snare.
    if (fill) {
        for (int i = 0; i < 4; ++i) {
            Snare(t, b + (12 + i) * kDriveStep, 0.5 + 0.12 * i);
        }
    }
}

void MakeDrivingMusic() {
    const int introBars = 5;
    const int loopBars = 32;
    // 37 bars, 61.05 s in all, looping from 8.25 s.
    Track t((introBars + loopBars) * kDriveBar, NoiseStart("driving music"), introBars * kDriveBar);
    const Instrument lead{.wave = Wave::kSquare,
                          .env = {.attack = 0.004, .decay = 0.12, .sustain = 0.65, .release = 0.08},
                          .gain = 0.15,
                          .pan = -0.15,
                          .vibrato = 0.12,
                          .lowpass = 5000};
    // Doubles the lead an octave lower, panned to the other side of the middle.
    const Instrument leadLow{
        .wave = Wave::kTriangle,
        .env = {.attack = 0.004, .decay = 0.1, .sustain = 0.8, .release = 0.08},
        .gain = 0.22,
        .pan = 0.2,
        .vibrato = 0.1};
    const Instrument bass{.wave = Wave::kSaw,
                          .env = {.attack = 0.003, .decay = 0.09, .sustain = 0.6, .release = 0.04},
                          .gain = 0.32,
                          .lowpass = 900};
    const Instrument stab{.wave = Wave::kPulse,
                          .env = {.attack = 0.003, .decay = 0.08, .sustain = 0.4, .release = 0.05},
                          .gain = 0.06,
                          .pan = 0.35,
                          .pulseWidth = 0.25,
                          .lowpass = 2600};

    // Intro: a pedal on D under the countdown, the beat joins, then a rising run into the loop.
    for (int bar = 0; bar < introBars; ++bar) {
        const double b = bar * kDriveBar;
        for (int i = 0; i < 16; ++i) {
            // Each intro bar is stronger than the last, from 0.5 in the first to 0.9 in the fifth.
            const double v = 0.5 + 0.1 * bar;
            PlayNote(t, bass, b + i * kDriveStep, kDriveStep * 0.8,
                     MidiToHz(NoteNumber(i % 4 == 2 ? "D3" : "D2")), v);
            Hat(t, b + i * kDriveStep, i % 2 ? 0.4 : 0.7);
        }
        // From the third bar, 3.3 s in, kicks fall on each beat and a D major chord sounds on the
        // first beat and again two and a half beats later.
        if (bar >= 2) {
            for (int beat = 0; beat < 4; ++beat) {
                Kick(t, b + beat * kDriveBeat, 0.9);
            }
            for (int k : {NoteNumber("D4"), NoteNumber("F#4"), NoteNumber("A4")}) {
                PlayNote(t, stab, b, kDriveBeat * 1.5, MidiToHz(k), 1.2);
                PlayNote(t, stab, b + 2.5 * kDriveBeat, kDriveBeat, MidiToHz(k), 1.0);
            }
        }
        // The last intro bar: a snare roll growing from 0.25 to 0.925 under the run. The run ends
        // in a sixteenth of rest, so its D6 is cut off before the melody enters.
        if (bar == 4) {
            for (int i = 0; i < 16; ++i) {
                Snare(t, b + i * kDriveStep, 0.25 + 0.045 * i);
            }
            PlayMelody(t, lead, b, kDriveStep, "D5:2 E5:2 F#5:2 G5:2 A5:2 B5:2 C#6:2 D6:1 r:1",
                       0.9);
        }
    }
    const double start = introBars * kDriveBar;
    // PlayMelody returns the time at which its phrase ends, and the next phrase starts there. The
    // order is A with an added bar, B, A with another added bar, then C: 8 bars each, 32 together,
    // matching the chord table.
    double at = PlayMelody(t, lead, start, kDriveStep, kDriveMelodyA, 1.0);
    at = PlayMelody(t, lead, at, kDriveStep, "A5:12 r:4", 1.0);
    at = PlayMelody(t, lead, at, kDriveStep, kDriveMelodyB, 1.0);
    at = PlayMelody(t, lead, at, kDriveStep, kDriveMelodyA, 1.0);
    // The second time A's closing bar climbs through C#6 and E6 towards the B5 and D6 that open C,
    // where the first time it came to rest.
    at = PlayMelody(t, lead, at, kDriveStep, "A5:8 C#6:4 E6:4", 1.0);
    PlayMelody(t, lead, at, kDriveStep, kDriveMelodyC, 1.0);
    at = PlayMelody(t, leadLow, start, kDriveStep, kDriveMelodyA, 1.0, -12);
    // The added bars are already written an octave lower here, so unlike the phrases around them
    // they take no shift of -12.
    at = PlayMelody(t, leadLow, at, kDriveStep, "A4:12 r:4", 1.0);
    at = PlayMelody(t, leadLow, at, kDriveStep, kDriveMelodyB, 1.0, -12);
    at = PlayMelody(t, leadLow, at, kDriveStep, kDriveMelodyA, 1.0, -12);
    at = PlayMelody(t, leadLow, at, kDriveStep, "A4:8 C#5:4 E5:4", 1.0);
    PlayMelody(t, leadLow, at, kDriveStep, kDriveMelodyC, 1.0, -12);
    for (int bar = 0; bar < loopBars; ++bar) {
        // The snare fill comes in bars 7, 15, 23 and 31, the last bar of each eight-bar section.
        DriveBar(t, start + bar * kDriveBar, kDriveChords[bar], bass, stab, bar % 8 == 7);
    }
    WriteMusic(t, game_files::kDrivingMusic);
}

}  // namespace

void MakeMusic() {
    MakeTitleMusic();
    MakeDrivingMusic();
}

}  // namespace assetgen
