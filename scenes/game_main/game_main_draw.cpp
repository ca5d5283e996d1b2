// Drawing a run: the countdown, the road in perspective with the HUD, the finish.
#include "platform/picture.h"
#include "platform/sound.h"
#include "platform/text.h"
#include "scenes/game_main/game_main_scene.h"

namespace {

// Paints a run as the frame's update left it, choosing the screen by state; StartCountdown paints
// nothing, as Update leaves that state within one call. Things on the road are scaled by y over
// height, so they grow as they near the bottom edge. Drawing also changes the run: it counts
// cutInTimer down and stops the music at the finish, so it has to run once per update.
void DrawPicture(int x, int y, int handle, double scale = 1.0) {
    platform::DrawImageCentered(x, y, scale, 0, handle, 1, 0);
}

}  // namespace

void GameMainForOneScene::Draw() {
    switch (state) {
        case Countdown:
            DrawCountdown();
            break;
        case Driving:
            DrawDriving();
            break;
        case Finished:
            // The music loops and would not end by itself; the stop is asked for again on each
            // finished frame.
            platform::StopSoundHandle(musicSound);
            DrawPicture(width / 2, height / 2, finishImage);
            break;
        default:
            break;
    }
}

void GameMainForOneScene::DrawCountdown() {
    const int cx = width / 2;
    const int cy = height / 2;
    DrawPicture(cx, cy, backgroundImage);
    platform::SetBlend(1, 128);
    platform::FillRect(0, 0, width, height, platform::PackColor(0, 0, 0), 1);
    platform::SetBlend(0, 0);
    // Update has already counted when this runs, so the first value seen is 1, and at 240 the
    // darkened road stands for one frame without a picture.
    if (countdownFrames < 60) {
        DrawPicture(cx, cy, countThreeImage);
    } else if (countdownFrames < 120) {
        DrawPicture(cx, cy, countTwoImage);
    } else if (countdownFrames < 180) {
        DrawPicture(cx, cy, countOneImage);
    } else if (countdownFrames < 240) {
        DrawPicture(cx, cy, goImage);
    }
}

// In draw order: what is drawn later lies on top.
void GameMainForOneScene::DrawDriving() {
    DrawPicture(width / 2, height / 2, backgroundImage);
    DrawRoadLines();
    DrawObstacles();
    DrawBuildings();
    DrawBus();
    DrawBusStops();
    DrawReadouts();
    DrawCutIn();
    DrawProgress();
}

void GameMainForOneScene::DrawRoadLines() {
    // A double, so the scale keeps its fraction: a line at 320 with height 640 is drawn at half
    // size, where integers would give 0.
    const double h = height;
    for (int i = 0; i < roadLineCount; ++i) {
        const RoadLine& line = roadLines[i];
        if (line.active && line.y > horizonY) {
            DrawPicture(line.x, line.y, lineImage, line.y / h);
            DrawPicture(width - line.x, line.y, lineRightImage, line.y / h);
        }
    }
}

void GameMainForOneScene::DrawObstacles() {
    const double h = height;
    // Second picture for remainders 0 to 5 (and for negative times), first for 6 to 9.
    const int phase = elapsedFrames % 10 > 5 ? 0 : 1;
    for (int i = 0; i < obstacleCount; ++i) {
        const Obstacle& o = obstacles[i];
        // Obstacles start 1000 pixels above the screen and come down unseen; above y 0 their scale
        // would be negative.
        if (!o.active || o.y <= horizonY) {
            continue;
        }
        const int* pair = o.kind == Cattle  ? cattleImages
                          : o.kind == Car   ? carImages
                          : o.kind == Truck ? truckImages
                                            : nullptr;
        if (pair != nullptr) {
            DrawPicture(o.x, o.y, pair[phase], o.y / h * 1.4);
        }
    }
}

void GameMainForOneScene::DrawBuildings() {
    const double h = height;
    // From the last slot down, so a lower slot lies on top.
    for (int i = buildingCount - 1; i >= 0; --i) {
        const Building& b = buildings[i];
        if (b.active && b.y > horizonY && b.kind >= 0 && b.kind < kBuildingKinds) {
            DrawPicture(b.x, b.y, buildingImages[b.kind][b.side == 0 ? 0 : 1], b.y / h);
        }
    }
}

void GameMainForOneScene::DrawBus() {
    // The bus blinks while the hit timer runs.
    if (hitTimer > 0 && elapsedFrames % 10 <= 5) {
        return;
    }
    if (record.Difficulty == 0) {
        DrawPicture(bus.x, bus.y, easyBusImage);
    } else if (record.Difficulty == 1) {
        DrawPicture(bus.x, bus.y, hardBusImage);
    }
}

void GameMainForOneScene::DrawBusStops() {
    const double h = height;
    for (int i = 0; i < busStopCount; ++i) {
        const BusStop& stop = busStops[i];
        if (stop.active) {
            // Shown from the stop's spawn at y -1000, 1520 pixels before it reaches the bus at
            // 520.
            DrawPicture(80, 100, warningImage);
            DrawPicture(stop.x, stop.y, busStopImage, stop.y / h * 1.8);
        }
    }
}

void GameMainForOneScene::DrawReadouts() {
    const platform::Colour white = platform::PackColor(255, 255, 255);
    platform::DrawTextFormatted(30, 20, white, "進んだ距離%lld", static_cast<long long>(distance));
    platform::DrawTextFormatted(320, 20, white, "経過時間%lld",
                                static_cast<long long>(elapsedFrames / 60));
}

// The cut-in's timer is counted here, after Update has read it.
void GameMainForOneScene::DrawCutIn() {
    const int cx = width / 2;
    const int cy = height / 2;
    // From 120 the first picture is drawn for counts down to 31, the second from 30 to 1. At 31
    // both are: the first branch counts to 30, which lets the second draw over it and count to 29.
    // While the timer is above 0, Update holds the bus still and stops the clock.
    if (cutInInKind >= 0 && cutInInKind < kCutInKinds && cutInTimer > 30) {
        cutInTimer -= 1;
        DrawPicture(cx, cy, cutInImages[cutInInKind][0]);
    }
    if (cutInOutKind >= 0 && cutInOutKind < kCutInKinds && cutInTimer >= 1 && cutInTimer <= 30) {
        DrawPicture(cx, cy, cutInImages[cutInOutKind][1]);
        cutInTimer -= 1;
    }
}

void GameMainForOneScene::DrawProgress() {
    const int cx = width / 2;
    DrawPicture(cx, height - 35, barImage);
    // Multiplied before dividing, as distance / goalDistance alone is 0 until the goal. 12500 of
    // 25000 gives 150, which puts the marker at the centre; it travels from cx - 150 to cx + 150.
    const std::int64_t progress = distance * 300 / goalDistance;
    DrawPicture(cx - 150 + static_cast<int>(progress), height - 35, iconImage);
}
