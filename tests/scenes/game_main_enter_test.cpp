/*
 * Checks what entering the driving scene does, from the calls logged by a fake library and from
 * the scene's fields. Loading is compared with the game's own asset table, so another row of a
 * known kind needs no change here. The difficulty numbers are written out by hand, so a change to
 * them has to be repeated here. The last test enters the same scene object twice and separates
 * what a new run resets from what it carries over.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "app/game_files.h"
#include "scene_rig.h"

namespace {

using Strings = std::vector<std::string>;

// The driving scene loads every file of the list that is its own, in the list's order: tile
// strips cut as listed, pictures, sounds with three voices each.
TEST(DrivingEnter, LoadsEveryAssetInTableOrderThenStartsTheMusicWithItsLoop) {
    auto run = rig::DrivingRun(0);
    Strings expected = {"SetTextSize(24)", "SetWindowClientSize(480,640)"};
    // Expected calls are built row by row from the table, so reordering rows moves the expectation
    // along, while a scene that loads in another order fails.
    for (const game_files::GameFile& f : game_files::kAll) {
        if (std::string_view(f.scene) != scene_keys::kGameMain) {
            continue;
        }
        const std::string path = std::string("\"") + f.path + "\"";
        switch (f.kind) {
            case game_files::Kind::kTileStrip:
                expected.push_back("LoadImageTiles(" + path + "," + std::to_string(f.tiles) + "," +
                                   std::to_string(f.tilesAcross) + "," +
                                   std::to_string(f.tilesDown) + "," + std::to_string(f.tileWidth) +
                                   "," + std::to_string(f.tileHeight) + ",0)");
                break;
            case game_files::Kind::kPicture:
            case game_files::Kind::kKeyedPicture:
                expected.push_back("LoadImageFile(" + path + ",0)");
                break;
            case game_files::Kind::kSound:
                expected.push_back("LoadSoundFile(" + path + ",3,-1)");
                break;
        }
    }
    const game_files::GameFile& tune = game_files::kDrivingMusic;
    // Looked up after the scene has been entered, because the handle comes from loading the tune,
    // and both music calls are logged with it.
    const int music = fake::HandleOfPath(tune.path);
    expected.push_back("SetSoundLoopPosition(" + std::to_string(tune.loopMilliseconds) + "," +
                       std::to_string(music) + ")");
    expected.push_back("PlaySoundHandle(\"" + std::string(tune.path) + "\"," +
                       std::to_string(music) + ",3,1)");
    // Calls with other names are ignored. The named ones must match in number and order, so the
    // loop position has to be set before the music starts.
    EXPECT_EQ(
        fake::CallStrings({"SetTextSize", "SetWindowClientSize", "LoadImageTiles", "LoadImageFile",
                           "LoadSoundFile", "SetSoundLoopPosition", "PlaySoundHandle"}),
        expected);

    // Each field holds the handle of its own file: side 0 is the left of the road.
    const GameMainForOneScene& s = run->scene;
    EXPECT_EQ(fake::PathOfPicture(s.buildingImages[0][0]), game_files::kApartmentBlockLeft.path);
    EXPECT_EQ(fake::PathOfPicture(s.buildingImages[0][1]), game_files::kApartmentBlockRight.path);
    EXPECT_EQ(fake::PathOfPicture(s.buildingImages[4][0]), game_files::kHouseLeft.path);
    EXPECT_EQ(fake::PathOfPicture(s.buildingImages[6][1]), game_files::kRicePaddyRight.path);
    EXPECT_EQ(fake::PathOfPicture(s.cutInImages[Grandma][1]), game_files::kGrandmaThanking.path);
    EXPECT_EQ(fake::PathOfPicture(s.truckImages[1]), game_files::kTruck.path);
    EXPECT_NE(s.truckImages[0], s.truckImages[1]);
    EXPECT_EQ(fake::PathOfPicture(s.hardBusImage), game_files::kModernBus.path);
    EXPECT_EQ(fake::PathOfPicture(s.warningImage), game_files::kBusStopAhead.path);
}

TEST(DrivingEnter, SetsTheDifficultyParametersAndAnEmptyRoad) {
    struct {
        int difficulty;
        int maxSpeed;
        std::int64_t goal;
        int spawnDistance;
        double acceleration;
        // Difficulty 1 doubles top speed, goal and spawn distance, and makes acceleration five
        // times and braking three times as strong.
        double brake;
    } const kCases[] = {{0, 15, 25000, 350, 0.01, 0.2}, {1, 30, 50000, 700, 0.05, 0.6}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.difficulty);
        auto run = rig::DrivingRun(c.difficulty);
        const GameMainForOneScene& s = run->scene;
        EXPECT_EQ(s.maxSpeed, c.maxSpeed);
        EXPECT_EQ(s.goalDistance, c.goal);
        EXPECT_EQ(s.obstacleSpawnDistance, c.spawnDistance);
        // Exact comparison of doubles holds as long as the scene stores these same literals; a
        // value reached by arithmetic would need EXPECT_DOUBLE_EQ.
        EXPECT_EQ(s.bus.acceleration, c.acceleration);
        EXPECT_EQ(s.bus.brakeDeceleration, c.brake);
        EXPECT_EQ(s.bus.x, 240);
        EXPECT_EQ(s.bus.y, 520);
        EXPECT_EQ(s.bus.speed, 0.0);
        EXPECT_EQ(s.bus.hitMargin, 35);
        EXPECT_EQ(s.state, StartCountdown);
        EXPECT_EQ(s.roadLineSpawnAcc, 199);
        EXPECT_EQ(s.obstacleCount, 50);
        EXPECT_EQ(s.spawnDepth, 1000);
        EXPECT_EQ(s.horizonY, 40);
        for (const Obstacle& o : s.obstacles) {
            EXPECT_FALSE(o.active);
        }
    }
}

TEST(DrivingEnter, ASecondRunResetsTheRunButKeepsHitTimerCutInAndKeyFlags) {
    auto run = rig::DrivingRun(1);
    GameMainForOneScene& s = run->scene;
    run->StartDriving();
    // Holding right takes the bus out of the centre lane and leaves rightWasDown set. Distance
    // grows by whole pixels, so the run must last until the speed passes 1, which takes seven
    // frames at 0.15 each.
    for (int i = 0; i < 300; ++i) {
        run->Frame("right");
    }
    // Bus stop 9 and building 49 are the last slots of their arrays, so a reset that ends too
    // early is noticed.
    s.obstacles[3].active = true;
    s.busStops[9].active = true;
    s.buildings[49].active = true;
    s.roadLines[0].active = true;
    // Values a reset would not produce, so a field cleared by mistake cannot pass.
    s.hitTimer = 1234;
    s.cutInTimer = 17;
    s.cutInInKind = 2;
    s.cutInOutKind = 1;
    s.spaceWasDown = true;
    ASSERT_TRUE(s.rightWasDown);
    ASSERT_GT(s.distance, 0);
    // Entering again under the same key reuses the scene object, so s stays valid.
    run->manager.ChangeScene(scene_keys::kGameMain);
    EXPECT_EQ(s.distance, 0);
    EXPECT_EQ(s.elapsedFrames, 0);
    EXPECT_EQ(s.countdownFrames, 0);
    EXPECT_EQ(s.obstacleSpawnAcc, 0);
    EXPECT_EQ(s.bus.x, 240);
    EXPECT_FALSE(s.obstacles[3].active);
    EXPECT_FALSE(s.busStops[9].active);
    EXPECT_FALSE(s.buildings[49].active);
    EXPECT_FALSE(s.roadLines[0].active);
    // These outlive a run. The Space flag matters at the next goal: the press that left one run
    // must not count as a new press in the following one.
    EXPECT_EQ(s.hitTimer, 1234);
    EXPECT_EQ(s.cutInTimer, 17);
    EXPECT_EQ(s.cutInInKind, 2);
    EXPECT_EQ(s.cutInOutKind, 1);
    EXPECT_TRUE(s.spaceWasDown);
    EXPECT_TRUE(s.rightWasDown);
}

}  // namespace
