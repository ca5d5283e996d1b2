/*
 * Keeps the scenes by key and moves between them. ChangeScene switches at once if canEnter agrees,
 * otherwise it leaves the key in pendingKey, and the frame loop calls EnterPending until the
 * switch succeeds.
 */
#include "app/scene_manager.h"

#include <utility>

#include "platform/report.h"

void SceneManager::AddScene(Scene* scene, std::string key) {
    scene->name = key;
    scenes[key] = scene;
    scene->manager = this;
    scene->Init();
    // The first scene is entered without asking canEnter; later ones wait for a change.
    if (scenes.size() == 1) {
        scene->Enter();
        currentKey = std::move(key);
    }
}

void SceneManager::ChangeScene(std::string key) {
    Scene* next = Find(key);
    if (next == nullptr) {
        platform::Report("no scene named %s; the scene stays as it is", key.c_str());
        return;
    }
    if (canEnter != nullptr && !canEnter(key, canEnterContext)) {
        pendingKey = std::move(key);
        return;
    }
    pendingKey.clear();
    Change(next, std::move(key));
}

bool SceneManager::EnterPending() {
    Scene* next = Find(pendingKey);
    if (next == nullptr || (canEnter != nullptr && !canEnter(pendingKey, canEnterContext))) {
        return false;
    }
    // pendingKey is emptied before Enter runs, so a change that Enter itself leaves pending is
    // kept.
    Change(next, std::exchange(pendingKey, {}));
    return true;
}

void SceneManager::Change(Scene* next, std::string key) {
    if (Scene* current = Find(currentKey)) {
        current->Exit();
    }
    currentKey = std::move(key);
    next->Enter();
}

Scene* SceneManager::Find(const std::string& key) const {
    auto found = scenes.find(key);
    return found == scenes.end() ? nullptr : found->second;
}
