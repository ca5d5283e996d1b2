// The game in a web page. The same start-up, frame and shutdown as on the desktop; the browser
// calls the frames.
#include <emscripten.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "app/game.h"
#include "platform/browser.h"
#include "platform/data_folder.h"
#include "platform/random.h"
#include "platform/report.h"

namespace {

constexpr int kStartPauseMs = 1000;

// Lives as long as the page: main returns while the game goes on.
Game game;

}  // namespace

// For the page's tests: 0 title, 1 driving, 2 result, -1 before start-up.
extern "C" __attribute__((used, visibility("default"))) int marumichi_scene() {
    if (game.manager == nullptr) {
        return -1;
    }
    const char* key = game.manager->currentKey.c_str();
    if (std::strcmp(key, "GameMainForOne") == 0) {
        return 1;
    }
    return std::strcmp(key, "ResultForOne") == 0 ? 2 : 0;
}

namespace {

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

int main(int argc, char** argv) {
    if (!ReadRandomSeed(argc, argv)) {
        return 2;
    }
    const double startedMs = emscripten_get_now();
    // Without its pictures and sounds there is no game; the page's box says why.
    if (!platform::EnterDataFolder() || !StartGame(game)) {
        return -1;
    }
    // The desktop's second before the title, counted from here: the start-up already took part
    // of it, after the player watched the files load.
    const int pauseMs =
        std::max(0, kStartPauseMs - static_cast<int>(emscripten_get_now() - startedMs));
    platform::RunInBrowser([](void* context) { RunFrame(*static_cast<Game*>(context)); },
                           [](void* context) { StopGame(*static_cast<Game*>(context)); }, &game,
                           pauseMs);
    return 0;
}
