// Whole runs through the real start-up and frame loop, with scripted keys and random numbers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "app/game/game.h"
#include "app/scene_keys.h"
#include "platform/fake/fake_platform.h"
#include "platform/input.h"

namespace {

// A small fixed generator standing in for the platform's.
struct Lcg {
    std::uint32_t state;
    int operator()(int n) {
        state = state * 1664525u + 1013904223u;
        return int((state >> 8) % std::uint32_t(n + 1));
    }
};

struct Observed {
    std::vector<std::string> scenes;  // currentKey at each change
    std::vector<int> gameStates;      // the driving scene's state at each change
    std::int64_t finalElapsed = 0;
    RunRecord record;  // what the scenes handed on, at the end
    int hits = 0;
    int pickups = 0;
    int frames = 0;
    int allocatingFrames = 0;  // frames that allocated without changing scene
};

// Drives a whole cycle: title, a run on the given difficulty (braking at bus stops now and
// then), the result, and back to the title.
Observed PlayCycle(int difficulty, std::uint32_t randomState) {
    fake::Reset();
    fake::SetRandomSource(Lcg{randomState});
    Game game;
    EXPECT_TRUE(StartGame(game));
    fake::SetRecording(false);  // recording allocates; the frames themselves must not
    Observed seen;
    std::string lastScene;
    int lastState = -1;
    int step = 0;  // how far the player's script has come
    int wait = 0;
    int lastHitTimer = 0;
    for (int frame = 0; frame < 20000 && step < 9; ++frame) {
        fake::ReleaseAllKeys();
        const std::string& scene = game.manager->currentKey;
        const GameMainForOneScene& run = *game.gameMain;
        // The player: any key, release, (Right), release, Space; drive; Space twice.
        switch (step) {
            case 0:
                fake::SetKeyHeld(44, true);
                ++step;
                break;
            case 1:
                ++step;
                break;
            case 2:
                if (difficulty == 1)
                    fake::SetKeyHeld(platform::key::kRight, true);
                ++step;
                break;
            case 3:
                ++step;
                break;
            case 4:
                fake::SetKeyHeld(platform::key::kSpace, true);
                ++step;
                break;
            case 5:
                if (scene == scene_keys::kGameMain && run.state == Driving) {
                    // Pull in at a stop: go left and brake when one comes level.
                    bool stopNear = false;
                    for (const BusStop& s : run.busStops) {
                        stopNear |= s.active && s.y > 430 && s.y < 600;
                    }
                    if (stopNear) {
                        fake::SetKeyHeld(platform::key::kSpace, true);
                        if (run.bus.x > 100 && frame % 2 == 0) {
                            fake::SetKeyHeld(platform::key::kLeft, true);
                        }
                    } else if (run.bus.x < 240 && frame % 2 == 0 && run.cutInTimer == 0) {
                        fake::SetKeyHeld(platform::key::kRight, true);
                    }
                }
                if (scene == scene_keys::kGameMain && run.state == Finished && ++wait > 30) {
                    fake::SetKeyHeld(platform::key::kSpace, true);
                    ++step;
                }
                break;
            case 6:
                ++step;
                break;
            case 7:
                fake::SetKeyHeld(platform::key::kSpace, true);
                ++step;
                break;
            case 8:
                if (scene == scene_keys::kTitle)
                    ++step;
                break;
        }
        const std::string before = game.manager->currentKey;
        allocation_counter::Start();
        RunFrame(game);
        const long allocations = allocation_counter::Stop();
        // Only a change of scene may allocate: the new scene's Enter loads.
        if (allocations != 0 && game.manager->currentKey == before) {
            ++seen.allocatingFrames;
        }
        ++seen.frames;
        seen.hits += game.gameMain->hitTimer > lastHitTimer ? 1 : 0;
        lastHitTimer = game.gameMain->hitTimer;
        seen.pickups += game.gameMain->cutInTimer == 119 ? 1 : 0;
        if (game.manager->currentKey != lastScene) {
            lastScene = game.manager->currentKey;
            seen.scenes.push_back(lastScene);
        }
        if (lastScene == scene_keys::kGameMain && game.gameMain->state != lastState) {
            lastState = game.gameMain->state;
            seen.gameStates.push_back(lastState);
            if (lastState == Finished) {
                seen.finalElapsed = game.gameMain->elapsedFrames;
            }
        }
    }
    seen.record = game.record;
    fake::SetRecording(true);
    StopGame(game);
    return seen;
}

TEST(WholeRun, EasyAndHardRunsGoFromTitleThroughResultAndBack) {
    for (int difficulty = 0; difficulty <= 1; ++difficulty) {
        SCOPED_TRACE(difficulty);
        const Observed seen = PlayCycle(difficulty, 12345u + std::uint32_t(difficulty));
        EXPECT_EQ(seen.scenes, (std::vector<std::string>{scene_keys::kTitle, scene_keys::kGameMain,
                                                         scene_keys::kResult, scene_keys::kTitle}));
        EXPECT_EQ(seen.gameStates,
                  (std::vector<int>{StartCountdown, Countdown, Driving, Finished}));
        EXPECT_EQ(seen.record.Difficulty, difficulty);
        EXPECT_EQ(seen.record.LastRunFrames, seen.finalElapsed);
        EXPECT_GT(seen.hits, 0);
        EXPECT_GT(seen.pickups, 0);
        EXPECT_EQ(seen.allocatingFrames, 0);
        // The goal needs at least goal / top speed frames of driving.
        EXPECT_GT(seen.frames, difficulty == 0 ? 25000 / 15 : 50000 / 30);
        EXPECT_EQ(fake::CallStrings().back(), "StopPlatform()");
        std::printf("difficulty %d: %d frames, %d hits, %d pickups, time %d s\n", difficulty,
                    seen.frames, seen.hits, seen.pickups, seen.record.LastRunFrames / 60);
    }
}

}  // namespace
