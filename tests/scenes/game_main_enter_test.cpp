#include <gtest/gtest.h>

#include "scene_rig.h"

namespace {

using Strings = std::vector<std::string>;

TEST(DrivingEnter, LoadsEveryAssetInTableOrderThenStartsTheMusicWithItsLoop) {
    auto run = rig::DrivingRun(0);
    Strings expected = {"SetTextSize(24)", "SetWindowClientSize(480,640)"};
    for (const char* strip : {"car", "cattle", "track"}) {
        expected.push_back(std::string("LoadImageTiles(\"./img/main/obstacle/") + strip +
                           ".png\",2,2,1,75,75,0)");
    }
    for (const char* picture : {"building/apart",
                                "building/apart_l",
                                "building/famima",
                                "building/famima_r",
                                "building/lawson",
                                "building/lawson_r",
                                "building/mafco",
                                "building/mafco_r",
                                "building/settle",
                                "building/settle_l",
                                "building/shobo",
                                "building/shobo_l",
                                "building/tanbo",
                                "building/tanbo_r",
                                "cutin/jk_in",
                                "cutin/jk_out",
                                "cutin/grandma_in",
                                "cutin/grandma_out",
                                "cutin/salaryman_in",
                                "cutin/salaryman_out",
                                "string/1",
                                "string/2",
                                "string/3",
                                "string/Finish",
                                "string/GO",
                                "background",
                                "bar",
                                "bus_stop",
                                "icon",
                                "line",
                                "line_r",
                                "nishitetsu",
                                "showa",
                                "warning1"}) {
        expected.push_back(std::string("LoadImageFile(\"./img/main/") + picture + ".png\",0)");
    }
    for (const char* sound : {"countdown.mp3", "start_car.mp3", "running_car.mp3", "cut-in.mp3",
                              "goal.mp3", "KWZc1.ogg"}) {
        expected.push_back(std::string("LoadSoundFile(\"./snd/") + sound + "\",3,-1)");
    }
    const int music = fake::HandleOfPath("./snd/KWZc1.ogg");
    expected.push_back("SetSoundLoopPosition(8250," + std::to_string(music) + ")");
    expected.push_back("PlaySoundHandle(\"./snd/KWZc1.ogg\"," + std::to_string(music) + ",3,1)");
    EXPECT_EQ(
        fake::CallStrings({"SetTextSize", "SetWindowClientSize", "LoadImageTiles", "LoadImageFile",
                           "LoadSoundFile", "SetSoundLoopPosition", "PlaySoundHandle"}),
        expected);

    // Each field holds the handle of its own file.
    const GameMainForOneScene& s = run->scene;
    EXPECT_EQ(fake::PathOfPicture(s.buildingImages[0][0]), "./img/main/building/apart_l.png");
    EXPECT_EQ(fake::PathOfPicture(s.buildingImages[0][1]), "./img/main/building/apart.png");
    EXPECT_EQ(fake::PathOfPicture(s.buildingImages[4][0]), "./img/main/building/settle_l.png");
    EXPECT_EQ(fake::PathOfPicture(s.buildingImages[6][1]), "./img/main/building/tanbo_r.png");
    EXPECT_EQ(fake::PathOfPicture(s.cutInImages[Grandma][1]), "./img/main/cutin/grandma_out.png");
    EXPECT_EQ(fake::PathOfPicture(s.truckImages[1]), "./img/main/obstacle/track.png");
    EXPECT_NE(s.truckImages[0], s.truckImages[1]);
    EXPECT_EQ(fake::PathOfPicture(s.hardBusImage), "./img/main/nishitetsu.png");
    EXPECT_EQ(fake::PathOfPicture(s.warningImage), "./img/main/warning1.png");
}

TEST(DrivingEnter, SetsTheDifficultyParametersAndAnEmptyRoad) {
    struct {
        int difficulty;
        int maxSpeed;
        std::int64_t goal;
        int spawnDistance;
        double acceleration;
        double brake;
    } const kCases[] = {{0, 15, 25000, 350, 0.01, 0.2}, {1, 30, 50000, 700, 0.05, 0.6}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.difficulty);
        auto run = rig::DrivingRun(c.difficulty);
        const GameMainForOneScene& s = run->scene;
        EXPECT_EQ(s.maxSpeed, c.maxSpeed);
        EXPECT_EQ(s.goalDistance, c.goal);
        EXPECT_EQ(s.obstacleSpawnDistance, c.spawnDistance);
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
    for (int i = 0; i < 300; ++i) {
        run->Frame("right");
    }
    s.obstacles[3].active = true;
    s.busStops[9].active = true;
    s.buildings[49].active = true;
    s.roadLines[0].active = true;
    s.hitTimer = 1234;
    s.cutInTimer = 17;
    s.cutInInKind = 2;
    s.cutInOutKind = 1;
    s.spaceWasDown = true;
    ASSERT_TRUE(s.rightWasDown);
    ASSERT_GT(s.distance, 0);
    run->manager.ChangeScene("GameMainForOne");
    EXPECT_EQ(s.distance, 0);
    EXPECT_EQ(s.elapsedFrames, 0);
    EXPECT_EQ(s.countdownFrames, 0);
    EXPECT_EQ(s.obstacleSpawnAcc, 0);
    EXPECT_EQ(s.bus.x, 240);
    EXPECT_FALSE(s.obstacles[3].active);
    EXPECT_FALSE(s.busStops[9].active);
    EXPECT_FALSE(s.buildings[49].active);
    EXPECT_FALSE(s.roadLines[0].active);
    EXPECT_EQ(s.hitTimer, 1234);
    EXPECT_EQ(s.cutInTimer, 17);
    EXPECT_EQ(s.cutInInKind, 2);
    EXPECT_EQ(s.cutInOutKind, 1);
    EXPECT_TRUE(s.spaceWasDown);
    EXPECT_TRUE(s.rightWasDown);
}

}  // namespace
