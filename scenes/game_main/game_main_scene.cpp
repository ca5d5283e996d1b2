// State and start of a run.
#include "scenes/game_main/game_main_scene.h"

#include "platform/picture.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "platform/window.h"
#include "scenes/title/title_scene.h"

std::int32_t LastRunFrames = 0;

namespace {

struct DifficultyParameters {
    int maxSpeed;
    std::int64_t goalDistance;
    int obstacleSpawnDistance;
    double acceleration;
    double brakeDeceleration;
};

constexpr DifficultyParameters kEasy = {15, 25000, 350, 0.01, 0.2};
constexpr DifficultyParameters kHard = {30, 50000, 700, 0.05, 0.6};

int Picture(const char* path) {
    return platform::LoadImageFile(path, 0);
}
int Sound(const char* path) {
    return platform::LoadSoundFile(path, 3, -1);
}

}  // namespace

GameMainForOneScene::GameMainForOneScene()
    : obstacleCount(50),
      busStopCount(10),
      buildingCount(50),
      roadLineCount(50),
      maxSpeed(15),
      spawnDepth(1000),
      horizonY(40) {}

void GameMainForOneScene::Enter() {
    platform::SetTextSize(24);
    platform::SetWindowClientSize(480, 640);

    platform::LoadImageTiles("./img/main/obstacle/car.png", 2, 2, 1, 75, 75, carImages, 0);
    platform::LoadImageTiles("./img/main/obstacle/cattle.png", 2, 2, 1, 75, 75, cattleImages, 0);
    platform::LoadImageTiles("./img/main/obstacle/track.png", 2, 2, 1, 75, 75, truckImages, 0);
    buildingImages[0][1] = Picture("./img/main/building/apart.png");
    buildingImages[0][0] = Picture("./img/main/building/apart_l.png");
    buildingImages[1][0] = Picture("./img/main/building/famima.png");
    buildingImages[1][1] = Picture("./img/main/building/famima_r.png");
    buildingImages[2][0] = Picture("./img/main/building/lawson.png");
    buildingImages[2][1] = Picture("./img/main/building/lawson_r.png");
    buildingImages[3][0] = Picture("./img/main/building/mafco.png");
    buildingImages[3][1] = Picture("./img/main/building/mafco_r.png");
    buildingImages[4][1] = Picture("./img/main/building/settle.png");
    buildingImages[4][0] = Picture("./img/main/building/settle_l.png");
    buildingImages[5][1] = Picture("./img/main/building/shobo.png");
    buildingImages[5][0] = Picture("./img/main/building/shobo_l.png");
    buildingImages[6][0] = Picture("./img/main/building/tanbo.png");
    buildingImages[6][1] = Picture("./img/main/building/tanbo_r.png");
    cutInImages[Jk][0] = Picture("./img/main/cutin/jk_in.png");
    cutInImages[Jk][1] = Picture("./img/main/cutin/jk_out.png");
    cutInImages[Grandma][0] = Picture("./img/main/cutin/grandma_in.png");
    cutInImages[Grandma][1] = Picture("./img/main/cutin/grandma_out.png");
    cutInImages[Salaryman][0] = Picture("./img/main/cutin/salaryman_in.png");
    cutInImages[Salaryman][1] = Picture("./img/main/cutin/salaryman_out.png");
    countOneImage = Picture("./img/main/string/1.png");
    countTwoImage = Picture("./img/main/string/2.png");
    countThreeImage = Picture("./img/main/string/3.png");
    finishImage = Picture("./img/main/string/Finish.png");
    goImage = Picture("./img/main/string/GO.png");
    backgroundImage = Picture("./img/main/background.png");
    barImage = Picture("./img/main/bar.png");
    busStopImage = Picture("./img/main/bus_stop.png");
    iconImage = Picture("./img/main/icon.png");
    lineImage = Picture("./img/main/line.png");
    lineRightImage = Picture("./img/main/line_r.png");
    hardBusImage = Picture("./img/main/nishitetsu.png");
    easyBusImage = Picture("./img/main/showa.png");
    warningImage = Picture("./img/main/warning1.png");
    countdownSound = Sound("./snd/countdown.mp3");
    startCarSound = Sound("./snd/start_car.mp3");
    runningCarSound = Sound("./snd/running_car.mp3");
    cutInSound = Sound("./snd/cut-in.mp3");
    goalSound = Sound("./snd/goal.mp3");
    musicSound = Sound("./snd/KWZc1.ogg");

    // The first 8.25 s (countdown and start) are an intro heard once per run.
    platform::SetSoundLoopPosition(8250, musicSound);
    platform::PlaySoundHandle(musicSound, platform::kPlayLooped, 1);

    const DifficultyParameters& p = Difficulty == 0 ? kEasy : kHard;
    obstacleSpawnAcc = 0;
    busStopSpawnAcc = 0;
    buildingSpawnAcc = 0;
    distance = 0;
    roadLineSpawnAcc = 199;
    obstacleSpawnDistance = p.obstacleSpawnDistance;
    elapsedFrames = 0;
    state = StartCountdown;
    countdownFrames = 0;

    maxSpeed = p.maxSpeed;
    goalDistance = p.goalDistance;
    bus = Bus{240, 520, 0.0, 35, p.acceleration, p.brakeDeceleration};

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
