// The result: the finished run's time in whole seconds.
#pragma once

#include "app/run_record.h"
#include "app/scene.h"

class ResultSceneForOne final : public Scene {
public:
    // The result shows the time the driving scene left in record.
    explicit ResultSceneForOne(RunRecord& shared) : record(shared) {}

    void Enter() override;
    void Update() override;
    void Draw() override;

    int resultImage = 0;
    bool spaceWasDown = false;

private:
    RunRecord& record;
};
