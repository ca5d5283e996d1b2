// The title: a blinking prompt, then the easy / hard choice.
#pragma once

#include <cstdint>

#include "app/scene.h"

enum class TitleState { PressAnyKey, ChooseDifficulty, StartEasy, StartHard };

// The chosen difficulty: 0 easy, 1 hard. Written by the title before it starts a run.
extern std::int32_t Difficulty;

class TitleScene final : public Scene {
public:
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
};
