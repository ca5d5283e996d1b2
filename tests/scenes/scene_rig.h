// Shared by the scene tests: a manager with the scene under test and recording stand-ins for the
// others, and per-frame key scripts.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "app/game_files.h"
#include "app/scene_manager.h"
#include "platform/fake/fake_platform.h"
#include "platform/input.h"

namespace rig {

// Records how often it was entered; draws nothing.
class StandInScene final : public Scene {
public:
    void Enter() override { ++entered; }
    void Update() override {}
    void Draw() override {}
    int entered = 0;
};

// Holds the keys of one frame: names joined by '+' ("space+left"), "-" for none. "pad" holds
// button 1 of pad 1, "mouse" the mouse button, "z" the Z key.
inline void HoldKeys(const std::string& frame) {
    fake::ReleaseAllKeys();
    fake::SetPadState(1, 0);
    fake::SetMouseButtonHeld(false);
    std::stringstream names(frame);
    std::string name;
    while (std::getline(names, name, '+')) {
        if (name == "space") {
            fake::SetKeyHeld(platform::key::kSpace, true);
        } else if (name == "left") {
            fake::SetKeyHeld(platform::key::kLeft, true);
        } else if (name == "right") {
            fake::SetKeyHeld(platform::key::kRight, true);
        } else if (name == "z") {
            fake::SetKeyHeld(44, true);
        } else if (name == "caps") {
            fake::SetKeyHeld(platform::key::kCapsLock, true);
        } else if (name == "pad") {
            fake::SetPadState(1, platform::kPadButton1);
        } else if (name == "mouse") {
            fake::SetMouseButtonHeld(true);
        }
    }
}

// Splits "z z - space" into frames.
inline std::vector<std::string> Frames(const std::string& script) {
    std::vector<std::string> frames;
    std::stringstream in(script);
    std::string frame;
    while (in >> frame) {
        frames.push_back(frame);
    }
    return frames;
}

// A file's path as the recorded calls show it, in quotes.
inline std::string Quoted(const game_files::GameFile& file) {
    return "\"" + std::string(file.path) + "\"";
}

inline int CountCalls(const std::string& prefix) {
    int n = 0;
    for (const std::string& c : fake::CallStrings()) {
        n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return n;
}

}  // namespace rig

#include <memory>

#include "app/run_record.h"
#include "app/scene_keys.h"
#include "scenes/game_main/game_main_scene.h"

namespace rig {

// The driving scene registered between stand-ins for the title and the result, as at start-up,
// and entered with a difficulty.
struct Driving {
    explicit Driving(int difficulty) {
        fake::Reset();
        record.Difficulty = difficulty;
        manager.AddScene(&title, scene_keys::kTitle);
        manager.AddScene(&scene, scene_keys::kGameMain);
        manager.AddScene(&result, scene_keys::kResult);
        manager.ChangeScene(scene_keys::kGameMain);
    }

    // Skips the countdown: the next Update is a driving frame.
    void StartDriving() {
        for (int i = 0; i < 241; ++i) {
            scene.Update();
        }
        fake::ClearCalls();
    }

    // One frame with the given keys held: Update, then Draw.
    void Frame(const std::string& keys = "-") {
        HoldKeys(keys);
        scene.Update();
        scene.Draw();
    }

    RunRecord record;
    SceneManager manager;
    StandInScene title;
    GameMainForOneScene scene{record};
    StandInScene result;
};

inline std::unique_ptr<Driving> DrivingRun(int difficulty) {
    return std::make_unique<Driving>(difficulty);
}

}  // namespace rig
