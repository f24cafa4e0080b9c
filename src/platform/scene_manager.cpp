/*
 * Holds the registered scenes and the index of the one asked for last; a load request here builds
 * nothing, it just stores that index in requested_. A scene's index is its place in scenes_, so
 * names are turned into indexes first and both forms of LoadScene end in the same field, where a
 * later request replaces an earlier one.
 */
#include "platform/scene_manager.h"

#include "platform/device.h"

namespace platform {

void SceneManager::Register(const std::string& name, Builder builder) {
    scenes_.push_back({name, std::move(builder)});
}

// Searches in registration order, so when two scenes share a name the first one registered is
// found.
int SceneManager::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < scenes_.size(); ++i) {
        if (scenes_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

void SceneManager::LoadScene(const std::string& name) {
    int index = IndexOf(name);
    if (index < 0) {
        Debug::LogError("Scene '" + name +
                        "' couldn't be loaded because it has not been added to the build settings");
        return;
    }
    requested_ = index;
}

void SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCountInBuildSettings()) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) +
                        " couldn't be loaded");
        return;
    }
    requested_ = buildIndex;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    int before = requested_;
    LoadScene(name);
    // Asking for the scene that is already requested leaves requested_ unchanged, so the name
    // lookup is what still queues the operation then.
    if (requested_ != before || IndexOf(name) >= 0) {
        pendingOps_.push_back(op);
    }
    return op;
}

void SceneManager::AddSceneLoadedListener(std::function<void(const Scene&)> listener) {
    loadedListeners_.push_back(std::move(listener));
}

}  // namespace platform
