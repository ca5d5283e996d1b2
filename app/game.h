// Start-up, the frame loop and shutdown of the game.
#pragma once

#include <memory>

#include "app/scene_manager.h"
#include "scenes/game_main/game_main_scene.h"
#include "scenes/result/result_scene.h"
#include "scenes/title/title_scene.h"

// The manager and the three scenes, created once at start-up and reused on every visit.
struct Game {
    std::unique_ptr<SceneManager> manager;
    std::unique_ptr<TitleScene> title;
    std::unique_ptr<GameMainForOneScene> gameMain;
    std::unique_ptr<ResultSceneForOne> result;
};

// Makes the platform settings, starts the platform and creates and adds the scenes (the title
// is entered here). False, with nothing created, when the platform cannot be started.
bool StartGame(Game& game);

// One frame: clear, input counters, Update and Draw of the scene current at the frame's start,
// present.
void RunFrame(Game& game);

// Stops the platform and releases the manager's table.
void StopGame(Game& game);

// The whole program: -1 when the platform cannot be started.
int RunGame();
