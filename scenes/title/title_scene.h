// The title: a blinking prompt, then the easy / hard choice.
#pragma once

#include "app/run_record.h"
#include "app/scene.h"

enum class TitleState { PressAnyKey, ChooseDifficulty, StartEasy, StartHard };

class TitleScene final : public Scene {
public:
    // The title writes the chosen difficulty into record before it starts a run.
    explicit TitleScene(RunRecord& shared) : record(shared) {}

    void Enter() override;
    void Update() override;
    void Draw() override;
    void Exit() override;

    TitleState state = TitleState::PressAnyKey;
    // The previous frame's input test: "nothing held" while waiting for any key, "Space held"
    // while choosing.
    bool lastInputTest = false;
    int difficultyCursor = 0;
    int promptAlpha = 0;
    bool promptRising = false;
    int titleImage = 0;
    int pressAnyKeyImage = 0;
    int easyImage = 0;
    int hardImage = 0;
    int cursorImage = 0;
    int titleMusic = 0;
    int buttonSound = 0;

private:
    RunRecord& record;
};
