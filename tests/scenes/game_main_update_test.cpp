/*
 * Runs the scene's Update frame by frame and checks the rules of a run: countdown, speed, lanes,
 * moving and spawning objects, hits, pickups and the goal. Tests mostly set fields directly, run a
 * frame and read the fields back; sounds and random draws come from the fake's call log. Random
 * results are queued in the order the scene draws them, and with the queue empty a draw returns
 * its upper limit, which places no obstacle or bus stop. Holding Space at speed 0 keeps objects
 * where they were put.
 */
#include <gtest/gtest.h>

#include "app/game_files.h"
#include "scene_rig.h"

namespace {

using Strings = std::vector<std::string>;

// A driving scene past its countdown, standing still, with nothing spawned.
class DrivingFrame : public ::testing::Test {
protected:
    void SetUp() override { Begin(0); }
    // Replaces the run with a fresh one, so table tests can call it per case. References obtained
    // from s() before the call dangle afterwards, because the old run is destroyed.
    void Begin(int difficulty) {
        run = rig::DrivingRun(difficulty);
        run->StartDriving();
    }
    GameMainForOneScene& s() { return run->scene; }
    // Runs the logic without Draw. That matters for cut-ins, whose timer counts down in Draw.
    void Update(const std::string& keys = "-") {
        rig::HoldKeys(keys);
        s().Update();
    }
    Strings Randoms() { return fake::CallStrings({"RandomUpTo"}); }
    std::unique_ptr<rig::Driving> run;
};

// The first update starts the countdown and counts itself, so 240 updates give 240 frames. Update
// 241 switches to Driving without moving anything, and update 242 is the first to act on keys.
TEST(Countdown, RunsFor240FramesAndTheFirstDrivingFrameIsThe242ndUpdate) {
    auto run = rig::DrivingRun(0);
    GameMainForOneScene& s = run->scene;
    s.Update();
    EXPECT_EQ(s.state, Countdown);
    EXPECT_EQ(s.countdownFrames, 1);
    EXPECT_EQ(fake::CallStrings({"PlaySoundHandle"}).back(),
              "PlaySoundHandle(" + rig::Quoted(game_files::kCountdownBeeps) + "," +
                  std::to_string(fake::HandleOfPath(game_files::kCountdownBeeps.path)) + ",1,1)");
    for (int update = 2; update <= 240; ++update) {
        run->Frame("space+right");  // keys do nothing yet
    }
    EXPECT_EQ(s.state, Countdown);
    EXPECT_EQ(s.countdownFrames, 240);
    s.Update();
    EXPECT_EQ(s.state, Driving);
    EXPECT_EQ(s.countdownFrames, 241);
    EXPECT_EQ(s.bus.x, 240);
    EXPECT_EQ(s.elapsedFrames, 0);
    // Right was held during the countdown too, yet it counts as a new press here: the countdown
    // does not record key states.
    run->Frame("right");
    EXPECT_EQ(s.bus.x, 380);
    EXPECT_EQ(s.elapsedFrames, 1);
    EXPECT_EQ(rig::CountCalls("PlaySoundHandle(" + rig::Quoted(game_files::kCountdownBeeps)), 1);
}

// Up to and including speed 3 a frame adds 0.05 at difficulty 0 and 0.15 at difficulty 1; above
// that it adds 0.01 and 0.05. Both ends are clamped: 14.995 + 0.01 gives 15, and 0.1 - 0.2 gives
// 0. A running cut-in forces the speed to 0, with or without Space.
TEST_F(DrivingFrame, SpeedBandsBrakingAndCap) {
    struct {
        int difficulty;
        double speed;
        const char* keys;
        int cutInTimer;
        double expected;
    } const kCases[] = {
        {0, 0.0, "-", 0, 0.05},    {0, 3.0, "-", 0, 3.05},    {0, 3.5, "-", 0, 3.51},
        {0, 14.995, "-", 0, 15.0}, {0, 15.0, "-", 0, 15.0},   {1, 2.0, "-", 0, 2.15},
        {1, 3.01, "-", 0, 3.06},   {1, 29.99, "-", 0, 30.0},  {0, 1.0, "space", 0, 0.8},
        {0, 0.1, "space", 0, 0.0}, {1, 0.5, "space", 0, 0.0}, {1, 10.0, "space", 0, 9.4},
        {0, 0.0, "space", 0, 0.0}, {0, 8.0, "-", 5, 0.0},     {1, 8.0, "space", 1, 0.0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(::testing::Message() << c.difficulty << " " << c.speed << " " << c.keys);
        Begin(c.difficulty);
        s().bus.speed = c.speed;
        s().cutInTimer = c.cutInTimer;
        Update(c.keys);
        EXPECT_DOUBLE_EQ(s().bus.speed, c.expected);
    }
}

// In the frames text a blank separates frames, a plus joins keys held together and a minus is a
// frame without keys. Lanes lie at x 100, 240 and 380, so "left - right - right" goes 100, 240,
// 380. Left and right pressed in the same frame cancel out.
TEST_F(DrivingFrame, LaneChangesOnKeyEdgesWithinTheOuterLanes) {
    struct {
        const char* frames;
        int x;
    } const kCases[] = {
        {"right", 380},        {"right - right - right", 380}, {"right right right", 380},
        {"left", 100},         {"left - left", 100},           {"left+right", 240},
        {"right - left", 240}, {"left - right - right", 380},  {"right+left - left", 100},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.frames);
        Begin(0);
        for (const std::string& frame : rig::Frames(c.frames)) {
            Update(frame);
        }
        EXPECT_EQ(s().bus.x, c.x);
    }
}

TEST_F(DrivingFrame, AccumulatorsAndObjectsMoveByTruncatedSpeed) {
    s().bus.speed = 0.5;
    s().busStops[0] = BusStop{0, -500, true};
    s().roadLines[0] = RoadLine{0, 100, true};
    s().obstacles[0] = Obstacle{0, -3, 0, true, Car, 1};
    const std::int64_t distance = s().distance;
    Update();
    // Below 1 px per frame nothing at y >= 0 moves, but what is above the screen comes down.
    EXPECT_EQ(s().distance, distance);
    EXPECT_EQ(s().roadLines[0].y, 100);
    EXPECT_EQ(s().busStops[0].y, -499);
    EXPECT_EQ(s().obstacles[0].y, -2);
    s().bus.speed = 7.9;
    s().roadLineSpawnAcc = 0;
    Update();
    EXPECT_EQ(s().distance, distance + 7);
    EXPECT_EQ(s().roadLineSpawnAcc, 7);
    EXPECT_EQ(s().roadLines[0].y, 107);
    EXPECT_EQ(s().busStops[0].y, -491);  // trunc(-499 + 7.9) = -491
}

// Objects spread from the centre x 240 as y leaves the horizon at 40. A side lane's offset is 160
// * (y - 40) / 600 in whole pixels: 128 at y 520, giving 112 and 368. Above the horizon it turns
// negative, so at -130 the left lane lies at 285, right of the centre. Size is 40 * y / 640, which
// gives 32 at 520 and -8 at -130.
TEST_F(DrivingFrame, PerspectiveFollowsY) {
    struct {
        int y;
        int leftLane, rightLane, size, stopX, buildingLeft, buildingRight, lineX;
    } const kCases[] = {
        {40, 240, 240, 2, 223, 211, 269, 240},   {41, 240, 240, 2, 223, 210, 270, 240},
        {520, 112, 368, 32, 15, -141, 621, 176}, {-130, 285, 195, -8, 296, 335, 145, 262},
        {640, 80, 400, 40, -37, -229, 709, 160},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.y);
        Begin(0);
        s().obstacles[0] = Obstacle{0, c.y, 0, true, Cattle, 0};
        s().obstacles[1] = Obstacle{0, c.y, 0, true, Truck, 2};
        s().obstacles[2] = Obstacle{77, c.y, 0, true, Car, 1};
        s().busStops[0] = BusStop{0, c.y, true};
        s().buildings[0] = Building{0, c.y, true, 0, 0};
        s().buildings[1] = Building{0, c.y, true, 0, 2};
        s().roadLines[0] = RoadLine{0, c.y, true};
        Update("space");  // standing still: nothing moves, positions are recomputed
        EXPECT_EQ(s().obstacles[0].x, c.leftLane);
        EXPECT_EQ(s().obstacles[1].x, c.rightLane);
        EXPECT_EQ(s().obstacles[2].x, 77);  // the centre lane keeps its x
        EXPECT_EQ(s().obstacles[0].size, c.size);
        EXPECT_EQ(s().busStops[0].x, c.stopX);
        EXPECT_EQ(s().buildings[0].x, c.buildingLeft);
        EXPECT_EQ(s().buildings[1].x, c.buildingRight);
        // A road marking has half the lane's offset: 64 at y 520, giving 176.
        EXPECT_EQ(s().roadLines[0].x, c.lineX);
    }
}

// The limits are inclusive: obstacles and stops stay through y 640, while buildings and markings
// get 200 px more.
TEST_F(DrivingFrame, ObjectsLeaveBelowTheScreenAtTheirLimits) {
    s().obstacles[0] = Obstacle{0, 640, 0, true, Cattle, 1};
    s().obstacles[1] = Obstacle{0, 641, 0, true, Cattle, 1};
    s().busStops[0] = BusStop{0, 640, true};
    s().busStops[1] = BusStop{0, 641, true};
    s().buildings[0] = Building{0, 840, true, 1, 0};
    s().buildings[1] = Building{0, 841, true, 1, 0};
    s().roadLines[0] = RoadLine{0, 840, true};
    s().roadLines[1] = RoadLine{0, 841, true};
    Update("space");
    EXPECT_TRUE(s().obstacles[0].active);
    EXPECT_FALSE(s().obstacles[1].active);
    EXPECT_TRUE(s().busStops[0].active);
    EXPECT_FALSE(s().busStops[1].active);
    EXPECT_TRUE(s().buildings[0].active);
    EXPECT_FALSE(s().buildings[1].active);
    EXPECT_TRUE(s().roadLines[0].active);
    EXPECT_FALSE(s().roadLines[1].active);
}

// A free slot draws up to 20 and tries to place an obstacle on a 0, then draws lane and kind. Once
// two lanes are taken no further lane is drawn, so a pass leaves one lane open for the bus.
TEST_F(DrivingFrame, ObstaclePassPlacesAtMostTwoInDifferentLanes) {
    s().obstacleSpawnAcc = 351;
    s().obstacles[2].active = true;  // a live slot draws nothing
    s().obstacles[2].y = 300;
    // The kind is drawn even when the lane turns out to be taken, so slot 1 uses three numbers.
    // Leaving out its 2 would shift the later draws.
    fake::QueueRandom({0, 0, 1,  // slot 0: placed in the left lane, a car
                       0, 0, 2,  // slot 1: left again: stays free
                       5,        // slot 3: no
                       0, 2, 0,  // slot 4: placed on the right, cattle
                       0});      // slot 5: two lanes taken: no lane drawn
    Update("space");
    Strings expected = {"RandomUpTo(20,0)", "RandomUpTo(2,0)",  "RandomUpTo(2,1)",
                        "RandomUpTo(20,0)", "RandomUpTo(2,0)",  "RandomUpTo(2,2)",
                        "RandomUpTo(20,5)", "RandomUpTo(20,0)", "RandomUpTo(2,2)",
                        "RandomUpTo(2,0)",  "RandomUpTo(20,0)"};
    // The queue is empty from slot 6 on, so the fake answers 20. The slots still draw although
    // both places are used.
    for (int slot = 6; slot < 50; ++slot) {
        expected.push_back("RandomUpTo(20,20)");
    }
    EXPECT_EQ(Randoms(), expected);
    EXPECT_TRUE(s().obstacles[0].active);
    EXPECT_EQ(s().obstacles[0].lane, 0);
    EXPECT_EQ(s().obstacles[0].kind, Car);
    EXPECT_EQ(s().obstacles[0].y, -1000);
    EXPECT_FALSE(s().obstacles[1].active);
    EXPECT_TRUE(s().obstacles[4].active);
    EXPECT_EQ(s().obstacles[4].lane, 2);
    EXPECT_EQ(s().obstacles[4].kind, Cattle);
    EXPECT_FALSE(s().obstacles[5].active);
    EXPECT_EQ(s().obstacleSpawnAcc, 0);
}

// Restarting from 200 brings the next pass sooner: after 151 px instead of the 351 needed from 0.
TEST_F(DrivingFrame, ObstaclePassThatPlacesNoneRestartsFrom200) {
    s().obstacleSpawnAcc = 350;
    Update("space");
    EXPECT_TRUE(Randoms().empty());  // not above the spawn distance: no pass
    s().obstacleSpawnAcc = 351;
    Update("space");
    EXPECT_EQ(Randoms().size(), 50u);
    EXPECT_EQ(s().obstacleSpawnAcc, 200);
}

// The scan ends at the first slot that draws 0: {4, 0} passes over slot 0, fills slot 1 and stops
// after two draws. When all ten slots miss, the accumulator restarts from 2000 rather than 0, so
// the next attempt comes sooner.
TEST_F(DrivingFrame, BusStopAttemptPlacesOneAtMostThenRestarts) {
    struct {
        std::vector<int> randoms;
        int placedSlot;
        int acc;
        size_t draws;
    } const kCases[] = {
        {{4, 0}, 1, 0, 2u},
        {{0}, 0, 0, 1u},
        {{}, -1, 2000, 10u},
    };
    for (const auto& c : kCases) {
        Begin(0);
        s().busStopSpawnAcc = 3001;
        fake::QueueRandom(c.randoms);
        Update("space");
        EXPECT_EQ(Randoms().size(), c.draws);
        EXPECT_EQ(s().busStopSpawnAcc, c.acc);
        for (int slot = 0; slot < 10; ++slot) {
            EXPECT_EQ(s().busStops[slot].active, slot == c.placedSlot);
        }
        if (c.placedSlot >= 0) {
            EXPECT_EQ(s().busStops[c.placedSlot].y, -1000);
        }
    }
}

// The restart value is drawn before the slots, so it must head the queue. A side draw of 1 is
// stored as side 2, and 0 as 0. The draws add up to 53: one for the restart, two each for slots 0
// and 2, and one for each of the other 48 slots.
TEST_F(DrivingFrame, BuildingPassPlacesOneOnEachSideAtMost) {
    s().buildingSpawnAcc = 601;
    fake::QueueRandom({123,     // the accumulator's restart
                       1, 4,    // slot 0: right, settle
                       1,       // slot 1: right again: stays free
                       0, 6});  // slot 2: left, tanbo; the other slots draw the right side
    Update("space");
    EXPECT_EQ(Randoms().size(), 53u);  // the scan does not stop early
    EXPECT_EQ(s().buildingSpawnAcc, 123);
    EXPECT_TRUE(s().buildings[0].active);
    EXPECT_EQ(s().buildings[0].side, 2);
    EXPECT_EQ(s().buildings[0].kind, 4);
    EXPECT_EQ(s().buildings[0].y, 10);
    EXPECT_FALSE(s().buildings[1].active);
    EXPECT_TRUE(s().buildings[2].active);
    EXPECT_EQ(s().buildings[2].side, 0);
    EXPECT_EQ(s().buildings[2].kind, 6);
    int active = 0;
    for (const Building& b : s().buildings) {
        active += b.active ? 1 : 0;
    }
    EXPECT_EQ(active, 2);
}

TEST_F(DrivingFrame, RoadMarkingTakesTheFirstFreeSlotAndRestartsEvenWhenFull) {
    s().roadLineSpawnAcc = 301;
    s().roadLines[0].active = true;
    s().roadLines[0].y = 500;
    Update("space");
    EXPECT_EQ(s().roadLineSpawnAcc, 0);
    EXPECT_TRUE(s().roadLines[1].active);
    EXPECT_EQ(s().roadLines[1].y, 10);
    // With all 50 slots live the new marking is dropped instead of replacing one, so slot 0 keeps
    // its y of 100.
    for (int i = 0; i < 50; ++i) {
        s().roadLines[i] = RoadLine{0, 100 + i, true};
    }
    s().roadLineSpawnAcc = 301;
    Update("space");
    EXPECT_EQ(s().roadLineSpawnAcc, 0);
    EXPECT_EQ(s().roadLines[0].y, 100);
}

// A stop whose y is greater than -130 removes left-lane obstacles less than 120 px away, ahead or
// behind. At -129 those at -10 and -248 go and the one at -9 stays; at -130 none goes.
TEST_F(DrivingFrame, ABusStopClearsItsStretchOfTheLeftLaneOnceBelowMinus130) {
    for (int stopY : {-130, -129}) {
        SCOPED_TRACE(stopY);
        Begin(0);
        s().busStops[0] = BusStop{0, stopY, true};
        s().obstacles[0] = Obstacle{0, stopY + 119, 0, true, Car, 0};
        s().obstacles[1] = Obstacle{0, stopY + 120, 0, true, Car, 0};
        s().obstacles[2] = Obstacle{0, stopY - 119, 0, true, Car, 0};
        s().obstacles[3] = Obstacle{240, stopY, 0, true, Car, 1};
        s().obstacles[4] = Obstacle{0, stopY, 0, true, Car, 2};
        Update("space");
        const bool clears = stopY > -130;
        EXPECT_EQ(s().obstacles[0].active, !clears);
        EXPECT_TRUE(s().obstacles[1].active);
        EXPECT_EQ(s().obstacles[2].active, !clears);
        EXPECT_TRUE(s().obstacles[3].active);
        EXPECT_TRUE(s().obstacles[4].active);
    }
}

// A hit removes the obstacle, halves the speed and sets the timer to 5000. The timer then falls
// once per obstacle slot, live or not, by the truncated speed: slot 0 hits, the other 49 take 5
// each, and 4755 remain. A full frame takes 50 * 5 = 250. No new hit counts until the timer has
// run out.
TEST_F(DrivingFrame, AHitHalvesTheSpeedAndTheTimerRunsDownPerSlot) {
    s().bus.speed = 10.0;
    s().obstacles[0] = Obstacle{240, 510, 0, true, Truck, 1};  // moves to 520 this frame
    Update();
    EXPECT_DOUBLE_EQ(s().bus.speed, 10.01 * 0.5);
    EXPECT_FALSE(s().obstacles[0].active);
    EXPECT_EQ(s().hitTimer, 4755);  // 49 more slots at trunc(5.005)
    for (int frame = 1; frame <= 19; ++frame) {
        if (frame == 5) {
            s().obstacles[7] = Obstacle{240, 515, 0, true, Car, 1};  // no hit while blinking
        }
        Update();
        // Below 6 the truncated speed stays 5, which the steady drop of 250 a frame depends on.
        EXPECT_LT(s().bus.speed, 6.0);
        EXPECT_EQ(s().hitTimer, 4755 - 250 * frame);
    }
    EXPECT_TRUE(s().obstacles[7].active);
    s().obstacles[7].active = false;
    // Frame 20: slot 0 takes the last 5, slot 1 can hit again.
    s().obstacles[1] = Obstacle{240, 515, 0, true, Cattle, 1};
    const double before = s().bus.speed;
    Update();
    EXPECT_FALSE(s().obstacles[1].active);
    EXPECT_DOUBLE_EQ(s().bus.speed, (before + 0.01) * 0.5);
    // Slot 1 made the hit, so 48 slots remain, each taking trunc(2.6) = 2.
    EXPECT_EQ(s().hitTimer, 5000 - 48 * 2);
}

TEST_F(DrivingFrame, OutOfReachObstaclesDoNotHit) {
    s().bus.speed = 5.0;
    // r = size + 35 with size = 40 * 520 / 640 = 32: 67 px.
    s().obstacles[0] = Obstacle{0, 515, 0, true, Car, 0};    // left lane x 112 vs bus 240
    s().obstacles[1] = Obstacle{240, 448, 0, true, Car, 1};  // moves to 453: dy 67, no hit
    Update();
    EXPECT_TRUE(s().obstacles[0].active);
    EXPECT_TRUE(s().obstacles[1].active);
    EXPECT_EQ(s().hitTimer, 0);
}

TEST_F(DrivingFrame, PickupAtAStandstillInTheLeftLaneGivesABonus) {
    struct {
        const char* name;
        int busX;
        int stopY;
        const char* keys;
        double speed;
        int bonus;  // -1: no pickup
    } const kCases[] = {
        {"level with the stop", 100, 520, "space", 0.1, 600},
        {"99 px off", 100, 619, "space", 0.1, 301},
        {"99 px above", 100, 421, "space", 0.0, 301},
        {"100 px off", 100, 620, "space", 0.1, -1},
        {"centre lane", 240, 520, "space", 0.1, -1},
        {"rolling past", 100, 520, "-", 0.0, -1},
        {"still braking", 100, 520, "space", 0.7, -1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Begin(0);
        s().bus.x = c.busX;
        s().bus.speed = c.speed;
        s().busStops[3] = BusStop{0, c.stopY, true};
        s().elapsedFrames = 1000;
        fake::QueueRandom({1, 2});
        Update(c.keys);
        if (c.bonus < 0) {
            EXPECT_TRUE(s().busStops[3].active);
            EXPECT_EQ(s().elapsedFrames, 1001);
            EXPECT_EQ(s().cutInTimer, 0);
            continue;
        }
        EXPECT_FALSE(s().busStops[3].active);
        EXPECT_EQ(s().elapsedFrames, 1001 - c.bonus);
        EXPECT_EQ(s().cutInTimer, 120);
        EXPECT_EQ(s().cutInInKind, 1);
        EXPECT_EQ(s().cutInOutKind, 2);
        EXPECT_EQ(rig::CountCalls("PlaySoundHandle(" + rig::Quoted(game_files::kBoardingChime)), 1);
        EXPECT_EQ(rig::CountCalls("PlaySoundHandle(" + rig::Quoted(game_files::kEnginePullingAway)),
                  0);
    }
}

// Stops are tried in slot order, not by nearness: slot 1, 10 px away, wins over slot 2, which is
// level with the bus.
TEST_F(DrivingFrame, OnlyTheFirstStopInReachIsTakenAndAPickupDuringACutInRestartsTheBus) {
    s().bus.x = 100;
    s().cutInTimer = 50;  // the bus is held still without Space
    s().busStops[1] = BusStop{0, 530, true};
    s().busStops[2] = BusStop{0, 520, true};
    Update("-");
    EXPECT_FALSE(s().busStops[1].active);
    EXPECT_TRUE(s().busStops[2].active);
    EXPECT_EQ(s().elapsedFrames, -(60000 / 110));  // no frame counted while the cut-in ran
    EXPECT_EQ(rig::CountCalls("PlaySoundHandle(" + rig::Quoted(game_files::kEnginePullingAway)), 1);
}

TEST_F(DrivingFrame, ACutInHoldsTheBusAndTheClockFor119Frames) {
    s().bus.x = 100;
    s().busStops[0] = BusStop{0, 520, true};
    Update("space");
    // Draw takes one off the 120 set by the pickup. The loop below needs its Draw call for the
    // same reason: Update alone would never end the cut-in.
    s().Draw();
    ASSERT_EQ(s().cutInTimer, 119);
    int frames = 1;
    int inPictures = 0;
    int outPictures = 0;
    const std::int64_t clock = s().elapsedFrames;
    // These match the start of a logged call. The comma after the handle keeps handle 1 from
    // matching 12.
    const std::string in = ",1,0," + std::to_string(s().cutInImages[s().cutInInKind][0]) + ",";
    const std::string out = ",1,0," + std::to_string(s().cutInImages[s().cutInOutKind][1]) + ",";
    fake::ClearCalls();
    while (s().cutInTimer > 0) {
        Update("-");
        EXPECT_EQ(s().bus.speed, 0.0);
        EXPECT_EQ(s().elapsedFrames, clock);
        s().Draw();
        ++frames;
    }
    for (const std::string& c : fake::CallStrings({"DrawImageCentered"})) {
        inPictures += c.rfind("DrawImageCentered(240,320" + in, 0) == 0 ? 1 : 0;
        outPictures += c.rfind("DrawImageCentered(240,320" + out, 0) == 0 ? 1 : 0;
    }
    EXPECT_EQ(frames, 119);
    EXPECT_EQ(inPictures, 89);  // the pickup frame drew the 90th
    EXPECT_EQ(outPictures, 30);
    Update("-");
    EXPECT_EQ(s().elapsedFrames, clock + 1);
    EXPECT_GT(s().bus.speed, 0.0);
}

TEST_F(DrivingFrame, GoalFinishesTheRunAndSpaceLeavesForTheResult) {
    s().distance = 25000;
    // A frame moves by the speed it starts with: 0.99 adds 0 px although the same frame raises the
    // speed to 1.04, so the distance stays 25000. Speed 1.0 then adds the one pixel that passes
    // the goal.
    s().bus.speed = 0.99;
    Update();
    EXPECT_EQ(s().state, Driving);  // 25000 is not past the goal
    s().bus.speed = 1.0;
    s().elapsedFrames = 4321;
    Update();
    EXPECT_EQ(s().state, Finished);
    EXPECT_EQ(rig::CountCalls("PlaySoundHandle(" + rig::Quoted(game_files::kGoalFanfare)), 1);
    const std::int64_t finalFrames = s().elapsedFrames;
    const std::int64_t distance = s().distance;
    Update("-");
    EXPECT_EQ(s().distance, distance);  // nothing moves any more
    EXPECT_EQ(run->result.entered, 0);
    Update("space");
    EXPECT_EQ(run->result.entered, 1);
    EXPECT_EQ(run->record.LastRunFrames, finalFrames);
    EXPECT_EQ(run->manager.currentKey, scene_keys::kResult);
    EXPECT_TRUE(s().spaceWasDown);
}

// Driving frames do not write spaceWasDown, so Space held across the goal looks like a new press
// to the first finished frame. Leaving sets the flag and entering again keeps it, so in the second
// run a finished frame without Space has to clear it first.
TEST_F(DrivingFrame, SpaceHeldAtTheGoalLeavesAtOnceOnTheFirstRunOnly) {
    // First run since start-up: spaceWasDown starts false.
    s().distance = 25001;
    Update("space");
    ASSERT_EQ(s().state, Finished);
    Update("space");
    EXPECT_EQ(run->result.entered, 1);
    // Second run: the press that left the first run is still remembered.
    run->manager.ChangeScene(scene_keys::kGameMain);
    run->StartDriving();
    s().distance = 25001;
    Update("space");
    Update("space");
    EXPECT_EQ(run->result.entered, 1);
    Update("-");
    Update("space");
    EXPECT_EQ(run->result.entered, 2);
}

TEST_F(DrivingFrame, BonusesCanMakeTheRunsTimeNegative) {
    s().elapsedFrames = 100;
    s().bus.x = 100;
    s().busStops[0] = BusStop{0, 520, true};
    Update("space");
    EXPECT_EQ(s().elapsedFrames, 101 - 600);
    s().distance = 25001;
    // Ending the cut-in by hand lets the clock count the finishing frame: -499 + 1 = -498. A
    // running cut-in would hold it at -499.
    s().cutInTimer = 0;
    Update("-");
    Update("space");
    EXPECT_EQ(run->record.LastRunFrames, -498);
}

// The speed is compared after the frame's gain: 3.95 becomes 3.96 and stays silent, 3.995 becomes
// 4.005 and sounds.
TEST_F(DrivingFrame, EngineSoundEveryFrameAbove4) {
    struct {
        double speed;
        int sounds;
    } const kCases[] = {{3.95, 0}, {3.995, 1}, {10.0, 1}};
    for (const auto& c : kCases) {
        Begin(0);
        s().bus.speed = c.speed;  // plus 0.01 this frame
        Update();
        EXPECT_EQ(rig::CountCalls("PlaySoundHandle(" + rig::Quoted(game_files::kEngineDrone) + ","),
                  c.sounds)
            << c.speed;
    }
}

}  // namespace
