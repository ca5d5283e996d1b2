// The frame update of a run: countdown, driving, finish.
#include <cstdlib>

#include "app/scene_keys.h"
#include "app/scene_manager.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/sound.h"
#include "scenes/game_main/game_main_scene.h"

namespace {

// Advances a run by one frame, from the countdown through driving to the finish. The bus keeps its
// y while the road comes down towards it: its speed feeds the distance and the spawn counters, and
// moves the things in the pools, whose slots are reused through their active flags. Keys,
// collisions and pickups then set the speed that the next frame moves by. A pickup starts
// cutInTimer, which the drawing counts down, so updates and draws must alternate.
constexpr int kCountdownFrames = 240;
// Where the counter restarts after a pass that placed nothing: on easy the next try comes after
// 151 more pixels instead of 351.
constexpr int kObstaclePassRestart = 200;
constexpr int kBusStopThreshold = 3000;
constexpr int kBusStopRestart = 2000;
constexpr int kBuildingThreshold = 600;
constexpr int kRoadLineThreshold = 300;
constexpr int kLaneStep = 140;
constexpr int kLeftLaneX = 100;
constexpr int kRightLaneX = 380;
constexpr double kSpeedBand = 3.0;
constexpr int kHitTimer = 5000;
constexpr int kCutInFrames = 120;
constexpr double kEngineSoundSpeed = 4.0;

bool Held(int scanCode) {
    return platform::IsKeyHeld(scanCode) == 1;
}

// Positions and accumulators move in double arithmetic and are truncated back toward zero.
int Advance(int value, double s) {
    // At speed 2.5, 10 becomes 12 but -10 becomes -7, so things above the screen gain on those in
    // it. Below speed 1 a value of 0 or more does not move at all.
    return static_cast<int>(static_cast<double>(value) + s);
}
std::int64_t Advance(std::int64_t value, double s) {
    return static_cast<std::int64_t>(static_cast<double>(value) + s);
}

void PlayOnce(int sound) {
    platform::PlaySoundHandle(sound, platform::kPlayOnce, 1);
}

// Every used slot past limit leaves the course, live or not.
template <typename Slot>
void RetireBelow(Slot* pool, int count, int limit) {
    for (int i = 0; i < count; ++i) {
        if (pool[i].y > limit) {
            pool[i].active = false;
        }
    }
}

}  // namespace

void GameMainForOneScene::Update() {
    switch (state) {
        case StartCountdown:
            PlayOnce(countdownSound);
            state = Countdown;
            [[fallthrough]];
        case Countdown:
            // Tested before counting, so the call that finds 240 switches to Driving, and the
            // first driving step is the call after it.
            if (countdownFrames > kCountdownFrames - 1) {
                state = Driving;
            }
            countdownFrames += 1;
            break;
        case Driving:
            UpdateDriving();
            break;
        case Finished:
            UpdateFinished();
            break;
        default:
            break;
    }
}

void GameMainForOneScene::UpdateDriving() {
    // Everything up to the lane change moves by the previous frame's speed.
    const double s = bus.speed;
    obstacleSpawnAcc = Advance(obstacleSpawnAcc, s);
    busStopSpawnAcc = Advance(busStopSpawnAcc, s);
    buildingSpawnAcc = Advance(buildingSpawnAcc, s);
    distance = Advance(distance, s);
    roadLineSpawnAcc = Advance(roadLineSpawnAcc, s);
    if (cutInTimer <= 0) {
        elapsedFrames += 1;
    }

    // Each spawn comes before its move, because the move works out the x that most spawns leave
    // unset.
    SpawnObstacles();
    MoveObstacles(s);
    SpawnBusStop();
    MoveBusStops(s);
    SpawnBuildings();
    MoveBuildings(s);
    SpawnRoadLine();
    MoveRoadLines(s);

    ChangeLane();
    ChangeSpeed();
    Collide();
    PickUp();

    if (distance > goalDistance) {
        PlayOnce(goalSound);
        state = Finished;
    }
    if (bus.speed > kEngineSoundSpeed) {
        PlayOnce(runningCarSound);
    }
}

void GameMainForOneScene::SpawnObstacles() {
    if (obstacleSpawnAcc <= obstacleSpawnDistance) {
        return;
    }
    obstacleSpawnAcc = kObstaclePassRestart;
    bool leftTaken = false;
    bool centreTaken = false;
    bool rightTaken = false;
    bool* taken[3] = {&leftTaken, &centreTaken, &rightTaken};  // by lane
    for (int i = 0; i < obstacleCount; ++i) {
        Obstacle& o = obstacles[i];
        if (o.active) {
            continue;
        }
        // The bound is included, as lanes 0 to 2 below require, so one value in 21 uses the slot.
        if (platform::RandomUpTo(20) != 0) {
            continue;
        }
        // Never all three lanes: the bus always has a way through.
        if (int(leftTaken) + int(centreTaken) + int(rightTaken) >= 2) {
            continue;
        }
        o.lane = platform::RandomUpTo(2);
        o.y = -spawnDepth;
        o.kind = platform::RandomUpTo(2);
        if (o.lane == 1) {
            o.x = width / 2;
        }
        // A slot that drew a taken lane stays free; the values just written to it have no effect.
        if (*taken[o.lane]) {
            continue;
        }
        *taken[o.lane] = true;
        o.active = true;
        obstacleSpawnAcc = 0;
    }
}

void GameMainForOneScene::MoveObstacles(double s) {
    const int depth = height - horizonY;
    RetireBelow(obstacles, obstacleCount, height);
    for (int i = 0; i < obstacleCount; ++i) {
        Obstacle& o = obstacles[i];
        if (!o.active) {
            continue;
        }
        o.y = Advance(o.y, s);
        // At y 520, level with the bus, size is 32 and the hit radius 32 + 35 = 67.
        o.size = 40 * o.y / height;
        if (o.lane == 0) {
            // Side lanes spread from x 240 at the horizon to 80 and 400 at the bottom. With height
            // 640, an obstacle at y 520 is at 112 or 368, close to the bus lanes at 100 and 380.
            o.x = (horizonY - o.y) * 160 / depth + 240;
        } else if (o.lane == 2) {
            o.x = (o.y - horizonY) * 160 / depth + 240;
        }
    }
}

void GameMainForOneScene::SpawnBusStop() {
    if (busStopSpawnAcc <= kBusStopThreshold) {
        return;
    }
    busStopSpawnAcc = kBusStopRestart;
    for (int i = 0; i < busStopCount; ++i) {
        BusStop& stop = busStops[i];
        if (!stop.active && platform::RandomUpTo(20) == 0) {
            stop.y = -spawnDepth;
            stop.active = true;
            busStopSpawnAcc = 0;
            return;
        }
    }
}

void GameMainForOneScene::MoveBusStops(double s) {
    const int depth = height - horizonY;
    RetireBelow(busStops, busStopCount, height);
    for (int i = 0; i < busStopCount; ++i) {
        BusStop& stop = busStops[i];
        if (!stop.active) {
            continue;
        }
        stop.y = Advance(stop.y, s);
        stop.x = 240 - 260 * stop.y / depth;
        // Clearing begins while the obstacles are still unseen: at 30 pixels a frame the stop is
        // at -100 at the latest when first past this test, so those within 120 of it are above y
        // 20, short of the horizon at 40.
        if (stop.y <= -130) {
            continue;
        }
        // Keep the left lane free around a stop so the bus can pull in.
        for (int j = 0; j < obstacleCount; ++j) {
            if (obstacles[j].lane == 0 && std::abs(stop.y - obstacles[j].y) < 120) {
                obstacles[j].active = false;
            }
        }
    }
}

void GameMainForOneScene::SpawnBuildings() {
    if (buildingSpawnAcc <= kBuildingThreshold) {
        return;
    }
    // A random start varies the gap: the next buildings come after 301 to 601 pixels.
    buildingSpawnAcc = platform::RandomUpTo(300);
    bool leftPlaced = false;
    bool rightPlaced = false;
    for (int i = 0; i < buildingCount; ++i) {
        Building& b = buildings[i];
        if (b.active) {
            continue;
        }
        const bool left = platform::RandomUpTo(1) == 0;
        // A reference, so setting it below marks the chosen side; a pass places at most one
        // building on each.
        bool& placed = left ? leftPlaced : rightPlaced;
        if (placed) {
            continue;
        }
        b.side = left ? 0 : 2;
        b.y = 10;
        b.kind = platform::RandomUpTo(6);
        b.active = true;
        placed = true;
    }
}

void GameMainForOneScene::MoveBuildings(double s) {
    const int depth = height - horizonY;
    RetireBelow(buildings, buildingCount, height + 200);
    for (int i = 0; i < buildingCount; ++i) {
        Building& b = buildings[i];
        if (!b.active) {
            continue;
        }
        b.y = Advance(b.y, s);
        b.x = b.side == 0 ? 240 - 440 * b.y / depth : 440 * b.y / depth + 240;
    }
}

void GameMainForOneScene::SpawnRoadLine() {
    if (roadLineSpawnAcc <= kRoadLineThreshold) {
        return;
    }
    roadLineSpawnAcc = 0;
    for (int i = 0; i < roadLineCount; ++i) {
        if (!roadLines[i].active) {
            roadLines[i].y = 10;
            roadLines[i].active = true;
            return;
        }
    }
}

void GameMainForOneScene::MoveRoadLines(double s) {
    const int depth = height - horizonY;
    RetireBelow(roadLines, roadLineCount, height + 200);
    for (int i = 0; i < roadLineCount; ++i) {
        RoadLine& line = roadLines[i];
        if (!line.active) {
            continue;
        }
        line.y = Advance(line.y, s);
        // At y 520 this gives 176, and 304 for the mirrored line: between the lanes.
        line.x = (horizonY - line.y) * 80 / depth + 240;
    }
}

void GameMainForOneScene::ChangeLane() {
    if (Held(platform::key::kRight) && !rightWasDown) {
        bus.x += kLaneStep;
    }
    rightWasDown = Held(platform::key::kRight);
    if (Held(platform::key::kLeft) && !leftWasDown) {
        bus.x -= kLaneStep;
    }
    leftWasDown = Held(platform::key::kLeft);
    // Limited after both keys, so pressing both in one frame cancels out even in an outer lane.
    if (bus.x > kRightLaneX) {
        bus.x = kRightLaneX;
    }
    if (bus.x < kLeftLaneX) {
        bus.x = kLeftLaneX;
    }
}

void GameMainForOneScene::ChangeSpeed() {
    // Quick up to the band, slow above it.
    if (bus.speed > kSpeedBand) {
        // On easy, speed 3 takes about 60 frames and the climb from there to 15 about 1200.
        bus.acceleration = record.Difficulty == 0 ? 0.01 : 0.05;
    } else {
        bus.acceleration = record.Difficulty == 0 ? 0.05 : 0.15;
    }
    if (Held(platform::key::kSpace)) {
        bus.speed -= bus.brakeDeceleration;
        if (bus.speed <= 0) {
            bus.speed = 0;
        }
    } else {
        bus.speed += bus.acceleration;
    }
    if (bus.speed > maxSpeed) {
        bus.speed = maxSpeed;
    }
    // Comes last so that neither key nor acceleration can move the bus during a cut-in.
    if (cutInTimer > 0) {
        bus.speed = 0;
    }
}

void GameMainForOneScene::Collide() {
    // The hit timer runs down once per slot examined, not once per frame.
    for (int i = 0; i < obstacleCount; ++i) {
        Obstacle& o = obstacles[i];
        if (hitTimer == 0 && o.active) {
            const int dx = o.x - bus.x;
            const int dy = o.y - bus.y;
            const int r = o.size + bus.hitMargin;
            // Squares are compared, which needs no root. For an obstacle in the bus's lane at y
            // 460, r is 28 + 35 = 63 and dy is -60: 3600 < 3969, a hit.
            if (dx * dx + dy * dy < r * r) {
                bus.speed = bus.speed * 0.5;
                o.active = false;
                hitTimer = kHitTimer;
                continue;
            }
        }
        // While the timer runs, no obstacle can hit. At speed 10 the 50 slots take off 500 a
        // frame, so 5000 lasts about 10 frames; below speed 1 nothing is taken off and the timer
        // stands.
        hitTimer -= static_cast<int>(bus.speed);
        if (hitTimer < 0) {
            hitTimer = 0;
        }
    }
}

void GameMainForOneScene::PickUp() {
    for (int i = 0; i < busStopCount; ++i) {
        BusStop& stop = busStops[i];
        const int offset = std::abs(stop.y - bus.y);
        // ChangeSpeed leaves the speed at 0 only while space is held or a cut-in runs, so the
        // player has to brake to a halt here.
        if (bus.x <= kLeftLaneX && offset < 100 && stop.active && bus.speed <= 0) {
            // Stopping level with the stop takes off 600 frames, 10 seconds; at 99 pixels away it
            // is 301.
            elapsedFrames -= 60000 / (offset + 100);
            stop.active = false;
            PlayOnce(cutInSound);
            cutInTimer = kCutInFrames;
            // The two kinds are drawn separately, so the passenger who thanks may differ from the
            // one who boarded.
            cutInInKind = platform::RandomUpTo(2);
            cutInOutKind = platform::RandomUpTo(2);
            if (!Held(platform::key::kSpace)) {
                PlayOnce(startCarSound);
            }
            return;
        }
    }
}

void GameMainForOneScene::UpdateFinished() {
    if (Held(platform::key::kSpace) && !spaceWasDown) {
        // Stored in frames before the change of scene; the result scene divides it by 60 for its
        // seconds.
        record.LastRunFrames = static_cast<std::int32_t>(elapsedFrames);
        manager->ChangeScene(scene_keys::kResult);
    }
    spaceWasDown = Held(platform::key::kSpace);
}
