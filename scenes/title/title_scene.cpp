/*
 * Runs the title screen as a small state machine: Update moves from the prompt to the difficulty
 * choice and then to a start state, and Draw shows what belongs to the current state over the
 * title picture. The prompt acts on a release and the choice on a new press of Space, both found
 * by comparing with lastInputTest. The chosen difficulty reaches the next scene through the shared
 * record.
 */
#include "scenes/title/title_scene.h"

#include "app/file_loads.h"
#include "app/scene_keys.h"
#include "app/scene_manager.h"
#include "platform/input.h"
#include "platform/picture.h"
#include "platform/sound.h"
#include "platform/window.h"

namespace {

void DrawPicture(int x, int y, int handle) {
    platform::DrawImageCentered(x, y, 1.0, 0, handle, 1, 0);
}

bool Held(int scanCode) {
    return platform::IsKeyHeld(scanCode) == 1;
}

}  // namespace

// The same object is entered again after a result, with state still at StartEasy or StartHard;
// without the reset the next Update would start a run at once.
void TitleScene::Enter() {
    platform::SetWindowClientSize(480, 640);
    state = TitleState::PressAnyKey;
    // Reads as "nothing held in the frame before", so an idle first frame is not taken for a
    // release.
    lastInputTest = true;
    difficultyCursor = 0;
    promptAlpha = 0;
    promptRising = true;
    buttonSound = game_files::LoadSound(game_files::kMenuBlip);
    titleMusic = game_files::LoadSound(game_files::kTitleMusic);
    titleImage = game_files::LoadPicture(game_files::kTitleArt);
    easyImage = game_files::LoadPicture(game_files::kEasyButton);
    hardImage = game_files::LoadPicture(game_files::kHardButton);
    pressAnyKeyImage = game_files::LoadPicture(game_files::kPressAnyKey);
    cursorImage = game_files::LoadPicture(game_files::kDifficultyHighlight);
    // The intro is heard once per visit.
    game_files::SetLoopPosition(game_files::kTitleMusic, titleMusic);
    platform::PlaySoundHandle(titleMusic, platform::kPlayLooped, 1);
}

void TitleScene::Update() {
    if (promptRising) {
        promptAlpha += 1;
        if (promptAlpha >= 255) {
            promptRising = false;
        }
    } else {
        promptAlpha -= 1;
        if (promptAlpha <= 0) {
            promptRising = true;
        }
    }

    switch (state) {
        case TitleState::PressAnyKey: {
            // Whatever is held on entry counts as a press: act on its release.
            if (platform::IsAnyInputHeld(platform::kInputAny) == 0 && !lastInputTest) {
                platform::PlaySoundHandle(buttonSound, platform::kPlayOnce, 1);
                state = TitleState::ChooseDifficulty;
            }
            // After the move to ChooseDifficulty this is true, which that state reads as "Space
            // held": a Space pressed in the very next frame does nothing until it is let go and
            // pressed again.
            lastInputTest = platform::IsAnyInputHeld(platform::kInputAny) == 0;
            break;
        }
        case TitleState::ChooseDifficulty:
            if (Held(platform::key::kLeft)) {
                difficultyCursor = 0;
                platform::PlaySoundHandle(buttonSound, platform::kPlayOnce, 1);
            }
            if (Held(platform::key::kRight)) {
                difficultyCursor = 1;
                platform::PlaySoundHandle(buttonSound, platform::kPlayOnce, 1);
            }
            if (Held(platform::key::kSpace) && !lastInputTest) {
                platform::PlaySoundHandle(buttonSound, platform::kPlayOnce, 1);
                state = difficultyCursor == 0 ? TitleState::StartEasy : TitleState::StartHard;
            }
            lastInputTest = Held(platform::key::kSpace);
            break;
        case TitleState::StartEasy:
            // Set before ChangeScene, which can run the driving scene's Enter before it returns.
            record.Difficulty = 0;
            manager->ChangeScene(scene_keys::kGameMain);
            break;
        case TitleState::StartHard:
            record.Difficulty = 1;
            manager->ChangeScene(scene_keys::kGameMain);
            break;
    }
}

void TitleScene::Draw() {
    const int cx = width / 2;
    const int cy = height / 2;
    DrawPicture(cx, cy, titleImage);
    switch (state) {
        case TitleState::PressAnyKey:
            platform::SetBlend(1, promptAlpha);
            DrawPicture(cx, cy + 150, pressAnyKeyImage);
            // Blending stays set between draws, so it is put back for the pictures that follow.
            platform::SetBlend(0, 0);
            break;
        case TitleState::ChooseDifficulty:
            DrawPicture(difficultyCursor == 0 ? cx - 100 : cx + 100, cy + 200, cursorImage);
            DrawPicture(cx - 100, cy + 200, easyImage);
            DrawPicture(cx + 100, cy + 200, hardImage);
            break;
        // The title is drawn once more after its Exit, with only the background picture.
        case TitleState::StartEasy:
        case TitleState::StartHard:
            break;
    }
}

void TitleScene::Exit() {
    platform::StopSoundHandle(titleMusic);
}
