#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Device;

struct Scene {
    std::string name;
    int buildIndex = -1;
    bool IsValid() const { return buildIndex >= 0; }
};

// A background load: done after the frame in which the scene was loaded.
struct AsyncOperation {
    bool isDone = false;
    float progress = 0;
};

// The scenes a device can load, by name or build index, and the load asked for this frame.
class SceneManager {
  public:
    using Builder = std::function<void(Device&)>;

    // Adds a scene; its build index is the number of scenes added before it.
    void Register(const std::string& name, Builder builder);
    // Loads a scene at the end of this frame: every object not kept across loads goes, then the
    // scene's builder runs. An unknown name or index is logged and ignored.
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    // The same, reported through the returned operation.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    Scene GetActiveScene() const { return active_; }
    int sceneCountInBuildSettings() const { return static_cast<int>(scenes_.size()); }
    // Called after each load with the new scene.
    void AddSceneLoadedListener(std::function<void(const Scene&)> listener);

  private:
    friend class Device;
    struct Entry {
        std::string name;
        Builder builder;
    };
    int IndexOf(const std::string& name) const;

    std::vector<Entry> scenes_;
    int requested_ = -1;
    std::vector<std::shared_ptr<AsyncOperation>> pendingOps_;
    Scene active_;
    std::vector<std::function<void(const Scene&)>> loadedListeners_;
};

}  // namespace platform
