#pragma once

#include <functional>
#include <map>
#include <string>

#include "platform/component.h"
#include "platform/routine.h"

namespace platform {

class Collider;

// A component with the lifecycle hooks of the frame loop. Awake runs once when the object is
// first active (after the whole scene or template is built), OnEnable/OnDisable whenever the
// behaviour becomes active-and-enabled or stops being so, Start once before its first Update.
class Behaviour : public Component {
  public:
    bool enabled() const { return enabled_; }
    // Enables or disables the behaviour; OnEnable/OnDisable follow when that changes its state.
    void SetEnabled(bool value);
    // Enabled, on an object that is active in the hierarchy, and awake.
    bool isActiveAndEnabled() const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // A behaviour that does not override these is dropped from the frame's passes the first
    // time it is called, so that the many that only react cost nothing per frame.
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Input on the object's collider (or UI element).
    virtual void OnTap() {}
    virtual void OnPointerOver() {}
    virtual void OnPointerExit() {}
    // Another collider starts or stops overlapping a trigger volume of this object (or this
    // object's collider enters someone's trigger).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Starts a routine owned by this behaviour; it runs to its first wait now. It dies with the
    // behaviour and when the object is deactivated. On an inactive object nothing starts.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Calls the operation named name after delay seconds of game time.
    void Invoke(const std::string& name, float delay);
    // Calls it after delay seconds and then every rate seconds.
    void InvokeRepeating(const std::string& name, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(const std::string& name);
    bool IsInvoking(const std::string& name) const;

    // Makes an operation callable by name (timed calls, SendMessage).
    void Expose(const std::string& name, std::function<void()> operation);
    void Expose(const std::string& name, std::function<void(const std::string&)> operation);
    bool HasOperation(const std::string& name) const { return operations_.count(name) > 0; }
    // Calls an exposed operation; false when this behaviour has none of that name.
    bool CallOperation(const std::string& name, const std::string& argument = "");

  protected:
    Behaviour() = default;

  private:
    friend class GameObject;
    friend class Device;

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool noUpdate_ = false;        // Update is the empty one: the device stops calling it
    bool noLateUpdate_ = false;    // likewise LateUpdate
    std::map<std::string, std::function<void(const std::string&)>> operations_;
};

}  // namespace platform
