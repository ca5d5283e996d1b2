// Holds the scenes under string keys and switches between them synchronously.
#pragma once

#include <map>
#include <string>

#include "app/scene.h"

class SceneManager final {
public:
    // The first scene added becomes current and is entered at once.
    void AddScene(Scene* scene, std::string key);

    // Exit of the current scene, then Enter of the scene under key, before returning.
    // A key under which no scene was added changes nothing.
    void ChangeScene(std::string key);

    // The scene under key, or nullptr.
    Scene* Find(const std::string& key) const;

    std::map<std::string, Scene*> scenes;  // not owned
    std::string currentKey;
};
