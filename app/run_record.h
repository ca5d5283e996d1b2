// What one scene leaves for the next. The game owns the one record and hands it to every scene
// it creates.
#pragma once

#include <cstdint>

struct RunRecord {
    // The chosen difficulty, 0 easy or 1 hard: written by the title before it starts a run.
    std::int32_t Difficulty = 0;
    // The finished run's elapsed frames: written by the driving scene for the result screen.
    std::int32_t LastRunFrames = 0;
};
