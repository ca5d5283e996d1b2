#include "app/game.h"

#include <vector>

#include "app/game_files.h"
#include "app/input_counters.h"
#include "platform/files.h"
#include "platform/picture.h"
#include "platform/text.h"
#include "platform/window.h"

bool StartGame(Game& game) {
    platform::SetLogFileEnabled(false);
    platform::SetWindowedMode(true);
    platform::SetWindowCaption("Marumichi");
    platform::SetWindowSizePolicy(false, false);
    platform::SetScreenMode(960, 640, 32, 60);
    platform::SetWindowClientSize(480, 640);
    if (platform::StartPlatform() == -1) {
        return false;
    }
    // Every file the scenes will load, decoded from now on while the title shows.
    std::vector<const char*> files;
    for (const game_files::GameFile& file : game_files::kAll) {
        files.push_back(file.path);
    }
    platform::PrepareFiles(files.data(), static_cast<int>(files.size()));
    platform::SelectBackBuffer();
    platform::SetClearColor(0, 0, 55);
    platform::SetTransparentColor(128, 128, 128);

    game.manager = std::make_unique<SceneManager>();
    game.title = std::make_unique<TitleScene>();
    game.manager->AddScene(game.title.get(), "Title");
    game.gameMain = std::make_unique<GameMainForOneScene>();
    game.manager->AddScene(game.gameMain.get(), "GameMainForOne");
    game.result = std::make_unique<ResultSceneForOne>();
    game.manager->AddScene(game.result.get(), "ResultForOne");
    // The characters of the driving read-outs and of the result's time: made during the pause,
    // so no frame waits for them, and the face is chosen to have them.
    platform::PrepareText(24, "進んだ距離経過時間-0123456789");
    platform::PrepareText(128, "-0123456789");
    return true;
}

void RunFrame(Game& game) {
    platform::ClearBackBuffer();
    input::UpdateInputCounters();
    // The scene current now also draws this frame, even if its Update changes the scene.
    Scene* scene = game.manager->Find(game.manager->currentKey);
    scene->Update();
    scene->Draw();
    platform::PresentBackBuffer();
}

void StopGame(Game& game) {
    platform::StopPlatform();
    game.manager.reset();
}

int RunGame() {
    Game game;
    if (!StartGame(game)) {
        return -1;
    }
    platform::SleepMilliseconds(1000);
    int pumped = 0;
    while ((pumped = platform::PumpEvents()) == 0) {
        RunFrame(game);
    }
    StopGame(game);
    // A window that could not be made is a platform that could not start.
    return pumped == -2 ? -1 : 0;
}
