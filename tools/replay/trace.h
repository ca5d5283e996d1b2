// One JSON line per frame: the scenes' own fields after the frame, the keys held, and the
// random numbers drawn and the sounds started or stopped during the frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/game/game.h"
#include "tools/replay/replay_script.h"

namespace replay {

struct RandomCall {
    int n;
    int value;
};

struct SoundCall {
    bool play;
    int handle;
};

// What the platform reported during one frame (or during start-up, for frame 0).
struct FrameCalls {
    std::vector<RandomCall> random;
    std::vector<SoundCall> sounds;

    void Clear() {
        random.clear();
        sounds.clear();
    }
};

// Replaces line with the frame's JSON object and a newline. The line's storage is reused.
void FormatTraceLine(std::int64_t frame, KeyMask keys, const Game& game, const FrameCalls& calls,
                     std::string& line);

}  // namespace replay
