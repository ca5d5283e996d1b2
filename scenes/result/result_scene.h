// The result: the finished run's time in whole seconds.
#pragma once

#include "app/scene.h"

class ResultSceneForOne final : public Scene {
public:
    void Enter() override;
    void Update() override;
    void Draw() override;

    int resultImage = 0;
    bool spaceWasDown = false;
};
