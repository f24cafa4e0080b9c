/*
 * Passes a behaviour's requests on to its device, which holds the routines, the timed calls and
 * the enable and disable steps. The map of named operations stays here: a timed call comes back
 * through CallOperation, so its name is looked up when it falls due, not when it is scheduled.
 */
#include "platform/behaviour.h"

#include "platform/device.h"

namespace platform {

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    ++device().activity_;
    // Before waking only the flag changes; Device::Wake reads it after Awake and calls OnEnable
    // then.
    if (!awoken_ || !gameObject().activeInHierarchy() || IsDestroying()) return;
    if (value) {
        device().Enable(this);
    } else {
        device().Disable(this);
    }
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && awoken_ && gameObject().activeInHierarchy();
}

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
    if (!gameObject().activeInHierarchy() || IsDestroying()) {
        device().log.Warning("Coroutine couldn't be started because the game object '" +
                             gameObject().name + "' is inactive!");
        return {};
    }
    // The routine runs to its first wait inside Start, so static calls made there must already
    // find this device.
    Device::Scope scope(device());
    return device().routines.Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(RoutineHandle handle) {
    device().routines.Stop(handle);
}

void Behaviour::StopAllCoroutines() {
    device().routines.StopAll(this);
}

void Behaviour::Invoke(const std::string& name, float delay) {
    // A rate of 0 means a single call; RunInvokes repeats only rates above 0.
    device().AddInvoke(this, name, delay, 0);
}

void Behaviour::InvokeRepeating(const std::string& name, float delay, float rate) {
    device().AddInvoke(this, name, delay, rate);
}

void Behaviour::CancelInvoke() {
    device().CancelInvokes(this, nullptr);
}

void Behaviour::CancelInvoke(const std::string& name) {
    device().CancelInvokes(this, &name);
}

bool Behaviour::IsInvoking(const std::string& name) const {
    return device().IsInvoking(this, name);
}

void Behaviour::Expose(const std::string& name, std::function<void()> operation) {
    // Wrapped to fit the map's one signature; an argument passed by the caller is dropped.
    operations_[name] = [op = std::move(operation)](const std::string&) { op(); };
}

void Behaviour::Expose(const std::string& name, std::function<void(const std::string&)> operation) {
    operations_[name] = std::move(operation);
}

bool Behaviour::CallOperation(const std::string& name, const std::string& argument) {
    auto it = operations_.find(name);
    if (it == operations_.end()) return false;
    auto op = it->second;  // the operation may replace itself
    op(argument);
    return true;
}

}  // namespace platform
