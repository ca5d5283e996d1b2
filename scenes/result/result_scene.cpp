#include "scenes/result/result_scene.h"

#include <cstdio>

#include "app/file_loads.h"
#include "app/scene_keys.h"
#include "app/scene_manager.h"
#include "platform/input.h"
#include "platform/picture.h"
#include "platform/text.h"

void ResultSceneForOne::Enter() {
    resultImage = game_files::LoadPicture(game_files::kResultScreen);
    // Space is usually still held from the press that finished the run.
    spaceWasDown = true;
}

void ResultSceneForOne::Update() {
    platform::SetTextSize(128);
    if (platform::IsKeyHeld(platform::key::kSpace) == 1 && !spaceWasDown) {
        manager->ChangeScene(scene_keys::kTitle);
    }
    spaceWasDown = platform::IsKeyHeld(platform::key::kSpace) == 1;
}

namespace {
// Where the time ends at the latest: a little short of the "秒" drawn in the result picture.
constexpr int kTimeRight = 318;
}  // namespace

void ResultSceneForOne::Draw() {
    const int cx = width / 2;
    const int cy = height / 2;
    platform::DrawImageCentered(cx, cy, 1.0, 0, resultImage, 1, 0);
    const std::int32_t seconds = record.LastRunFrames / 60;
    // Keep the number roughly centred whatever its length.
    int shift = -150;
    if (seconds / 10 == 0) {
        shift = -50;
    } else if (seconds / 100 == 0) {
        shift = -100;
    }
    // Never into the picture's "秒": a long time, or a face wider than the usual gothic, ends
    // short of it.
    char text[16];
    std::snprintf(text, sizeof text, "%d", seconds);
    int x = cx + shift;
    if (const int right = x + platform::TextWidth(text); right > kTimeRight) {
        x -= right - kTimeRight;
    }
    platform::DrawTextFormatted(x, cy - 150, platform::PackColor(255, 0, 0), "%d", seconds);
}
