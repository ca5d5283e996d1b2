// The one-player driving scene: the game proper. State and start of a run here and in
// game_main_scene.cpp; the frame update in game_main_update.cpp; drawing in game_main_draw.cpp.
#pragma once

#include <cstdint>

#include "app/run_record.h"
#include "app/scene.h"

enum ObstacleKind { Cattle = 0, Car = 1, Truck = 2 };
enum RunState { StartCountdown = 0, Countdown = 1, Driving = 2, Finished = 3 };
enum CutInKind { Jk = 0, Grandma = 1, Salaryman = 2 };
// Named after the building's picture files.
enum BuildingKind {
    Apart = 0,
    Famima = 1,
    Lawson = 2,
    Mafco = 3,
    Settle = 4,
    Shobo = 5,
    Tanbo = 6
};

struct Obstacle {
    int x;
    int y;
    int size;  // 40 * y / height; the hit radius is size + bus.hitMargin
    bool active;
    int kind;  // ObstacleKind
    int lane;  // 0 left, 1 centre, 2 right
};

struct BusStop {
    int x;
    int y;
    bool active;
};

struct Building {
    int x;
    int y;
    bool active;
    int kind;  // BuildingKind
    int side;  // 0 left of the road, 2 right
};

// A pair of lane markings: the left one at x, the right one mirrored at width - x.
struct RoadLine {
    int x;
    int y;
    bool active;
};

struct Bus {
    int x;  // 100, 240 or 380
    int y;
    double speed;  // pixels per frame
    int hitMargin;
    double acceleration;
    double brakeDeceleration;
};

class GameMainForOneScene final : public Scene {
public:
    // A run reads the difficulty from record and leaves its time there.
    explicit GameMainForOneScene(RunRecord& shared);

    void Enter() override;
    void Update() override;
    void Draw() override;

    static constexpr int kBuildingKinds = 7;
    static constexpr int kCutInKinds = 3;

    Obstacle obstacles[100]{};
    BusStop busStops[10]{};
    Building buildings[50]{};
    RoadLine roadLines[100]{};
    Bus bus{};
    int obstacleCount{};
    int busStopCount{};
    int buildingCount{};
    int roadLineCount{};
    int obstacleSpawnDistance{};
    int maxSpeed{};
    int obstacleSpawnAcc{};
    int busStopSpawnAcc{};
    int buildingSpawnAcc{};
    std::int64_t roadLineSpawnAcc{};
    int hitTimer{};
    int state{};  // RunState
    int countdownFrames{};
    std::int64_t distance{};
    std::int64_t elapsedFrames{};  // less the bus-stop bonuses; may go negative
    std::int64_t goalDistance{};
    int spawnDepth{};
    int horizonY{};
    bool rightWasDown{};
    bool leftWasDown{};
    bool spaceWasDown{};

    int carImages[2]{};
    int cattleImages[2]{};
    int truckImages[2]{};
    int buildingImages[kBuildingKinds][2]{};  // [kind][0 left side, 1 right side]
    int cutInImages[kCutInKinds][2]{};        // [kind][0 in, 1 out]
    int countOneImage{};
    int countTwoImage{};
    int countThreeImage{};
    int finishImage{};
    int goImage{};
    int backgroundImage{};
    int barImage{};
    int busStopImage{};
    int iconImage{};
    int lineImage{};
    int lineRightImage{};
    int hardBusImage{};
    int easyBusImage{};
    int warningImage{};
    int countdownSound{};
    int startCarSound{};
    int runningCarSound{};
    int cutInSound{};
    int goalSound{};
    int musicSound{};

    int cutInTimer{};  // set by Update at a pickup, counted down by Draw
    int cutInInKind{};
    int cutInOutKind{};

private:
    void UpdateDriving();
    void SpawnObstacles();
    void MoveObstacles(double s);
    void SpawnBusStop();
    void MoveBusStops(double s);
    void SpawnBuildings();
    void MoveBuildings(double s);
    void SpawnRoadLine();
    void MoveRoadLines(double s);
    void ChangeLane();
    void ChangeSpeed();
    void Collide();
    void PickUp();
    void UpdateFinished();
    void LoadRunFiles();
    void StartRun();
    void DrawCountdown();
    void DrawDriving();
    void DrawRoadLines();
    void DrawObstacles();
    void DrawBuildings();
    void DrawBus();
    void DrawBusStops();
    void DrawReadouts();
    void DrawCutIn();
    void DrawProgress();

    RunRecord& record;
};
