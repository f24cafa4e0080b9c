#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/application.h"
#include "platform/audio.h"
#include "platform/device_static.h"
#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/pref_store.h"
#include "platform/prefab.h"
#include "platform/random.h"
#include "platform/routine_runner.h"
#include "platform/scene_manager.h"
#include "platform/time.h"

namespace platform {

class Camera;

struct DeviceOptions {
    // File of the preference store; empty keeps it in memory.
    std::string prefPath;
    uint64_t seed = 1;
    int screenWidth = 720;
    int screenHeight = 1280;
};

// One device: the frame loop, its objects and scenes, time, random numbers, log, preferences,
// input, audio and the game's device-scoped statics. A process may hold several; the current
// one is the one whose frame runs (or that a Scope selects).
class Device {
  public:
    explicit Device(DeviceOptions options = {});
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // The current device. A new device becomes current when none is.
    static Device& Current();
    static Device* CurrentOrNull();

    // Makes a device current for a block.
    class Scope {
      public:
        explicit Scope(Device& d);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        Device* previous_;
    };

    // Runs one frame of dt real seconds. The order of a frame: input events, Start of new
    // behaviours, Update, routines (next frame, elapsed waits, wait-until), due timed calls,
    // triggers, LateUpdate, render, end-of-frame routines, deferred destroys, scene load.
    void Step(float dt);

    // Creates an empty object in the active scene, under parent when given.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    // Builds an object from a template at a place.
    GameObject* Instantiate(const Prefab& prefab, Vector3 position = {}, Quaternion rotation = {},
                            Transform* parent = nullptr);
    // Destroys an object and everything under it at the end of the frame (or once delay seconds
    // of game time have passed).
    void Destroy(GameObject* object, float delay = 0);
    void Destroy(Component* component, float delay = 0);
    // Keeps an object (with its hierarchy) across scene loads.
    void DontDestroyOnLoad(GameObject* object);

    // The first active object with that name.
    GameObject* Find(std::string_view name) const;
    // The first object with that name, active or not.
    GameObject* FindIncludingInactive(std::string_view name) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
    GameObject* FindWithTag(std::string_view tag) const;
    // The first component of type T on an active object, in the order objects were made.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (o->destroyed_ || !(includeInactive || o->activeInHierarchy())) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& o : objects_) {
            if (o->destroyed_ || !(includeInactive || o->activeInHierarchy())) continue;
            for (T* t : o->GetComponents<T>()) out.push_back(t);
        }
        return out;
    }
    // Calls an operation by name on the first active object of that name: how the page script
    // reaches the game. A missing object or receiver is logged.
    void SendMessage(std::string_view objectName, const std::string& operation,
                     const std::string& argument = "");

    // Builds a scene now instead of at the end of the frame (start-up and tests).
    void LoadSceneNow(const std::string& name);
    void LoadSceneNow(int buildIndex);

    // Start and end a build: behaviours added in between wake only when the outermost ends.
    void BeginBuild() { ++building_; }
    void EndBuild();

    // Tells every behaviour that the application is paused or resumed, or quitting.
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();

    // Objects alive (not yet destroyed).
    int ObjectCount() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // Timed calls (Behaviour::Invoke).
    void AddInvoke(Behaviour* owner, const std::string& name, float delay, float rate);
    void CancelInvokes(const Behaviour* owner, const std::string* name);
    bool IsInvoking(const Behaviour* owner, const std::string& name) const;

    // The UI's event system, installed by the first canvas.
    PointerHandler* uiInput() const { return uiInput_.get(); }
    void SetUiInput(std::unique_ptr<PointerHandler> handler) { uiInput_ = std::move(handler); }
    // What the render phase calls (the window backend); nothing when headless.
    std::function<void(Device&)> renderer;
    // Called at the start of every frame before input (the network client's poll).
    std::vector<std::function<void()>> pollers;
    // Cameras, for Camera::main.
    std::vector<Camera*> cameras;

    AudioBackend& audio() { return *audio_; }
    // Replaces the audio backend (the window build plays through SDL).
    void SetAudioBackend(std::unique_ptr<AudioBackend> backend) { audio_ = std::move(backend); }
    // The null backend's record, or none when another backend is installed.
    NullAudioBackend* nullAudio() { return dynamic_cast<NullAudioBackend*>(audio_.get()); }

    Log log;
    Time time;
    Random random;
    Random cosmeticRandom;
    Application application;
    Input input;
    Physics physics;
    SceneManager scenes;
    RoutineRunner routines{time, log};
    std::unique_ptr<PrefStore> prefs;

  private:
    friend class GameObject;
    friend class Behaviour;
    friend detail::StaticSlotBase*& detail::DeviceSlot(int slot);

    static bool Runs(const Behaviour* b);
    void ComponentAdded(Component* c);
    void Wake(Behaviour* b);
    void Enable(Behaviour* b);
    void Disable(Behaviour* b);
    void DestroyNow(GameObject* object);
    void DestroyComponentNow(Component* c);
    void ProcessInput();
    void DeliverTap(GameObject& target);
    void RunStarts();
    void RunInvokes();
    void RunDestroys();
    void PerformLoad(int index);
    void Compact();
    // Takes a behaviour out of the frame's lists (its places become empty until Compact).
    void Forget(Behaviour* b);
    // Calls one hook of every running behaviour in list; those whose hook is the empty one leave.
    void RunPass(std::vector<Behaviour*>& list, void (Behaviour::*hook)(), bool Behaviour::*empty,
                 std::vector<const std::type_info*>& emptyKinds);

    struct PendingDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        double due;
    };
    struct InvokeEntry {
        Behaviour* owner;
        std::string name;
        double due;
        float rate;
        bool cancelled;
    };

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviours_;
    // The behaviours whose Update and LateUpdate run each frame, in the order of behaviours_; the
    // ones found to have the empty hooks leave them.
    std::vector<Behaviour*> updating_;
    std::vector<Behaviour*> lateUpdating_;
    std::vector<Behaviour*> pendingStart_;
    std::vector<Behaviour*> starting_;  // the ones RunStarts is starting
    // Counts every change that can make a behaviour active and enabled (enabling, waking,
    // activation): while it stands still, no waiting behaviour can have become ready to start.
    uint64_t activity_ = 0;
    uint64_t startsCheckedAt_ = ~uint64_t{0};
    // The kinds of behaviour found to have the empty Update or LateUpdate: every behaviour of
    // such a kind leaves that pass at once, and new ones never join it.
    std::vector<const std::type_info*> emptyUpdates_;
    std::vector<const std::type_info*> emptyLateUpdates_;
    std::vector<Behaviour*> pendingWake_;
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<InvokeEntry> invokes_;
    std::vector<detail::StaticSlotBase*> statics_;
    std::unique_ptr<AudioBackend> audio_;
    std::unique_ptr<PointerHandler> uiInput_;
    Ref<GameObject> hovered_;
    int building_ = 0;
    int sceneId_ = 1;
    bool needsCompact_ = false;
};

// Shorthands for the current device, in the style of the engine's static calls.
inline Device& CurrentDevice() {
    return Device::Current();
}
inline GameObject* Instantiate(const Prefab& p, Vector3 pos = {}, Quaternion rot = {},
                               Transform* parent = nullptr) {
    return Device::Current().Instantiate(p, pos, rot, parent);
}
inline void Destroy(GameObject* o, float delay = 0) {
    Device::Current().Destroy(o, delay);
}
inline void Destroy(Component* c, float delay = 0) {
    Device::Current().Destroy(c, delay);
}
inline void DontDestroyOnLoad(GameObject* o) {
    Device::Current().DontDestroyOnLoad(o);
}
template <class T>
T* FindObjectOfType() {
    return Device::Current().FindObjectOfType<T>();
}

}  // namespace platform
