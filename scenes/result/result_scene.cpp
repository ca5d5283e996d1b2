#include "scenes/result/result_scene.h"

#include "app/file_loads.h"
#include "app/scene_manager.h"
#include "platform/input.h"
#include "platform/picture.h"
#include "platform/text.h"
#include "scenes/game_main/game_main_scene.h"

void ResultSceneForOne::Enter() {
    resultImage = game_files::LoadPicture(game_files::kResultScreen);
    // Space is usually still held from the press that finished the run.
    spaceWasDown = true;
}

void ResultSceneForOne::Update() {
    platform::SetTextSize(128);
    if (platform::IsKeyHeld(platform::key::kSpace) == 1 && !spaceWasDown) {
        manager->ChangeScene("Title");
    }
    spaceWasDown = platform::IsKeyHeld(platform::key::kSpace) == 1;
}

void ResultSceneForOne::Draw() {
    const int cx = width / 2;
    const int cy = height / 2;
    platform::DrawImageCentered(cx, cy, 1.0, 0, resultImage, 1, 0);
    const std::int32_t seconds = LastRunFrames / 60;
    // Keep the number roughly centred whatever its length.
    int shift = -150;
    if (seconds / 10 == 0) {
        shift = -50;
    } else if (seconds / 100 == 0) {
        shift = -100;
    }
    platform::DrawTextFormatted(cx + shift, cy - 150, platform::PackColor(255, 0, 0), "%d",
                                seconds);
}
