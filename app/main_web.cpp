// The game in a web page. The same start-up, frame and shutdown as on the desktop; the browser
// calls the frames.
#include <cstring>

#include "app/game.h"
#include "platform/browser.h"
#include "platform/data_folder.h"

namespace {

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

int main() {
    // Without its pictures and sounds there is no game; the page's box says why.
    if (!platform::EnterDataFolder() || !StartGame(game)) {
        return -1;
    }
    platform::RunInBrowser([](void* context) { RunFrame(*static_cast<Game*>(context)); },
                           [](void* context) { StopGame(*static_cast<Game*>(context)); }, &game,
                           1000);
    return 0;
}
