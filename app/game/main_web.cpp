// The game in a web page: the same game as on the desktop. What differs is its command line,
// which is the page's address, and that main returns while the game goes on.
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "app/game/game.h"
#include "app/scene_keys.h"
#include "platform/random.h"
#include "platform/report.h"

namespace {

// Lives as long as the page: the browser calls its frames after main has returned.
Game game;

// The page passes `--seed N` from its address (?seed=N), so a run can be compared with the replay
// tool's at the same random numbers. Anything else on the command line is ignored, as on the
// desktop. False, with one line said, for a value that is no whole number in range.
bool ReadRandomSeed(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seed") != 0) {
            continue;
        }
        const char* text = i + 1 < argc ? argv[i + 1] : "";
        const char* end = text + std::strlen(text);
        std::uint32_t value = 0;
        const auto [stop, error] = std::from_chars(text, end, value);
        if (error != std::errc() || stop != end || stop == text) {
            platform::Report("bad value '%s' for --seed (a whole number from 0 to 4294967295)",
                             text);
            return false;
        }
        platform::SetRandomSeed(value);
        ++i;
    }
    return true;
}

}  // namespace

// For the page (its touch hint, a tap's key) and its tests: the current scene's place in
// scene_keys::kAll, -1 before start-up.
extern "C" __attribute__((used, visibility("default"))) int marumichi_scene() {
    if (game.manager == nullptr) {
        return -1;
    }
    for (std::size_t i = 0; i < std::size(scene_keys::kAll); ++i) {
        if (game.manager->currentKey == scene_keys::kAll[i]) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// For the page's benchmarks: the bus's x (100, 240 or 380) while a run is on, else -1.
extern "C" __attribute__((used, visibility("default"))) int marumichi_bus_x() {
    if (game.manager == nullptr || game.gameMain == nullptr ||
        game.manager->currentKey != scene_keys::kGameMain) {
        return -1;
    }
    return game.gameMain->bus.x;
}

// For the page, which tells the finish from the run by it, and its tests: the run's RunState
// (Finished once past the goal) while a run is on, else -1, so a test waits for the goal rather
// than for the longest a run may take.
extern "C" __attribute__((used, visibility("default"))) int marumichi_run_state() {
    if (game.manager == nullptr || game.gameMain == nullptr ||
        game.manager->currentKey != scene_keys::kGameMain) {
        return -1;
    }
    return game.gameMain->state;
}

int main(int argc, char** argv) {
    if (!ReadRandomSeed(argc, argv)) {
        return 2;
    }
    return RunGame(game);
}
