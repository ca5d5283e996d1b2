// State and start of a run.
#include "scenes/game_main/game_main_scene.h"

#include "app/file_loads.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "platform/window.h"

namespace {

// Prepares a run in two steps: the picture and sound handles are loaded, then the counters, pools
// and bus are put at their starting values from the row of figures for the chosen difficulty. The
// update and drawing code work on these same members. Loading has to come first, because the start
// of a run already plays the music through its handle.
struct DifficultyParameters {
    int maxSpeed;
    std::int64_t goalDistance;
    int obstacleSpawnDistance;
    double acceleration;
    double brakeDeceleration;
};

// At top speed both goals take the same time, 25000 / 15 and 50000 / 30 being about 1667 frames.
// The obstacle distances match in the same way: 350 / 15 and 700 / 30 are about 23 frames.
constexpr DifficultyParameters kEasy = {15, 25000, 350, 0.01, 0.2};
constexpr DifficultyParameters kHard = {30, 50000, 700, 0.05, 0.6};

}  // namespace

// The counts say how many slots of each fixed array are used and must not exceed the array's size.
// The scene keeps a reference to shared, which must outlive it.
GameMainForOneScene::GameMainForOneScene(RunRecord& shared)
    : obstacleCount(50),
      busStopCount(10),
      buildingCount(50),
      roadLineCount(50),
      maxSpeed(15),
      spawnDepth(1000),
      horizonY(40),
      record(shared) {}

void GameMainForOneScene::Enter() {
    platform::SetTextSize(24);
    platform::SetWindowClientSize(480, 640);
    LoadRunFiles();
    StartRun();
}

void GameMainForOneScene::LoadRunFiles() {
    using namespace game_files;
    LoadTiles(kCar, carImages);
    LoadTiles(kCow, cattleImages);
    LoadTiles(kTruck, truckImages);
    // The second index decides the side, whatever the order of the lines. Each kind needs both
    // pictures, since a building's kind and side are drawn at random separately.
    buildingImages[Apart][1] = LoadPicture(kApartmentBlockRight);
    buildingImages[Apart][0] = LoadPicture(kApartmentBlockLeft);
    buildingImages[Famima][0] = LoadPicture(kOrangeStoreLeft);
    buildingImages[Famima][1] = LoadPicture(kOrangeStoreRight);
    buildingImages[Lawson][0] = LoadPicture(kPurpleStoreLeft);
    buildingImages[Lawson][1] = LoadPicture(kPurpleStoreRight);
    buildingImages[Mafco][0] = LoadPicture(kSupermarketLeft);
    buildingImages[Mafco][1] = LoadPicture(kSupermarketRight);
    buildingImages[Settle][1] = LoadPicture(kHouseRight);
    buildingImages[Settle][0] = LoadPicture(kHouseLeft);
    buildingImages[Shobo][1] = LoadPicture(kFireStationRight);
    buildingImages[Shobo][0] = LoadPicture(kFireStationLeft);
    buildingImages[Tanbo][0] = LoadPicture(kRicePaddyLeft);
    buildingImages[Tanbo][1] = LoadPicture(kRicePaddyRight);
    cutInImages[Jk][0] = LoadPicture(kStudentBoarding);
    cutInImages[Jk][1] = LoadPicture(kStudentThanking);
    cutInImages[Grandma][0] = LoadPicture(kGrandmaBoarding);
    cutInImages[Grandma][1] = LoadPicture(kGrandmaThanking);
    cutInImages[Salaryman][0] = LoadPicture(kOfficeWorkerBoarding);
    cutInImages[Salaryman][1] = LoadPicture(kOfficeWorkerThanking);
    countOneImage = LoadPicture(kCountdownOne);
    countTwoImage = LoadPicture(kCountdownTwo);
    countThreeImage = LoadPicture(kCountdownThree);
    finishImage = LoadPicture(kFinishBanner);
    goImage = LoadPicture(kCountdownGo);
    backgroundImage = LoadPicture(kRoadBackground);
    barImage = LoadPicture(kProgressBar);
    busStopImage = LoadPicture(kBusStop);
    iconImage = LoadPicture(kProgressMarker);
    lineImage = LoadPicture(kLaneDashLeft);
    lineRightImage = LoadPicture(kLaneDashRight);
    hardBusImage = LoadPicture(kModernBus);
    easyBusImage = LoadPicture(kRetroBus);
    warningImage = LoadPicture(kBusStopAhead);
    countdownSound = LoadSound(kCountdownBeeps);
    startCarSound = LoadSound(kEnginePullingAway);
    runningCarSound = LoadSound(kEngineDrone);
    cutInSound = LoadSound(kBoardingChime);
    goalSound = LoadSound(kGoalFanfare);
    musicSound = LoadSound(kDrivingMusic);
}

void GameMainForOneScene::StartRun() {
    // The intro (countdown and start) is heard once per run.
    game_files::SetLoopPosition(game_files::kDrivingMusic, musicSound);
    platform::PlaySoundHandle(musicSound, platform::kPlayLooped, 1);

    // Any difficulty other than 0 takes the hard figures.
    const DifficultyParameters& p = record.Difficulty == 0 ? kEasy : kHard;
    obstacleSpawnAcc = 0;
    busStopSpawnAcc = 0;
    buildingSpawnAcc = 0;
    distance = 0;
    // Close to the threshold of 300, so the first road line comes after 102 counted pixels instead
    // of 301.
    roadLineSpawnAcc = 199;
    obstacleSpawnDistance = p.obstacleSpawnDistance;
    elapsedFrames = 0;
    state = StartCountdown;
    countdownFrames = 0;

    maxSpeed = p.maxSpeed;
    goalDistance = p.goalDistance;
    // Starts at rest in the centre lane. The acceleration given here is replaced in ChangeSpeed on
    // each driving frame; the brake figure stays for the run.
    bus = Bus{240, 520, 0.0, 35, p.acceleration, p.brakeDeceleration};

    // Clearing the flag is enough to free a slot: the spawn and move steps write its position
    // again before it is drawn.
    for (int i = 0; i < obstacleCount; ++i) {
        obstacles[i].active = false;
    }
    for (int i = 0; i < buildingCount; ++i) {
        buildings[i].active = false;
    }
    for (int i = 0; i < roadLineCount; ++i) {
        roadLines[i].active = false;
    }
    for (int i = 0; i < busStopCount; ++i) {
        busStops[i].active = false;
    }
}
