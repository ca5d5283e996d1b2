// Every file the game loads, with what the game and the art direction fix about it.
#pragma once

#include <ostream>

namespace assets {

// Fixes in two constant tables what each picture and sound must be: a path, a size or a range of
// lengths, and how it is drawn or levelled. The rows are plain aggregates filled by position, so a
// field added or moved in a struct needs the same change in every row. The paths are relative and
// resolve against the working directory of the program that opens them.
enum class Png { kAlpha, kKeyed };

struct PictureFile {
    const char* path;
    Png kind;
    int width;  // 0: size not fixed
    // Zero in the same rows as width, so testing width alone tells whether a size is fixed.
    int height;
    // The row gives the size of the whole sheet, not of one tile: 2 x 75 = 150 across, 75 down.
    bool strip;  // two 75 x 75 tiles side by side
};

// Fields left off the end of a row become zero without an error, which would read as a size that
// is not fixed and no strip.
inline constexpr PictureFile kPictures[] = {
    {"./img/title/title.png", Png::kAlpha, 480, 640, false},
    {"./img/title/PRESS_ANY_KEY.png", Png::kAlpha, 0, 0, false},
    {"./img/title/easy.png", Png::kAlpha, 0, 0, false},
    {"./img/title/hard.png", Png::kAlpha, 0, 0, false},
    {"./img/title/sikaku.png", Png::kKeyed, 0, 0, false},
    {"./img/main/obstacle/car.png", Png::kAlpha, 150, 75, true},
    {"./img/main/obstacle/cattle.png", Png::kAlpha, 150, 75, true},
    {"./img/main/obstacle/track.png", Png::kAlpha, 150, 75, true},
    {"./img/main/building/apart.png", Png::kAlpha, 0, 0, false},
    {"./img/main/building/apart_l.png", Png::kAlpha, 0, 0, false},
    {"./img/main/building/famima.png", Png::kAlpha, 0, 0, false},
    {"./img/main/building/famima_r.png", Png::kAlpha, 0, 0, false},
    {"./img/main/building/lawson.png", Png::kAlpha, 0, 0, false},
    {"./img/main/building/lawson_r.png", Png::kAlpha, 0, 0, false},
    {"./img/main/building/mafco.png", Png::kAlpha, 0, 0, false},
    {"./img/main/building/mafco_r.png", Png::kAlpha, 0, 0, false},
    {"./img/main/building/settle.png", Png::kAlpha, 0, 0, false},
    {"./img/main/building/settle_l.png", Png::kAlpha, 0, 0, false},
    {"./img/main/building/shobo.png", Png::kAlpha, 0, 0, false},
    {"./img/main/building/shobo_l.png", Png::kAlpha, 0, 0, false},
    {"./img/main/building/tanbo.png", Png::kAlpha, 0, 0, false},
    {"./img/main/building/tanbo_r.png", Png::kAlpha, 0, 0, false},
    {"./img/main/cutin/jk_in.png", Png::kAlpha, 0, 0, false},
    {"./img/main/cutin/jk_out.png", Png::kAlpha, 0, 0, false},
    {"./img/main/cutin/grandma_in.png", Png::kAlpha, 0, 0, false},
    {"./img/main/cutin/grandma_out.png", Png::kAlpha, 0, 0, false},
    {"./img/main/cutin/salaryman_in.png", Png::kAlpha, 0, 0, false},
    {"./img/main/cutin/salaryman_out.png", Png::kAlpha, 0, 0, false},
    {"./img/main/string/1.png", Png::kAlpha, 0, 0, false},
    {"./img/main/string/2.png", Png::kAlpha, 0, 0, false},
    {"./img/main/string/3.png", Png::kAlpha, 0, 0, false},
    {"./img/main/string/Finish.png", Png::kAlpha, 0, 0, false},
    {"./img/main/string/GO.png", Png::kAlpha, 0, 0, false},
    {"./img/main/background.png", Png::kAlpha, 480, 640, false},
    {"./img/main/bar.png", Png::kAlpha, 0, 0, false},
    {"./img/main/bus_stop.png", Png::kAlpha, 0, 0, false},
    {"./img/main/icon.png", Png::kAlpha, 0, 0, false},
    {"./img/main/line.png", Png::kAlpha, 0, 0, false},
    {"./img/main/line_r.png", Png::kAlpha, 0, 0, false},
    {"./img/main/nishitetsu.png", Png::kAlpha, 0, 0, false},
    {"./img/main/showa.png", Png::kAlpha, 0, 0, false},
    {"./img/main/warning1.png", Png::kKeyed, 0, 0, false},
    {"./img/result/result.png", Png::kAlpha, 480, 640, false},
};

// How a sound's loudness (EBU R 128) is measured, and the level it is set to.
enum class Loudness {
    kMusic,   // integrated: -20 LUFS
    // Integrated loudness is built from 400 ms blocks, and a button sound of 0.08 to 0.3 s does
    // not fill even one.
    kEffect,  // over its audible part, at most the 3 s of short-term loudness: -16 LUFS
    // Overlapping restarts add up, so the file measured alone would give another figure than the
    // mix.
    kDrone,   // as heard while restarted every frame on three voices: -22 LUFS
};

struct SoundFile {
    const char* path;
    double minSeconds;
    double maxSeconds;
    // Counted from the start of the sound, in milliseconds where the lengths are in seconds. Zero
    // would be a valid loop point, so looped sounds are found with >= 0.
    int loopMilliseconds;  // -1: played once
    Loudness loudness;
};

// A loop point has to lie before the shortest length its row allows: 8250 ms is 8.25 s into a
// sound of at least 60 s.
inline constexpr SoundFile kSounds[] = {
    {"./snd/button.mp3", 0.08, 0.3, -1, Loudness::kEffect},
    {"./snd/countdown.mp3", 3.5, 4.5, -1, Loudness::kEffect},
    {"./snd/start_car.mp3", 1.0, 2.0, -1, Loudness::kEffect},
    {"./snd/running_car.mp3", 0.7, 1.3, -1, Loudness::kDrone},
    {"./snd/cut-in.mp3", 1.0, 2.0, -1, Loudness::kEffect},
    {"./snd/goal.mp3", 2.0, 3.0, -1, Loudness::kEffect},
    {"./snd/KWZc2.ogg", 30.0, 60.0, 2400, Loudness::kMusic},
    {"./snd/KWZc1.ogg", 60.0, 90.0, 8250, Loudness::kMusic},
};

// Test names and failure messages show the file.
inline void PrintTo(const PictureFile& f, std::ostream* os) {
    *os << f.path;
}
// Without this overload GoogleTest would print the raw bytes of the struct.
inline void PrintTo(const SoundFile& s, std::ostream* os) {
    *os << s.path;
}

}  // namespace assets
