// Holds the scenes under string keys and switches between them: a change runs the old scene's
// Exit and the new one's Enter before it returns, unless the new scene may not be entered yet
// (its files are still on their way): then the change waits, and a later frame makes it.
#pragma once

#include <map>
#include <string>

#include "app/scene.h"

class SceneManager final {
public:
    // The first scene added becomes current and is entered at once.
    void AddScene(Scene* scene, std::string key);

    // Exit of the current scene, then Enter of the scene under key, before returning.
    // A key under which no scene was added changes nothing. A scene that may not be entered yet
    // (canEnter) is not: its key waits in pendingKey, and the current scene stays current.
    void ChangeScene(std::string key);

    // The waiting change, if the scene may now be entered: true once it has been made.
    bool EnterPending();

    // The scene under key, or nullptr.
    Scene* Find(const std::string& key) const;

    std::map<std::string, Scene*> scenes;  // not owned
    std::string currentKey;
    // Asked before a scene is entered, when set: false while it may not be entered yet.
    bool (*canEnter)(const std::string& key, void* context) = nullptr;
    void* canEnterContext = nullptr;
    std::string pendingKey;  // a change waiting for canEnter; empty when none

private:
    void Change(Scene* next, std::string key);
};
