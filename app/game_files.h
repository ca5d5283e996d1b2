// Every file the game loads, as plain data, and the only place that names one: the asset
// generator writes exactly these, the game has them decoded ahead of their loads from start-up in
// this order, the scenes load them by their entries (app/file_loads.h), and the preview and the
// tests read them from here. The entries are grouped by the scene that loads them, in the order
// it loads them; the constants are named after what each file shows or sounds like, whatever its
// path says.
#pragma once

#include "app/scene_keys.h"

namespace game_files {

enum class Kind {
    kPicture,       // PNG with an alpha channel
    kKeyedPicture,  // RGB PNG without alpha: (128, 128, 128) is transparent
    kTileStrip,     // PNG with an alpha channel, cut into equal tiles when loaded
    kSound,         // effects MP3, music Ogg Vorbis; 44.1 kHz stereo
};

// How a sound's loudness (EBU R 128) is measured, and the level it is set to: effects stand
// about 4 LU over the music; the engine drone goes on under the whole drive, so it sits under
// the music instead.
enum class Loudness {
    kNone,    // not a sound
    kMusic,   // integrated loudness
    kEffect,  // over its audible part, at most the 3 s of short-term loudness
    kDrone,   // as heard while restarted every frame on three voices
};
inline constexpr double kMusicLufs = -20.0;
inline constexpr double kEffectLufs = -16.0;
inline constexpr double kDroneLufs = -22.0;
// No file's true peak passes this, so that sounds heard together have room.
inline constexpr double kFileTruePeakDb = -3.0;

struct GameFile {
    const char* path;  // as the game loads it, from the folder that holds img/ and snd/
    const char* what;  // what it shows or sounds like
    Kind kind;
    const char* scene;  // the key of the scene that loads it (app/scene_keys.h)
    // Pictures: a fixed size, or 0 when the size is free. Tile strips: the whole strip.
    int width = 0;
    int height = 0;
    // Tile strips: the layout the game cuts them into.
    int tiles = 0;
    int tilesAcross = 0;
    int tilesDown = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    // Sounds.
    double minSeconds = 0.0;
    double maxSeconds = 0.0;
    int loopMilliseconds = -1;  // where looped play resumes; -1: played once
    Loudness loudness = Loudness::kNone;
    // Its scene starts without it: a page brings it after the scene's first frame, and the scene
    // plays it once it is in. Music, which no browser sounds before the player's first tap.
    bool late = false;
};

// ---- The title ----

inline constexpr GameFile kMenuBlip{.path = "./snd/button.mp3",
                                    .what = "MenuBlip",
                                    .kind = Kind::kSound,
                                    .scene = scene_keys::kTitle,
                                    .minSeconds = 0.08,
                                    .maxSeconds = 0.3,
                                    .loudness = Loudness::kEffect};
inline constexpr GameFile kTitleMusic{.path = "./snd/KWZc2.ogg",
                                      .what = "TitleMusic",
                                      .kind = Kind::kSound,
                                      .scene = scene_keys::kTitle,
                                      .minSeconds = 30.0,
                                      .maxSeconds = 60.0,
                                      .loopMilliseconds = 2400,
                                      .loudness = Loudness::kMusic,
                                      .late = true};
inline constexpr GameFile kTitleArt{.path = "./img/title/title.png",
                                    .what = "TitleArt",
                                    .kind = Kind::kPicture,
                                    .scene = scene_keys::kTitle,
                                    .width = 480,
                                    .height = 640};
inline constexpr GameFile kEasyButton{.path = "./img/title/easy.png",
                                      .what = "EasyButton",
                                      .kind = Kind::kPicture,
                                      .scene = scene_keys::kTitle};
inline constexpr GameFile kHardButton{.path = "./img/title/hard.png",
                                      .what = "HardButton",
                                      .kind = Kind::kPicture,
                                      .scene = scene_keys::kTitle};
inline constexpr GameFile kPressAnyKey{.path = "./img/title/PRESS_ANY_KEY.png",
                                       .what = "PressAnyKey",
                                       .kind = Kind::kPicture,
                                       .scene = scene_keys::kTitle};
inline constexpr GameFile kDifficultyHighlight{.path = "./img/title/sikaku.png",
                                               .what = "DifficultyHighlight",
                                               .kind = Kind::kKeyedPicture,
                                               .scene = scene_keys::kTitle};

// ---- The drive ----

// Two animation frames side by side.
constexpr GameFile ObstacleStrip(const char* path, const char* what) {
    return {.path = path,
            .what = what,
            .kind = Kind::kTileStrip,
            .scene = scene_keys::kGameMain,
            .width = 150,
            .height = 75,
            .tiles = 2,
            .tilesAcross = 2,
            .tilesDown = 1,
            .tileWidth = 75,
            .tileHeight = 75};
}
constexpr GameFile DrivingPicture(const char* path, const char* what, Kind kind = Kind::kPicture) {
    return {.path = path, .what = what, .kind = kind, .scene = scene_keys::kGameMain};
}

inline constexpr GameFile kCar = ObstacleStrip("./img/main/obstacle/car.png", "Car");
inline constexpr GameFile kCow = ObstacleStrip("./img/main/obstacle/cattle.png", "Cow");
inline constexpr GameFile kTruck = ObstacleStrip("./img/main/obstacle/track.png", "Truck");
inline constexpr GameFile kApartmentBlockRight =
    DrivingPicture("./img/main/building/apart.png", "ApartmentBlockRight");
inline constexpr GameFile kApartmentBlockLeft =
    DrivingPicture("./img/main/building/apart_l.png", "ApartmentBlockLeft");
inline constexpr GameFile kOrangeStoreLeft =
    DrivingPicture("./img/main/building/famima.png", "OrangeConvenienceStoreLeft");
inline constexpr GameFile kOrangeStoreRight =
    DrivingPicture("./img/main/building/famima_r.png", "OrangeConvenienceStoreRight");
inline constexpr GameFile kPurpleStoreLeft =
    DrivingPicture("./img/main/building/lawson.png", "PurpleConvenienceStoreLeft");
inline constexpr GameFile kPurpleStoreRight =
    DrivingPicture("./img/main/building/lawson_r.png", "PurpleConvenienceStoreRight");
inline constexpr GameFile kSupermarketLeft =
    DrivingPicture("./img/main/building/mafco.png", "SupermarketLeft");
inline constexpr GameFile kSupermarketRight =
    DrivingPicture("./img/main/building/mafco_r.png", "SupermarketRight");
inline constexpr GameFile kHouseRight =
    DrivingPicture("./img/main/building/settle.png", "HouseWithGardenRight");
inline constexpr GameFile kHouseLeft =
    DrivingPicture("./img/main/building/settle_l.png", "HouseWithGardenLeft");
inline constexpr GameFile kFireStationRight =
    DrivingPicture("./img/main/building/shobo.png", "FireStationRight");
inline constexpr GameFile kFireStationLeft =
    DrivingPicture("./img/main/building/shobo_l.png", "FireStationLeft");
inline constexpr GameFile kRicePaddyLeft =
    DrivingPicture("./img/main/building/tanbo.png", "RicePaddyLeft");
inline constexpr GameFile kRicePaddyRight =
    DrivingPicture("./img/main/building/tanbo_r.png", "RicePaddyRight");
inline constexpr GameFile kStudentBoarding =
    DrivingPicture("./img/main/cutin/jk_in.png", "StudentBoarding");
inline constexpr GameFile kStudentThanking =
    DrivingPicture("./img/main/cutin/jk_out.png", "StudentThanking");
inline constexpr GameFile kGrandmaBoarding =
    DrivingPicture("./img/main/cutin/grandma_in.png", "GrandmaBoarding");
inline constexpr GameFile kGrandmaThanking =
    DrivingPicture("./img/main/cutin/grandma_out.png", "GrandmaThanking");
inline constexpr GameFile kOfficeWorkerBoarding =
    DrivingPicture("./img/main/cutin/salaryman_in.png", "OfficeWorkerBoarding");
inline constexpr GameFile kOfficeWorkerThanking =
    DrivingPicture("./img/main/cutin/salaryman_out.png", "OfficeWorkerThanking");
inline constexpr GameFile kCountdownOne = DrivingPicture("./img/main/string/1.png", "CountdownOne");
inline constexpr GameFile kCountdownTwo = DrivingPicture("./img/main/string/2.png", "CountdownTwo");
inline constexpr GameFile kCountdownThree =
    DrivingPicture("./img/main/string/3.png", "CountdownThree");
inline constexpr GameFile kFinishBanner =
    DrivingPicture("./img/main/string/Finish.png", "FinishBanner");
inline constexpr GameFile kCountdownGo = DrivingPicture("./img/main/string/GO.png", "CountdownGo");
inline constexpr GameFile kRoadBackground{.path = "./img/main/background.png",
                                          .what = "RoadBackground",
                                          .kind = Kind::kPicture,
                                          .scene = scene_keys::kGameMain,
                                          .width = 480,
                                          .height = 640};
inline constexpr GameFile kProgressBar = DrivingPicture("./img/main/bar.png", "ProgressBar");
inline constexpr GameFile kBusStop = DrivingPicture("./img/main/bus_stop.png", "BusStop");
inline constexpr GameFile kProgressMarker = DrivingPicture("./img/main/icon.png", "ProgressMarker");
inline constexpr GameFile kLaneDashLeft = DrivingPicture("./img/main/line.png", "LaneDashLeft");
inline constexpr GameFile kLaneDashRight = DrivingPicture("./img/main/line_r.png", "LaneDashRight");
inline constexpr GameFile kModernBus = DrivingPicture("./img/main/nishitetsu.png", "ModernBus");
inline constexpr GameFile kRetroBus = DrivingPicture("./img/main/showa.png", "RetroBus");
inline constexpr GameFile kBusStopAhead =
    DrivingPicture("./img/main/warning1.png", "BusStopAheadSign", Kind::kKeyedPicture);

constexpr GameFile DrivingEffect(const char* path, const char* what, double minSeconds,
                                 double maxSeconds, Loudness loudness = Loudness::kEffect) {
    return {.path = path,
            .what = what,
            .kind = Kind::kSound,
            .scene = scene_keys::kGameMain,
            .minSeconds = minSeconds,
            .maxSeconds = maxSeconds,
            .loudness = loudness};
}

inline constexpr GameFile kCountdownBeeps =
    DrivingEffect("./snd/countdown.mp3", "CountdownBeeps", 3.5, 4.5);
inline constexpr GameFile kEnginePullingAway =
    DrivingEffect("./snd/start_car.mp3", "EnginePullingAway", 1.0, 2.0);
inline constexpr GameFile kEngineDrone =
    DrivingEffect("./snd/running_car.mp3", "EngineDrone", 0.7, 1.3, Loudness::kDrone);
inline constexpr GameFile kBoardingChime =
    DrivingEffect("./snd/cut-in.mp3", "BoardingChime", 1.0, 2.0);
inline constexpr GameFile kGoalFanfare = DrivingEffect("./snd/goal.mp3", "GoalFanfare", 2.0, 3.0);
inline constexpr GameFile kDrivingMusic{.path = "./snd/KWZc1.ogg",
                                        .what = "DrivingMusic",
                                        .kind = Kind::kSound,
                                        .scene = scene_keys::kGameMain,
                                        .minSeconds = 60.0,
                                        .maxSeconds = 90.0,
                                        .loopMilliseconds = 8250,
                                        .loudness = Loudness::kMusic};

// ---- The result ----

inline constexpr GameFile kResultScreen{.path = "./img/result/result.png",
                                        .what = "ResultScreen",
                                        .kind = Kind::kPicture,
                                        .scene = scene_keys::kResult,
                                        .width = 480,
                                        .height = 640};

inline constexpr GameFile kAll[] = {
    kMenuBlip,
    kTitleMusic,
    kTitleArt,
    kEasyButton,
    kHardButton,
    kPressAnyKey,
    kDifficultyHighlight,
    kCar,
    kCow,
    kTruck,
    kApartmentBlockRight,
    kApartmentBlockLeft,
    kOrangeStoreLeft,
    kOrangeStoreRight,
    kPurpleStoreLeft,
    kPurpleStoreRight,
    kSupermarketLeft,
    kSupermarketRight,
    kHouseRight,
    kHouseLeft,
    kFireStationRight,
    kFireStationLeft,
    kRicePaddyLeft,
    kRicePaddyRight,
    kStudentBoarding,
    kStudentThanking,
    kGrandmaBoarding,
    kGrandmaThanking,
    kOfficeWorkerBoarding,
    kOfficeWorkerThanking,
    kCountdownOne,
    kCountdownTwo,
    kCountdownThree,
    kFinishBanner,
    kCountdownGo,
    kRoadBackground,
    kProgressBar,
    kBusStop,
    kProgressMarker,
    kLaneDashLeft,
    kLaneDashRight,
    kModernBus,
    kRetroBus,
    kBusStopAhead,
    kCountdownBeeps,
    kEnginePullingAway,
    kEngineDrone,
    kBoardingChime,
    kGoalFanfare,
    kDrivingMusic,
    kResultScreen,
};

}  // namespace game_files
