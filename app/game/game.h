// Start-up, the frame loop and shutdown of the game.
#pragma once

#include <memory>

#include "app/game/input_counters.h"
#include "app/run_record.h"
#include "app/scene_manager.h"
#include "scenes/game_main/game_main_scene.h"
#include "scenes/result/result_scene.h"
#include "scenes/title/title_scene.h"

// The manager and the three scenes, created once at start-up and reused on every visit, and
// what they hand on to each other.
struct Game {
    RunRecord record;
    input::InputCounters input;
    std::unique_ptr<SceneManager> manager;
    std::unique_ptr<TitleScene> title;
    std::unique_ptr<GameMainForOneScene> gameMain;
    std::unique_ptr<ResultSceneForOne> result;
    // A scene is entered once all its files are there: the game waits meanwhile (a page's files
    // after the title's arrive while the title shows).
    bool waitingForFiles = false;
};

// Makes the platform settings, starts the platform and creates and adds the scenes (the title
// is entered here). False, with nothing created, when the platform cannot be started.
bool StartGame(Game& game);

// One frame: clear, input counters, Update and Draw of the scene current at the frame's start,
// present. While a change of scene waits for its files, no scene is updated: the scene it would
// leave is drawn, and once they are there the change is made and that scene draws once more, as
// in any frame that changes the scene.
void RunFrame(Game& game);

// Stops the platform and releases the manager's table.
void StopGame(Game& game);

// The whole game once the command line is read: the data folder, start-up, the frames and the
// end. 255 when the game cannot start for a reason the player was told (no img/ and snd/, no
// window), -1 when the platform cannot be started otherwise (another copy runs), else 0. In a
// browser it returns once the frames are under way, so game must outlive it.
int RunGame(Game& game);
