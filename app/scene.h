// The common base of the game's screens.
#pragma once

#include <string>

class SceneManager;

class Scene {
public:
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Called once, when the scene is added to a manager, before its first Enter. Part of every
    // scene's contract with the manager, as name is, though none of the game's scenes needs
    // either yet.
    virtual void Init() {}
    // Called each time the scene becomes current: load assets, reset state.
    virtual void Enter() = 0;
    virtual void Update() = 0;
    virtual void Draw() = 0;
    // Called when the scene stops being current, before the next scene's Enter.
    virtual void Exit() {}

    virtual ~Scene() = default;

    std::string name;  // the key it was added under
    SceneManager* manager = nullptr;
    int width = 480;
    int height = 640;
};
