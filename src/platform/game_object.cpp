/*
 * Keeps an object's active state in step with its ancestors and passes each change on to its
 * behaviours through the device. SetActive changes the object's own flag, RefreshActive works out
 * the effective one and descends, and ApplyActiveChange wakes, enables or disables.
 */
#include "platform/game_object.h"

#include "platform/device.h"

namespace platform {

GameObject::GameObject(Device& device, std::string n) : name(std::move(n)), device_(device) {}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    // Taken before the move, which leaves c empty; the owner is set first so the device receives a
    // component that already knows its object.
    Component* raw = c.get();
    components_.push_back(std::move(c));
    device_.ComponentAdded(raw);
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value || destroyed_) return;
    activeSelf_ = value;
    RefreshActive();
}

// Reads the parent's stored flag, so a parent must be refreshed before its children. The child
// list is copied because callbacks may change the hierarchy during the walk.
void GameObject::RefreshActive() {
    const Transform* p = transform.parent();
    bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        ++device_.activity_;
        ApplyActiveChange(now);
    }
    // Children follow (a child may already be inactive on its own; RefreshActive checks).
    for (Transform* child : std::vector<Transform*>(transform.children())) {
        child->gameObject().RefreshActive();
    }
}

void GameObject::ApplyActiveChange(bool nowActive) {
    for (Behaviour* b : GetComponents<Behaviour>()) {
        if (nowActive) {
            if (!b->awoken_) {
                if (device_.building_ > 0) {
                    // While a build is running the wake is queued instead of run at once.
                    device_.pendingWake_.push_back(b);
                } else {
                    device_.Wake(b);
                }
            } else if (b->enabled_) {
                device_.Enable(b);
            }
        } else {
            device_.Disable(b);
            device_.routines.StopAll(b);
        }
    }
}

bool GameObject::SendMessage(const std::string& operation, const std::string& argument) {
    bool any = false;
    for (Behaviour* b : GetComponents<Behaviour>()) {
        if (b->HasOperation(operation)) {
            b->CallOperation(operation, argument);
            any = true;
        }
    }
    return any;
}

}  // namespace platform
