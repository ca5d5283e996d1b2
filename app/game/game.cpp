#include "app/game/game.h"

#include <string>
#include <vector>

#include "app/drawn_text.h"
#include "app/game/input_counters.h"
#include "app/game_files.h"
#include "platform/data_folder.h"
#include "platform/files.h"
#include "platform/picture.h"
#include "platform/report.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

// From the start of the program to the first frame: nothing is drawn or read, the title music
// plays once start-up has started it.
constexpr int kStartPauseMs = 1000;

// Whether the scene under key has all the files it starts with, said to the player while it has
// not.
bool SceneFilesArrived(const std::string& key, void* context) {
    Game& game = *static_cast<Game*>(context);
    bool arrived = true;
    for (const game_files::GameFile& file : game_files::kAll) {
        if (key == file.scene && !file.late && !platform::FileArrived(file.path)) {
            arrived = false;
            break;
        }
    }
    if (arrived == game.waitingForFiles) {
        game.waitingForFiles = !arrived;
        platform::ShowWaitingForFiles(game.waitingForFiles);
    }
    return arrived;
}

}  // namespace

bool StartGame(Game& game) {
    platform::SetLogFileEnabled(false);
    platform::SetWindowedMode(true);
    platform::SetWindowCaption("Marumichi");
    platform::SetWindowSizePolicy(false, false);
    platform::SetScreenMode(960, 640, 32, 60);
    platform::SetWindowClientSize(480, 640);
    // Every file the scenes will load, decoded from now on: the title's first, while the
    // platform starts, so that the title's loads find them ready.
    std::vector<const char*> files;
    for (const game_files::GameFile& file : game_files::kAll) {
        files.push_back(file.path);
    }
    platform::PrepareFiles(files.data(), static_cast<int>(files.size()));
    if (platform::StartPlatform() == -1) {
        return false;
    }
    platform::SelectBackBuffer();
    platform::SetClearColor(0, 0, 55);
    platform::SetTransparentColor(128, 128, 128);

    game.manager = std::make_unique<SceneManager>();
    game.manager->canEnter = &SceneFilesArrived;
    game.manager->canEnterContext = &game;
    game.title = std::make_unique<TitleScene>(game.record);
    game.manager->AddScene(game.title.get(), scene_keys::kTitle);
    game.gameMain = std::make_unique<GameMainForOneScene>(game.record);
    game.manager->AddScene(game.gameMain.get(), scene_keys::kGameMain);
    game.result = std::make_unique<ResultSceneForOne>(game.record);
    game.manager->AddScene(game.result.get(), scene_keys::kResult);
    // Made during the pause, so no frame waits for them, and the face is chosen to have them.
    for (const drawn_text::Characters& text : drawn_text::kAll) {
        platform::PrepareText(text.size, text.characters);
    }
    return true;
}

void RunFrame(Game& game) {
    platform::ClearBackBuffer();
    game.input.UpdateInputCounters();
    // The scene current now also draws this frame, even if its Update changes the scene.
    Scene* scene = game.manager->Find(game.manager->currentKey);
    if (game.manager->pendingKey.empty()) {
        scene->Update();
    } else {
        game.manager->EnterPending();
    }
    scene->Draw();
    platform::PresentBackBuffer();
}

void StopGame(Game& game) {
    platform::StopPlatform();
    game.manager.reset();
}

int RunGame(Game& game) {
    // Without its pictures and sounds there is no game; the player is told why.
    if (!platform::EnterDataFolder()) {
        return 255;
    }
    if (!StartGame(game)) {
        return platform::StartFailed() ? 255 : -1;
    }
    platform::RunFrames([](void* context) { RunFrame(*static_cast<Game*>(context)); },
                        [](void* context) { StopGame(*static_cast<Game*>(context)); }, &game,
                        kStartPauseMs);
    // A window that could not be made ends the frames at once, and was said.
    return platform::StartFailed() ? 255 : 0;
}
