#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/transform.h"

namespace platform {

class Device;

// A scene object: a name, a tag, an active flag, a transform and its components.
class GameObject {
  public:
    GameObject(Device& device, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    std::string tag = "Untagged";
    Transform transform{*this};

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activates or deactivates the object; its behaviours get OnEnable/OnDisable, and
    // deactivation stops their routines.
    void SetActive(bool value);
    bool CompareTag(std::string_view t) const { return tag == t; }
    Device& device() const { return device_; }
    bool IsDestroying() const { return destroying_; }
    std::weak_ptr<LifeToken> lifeToken() const { return life_; }

    // Adds a component; a behaviour added to an active object outside a scene build is awake
    // (and enabled) when this returns.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }
    // The first component of type T, or none.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) out.push_back(t);
        }
        return out;
    }
    // The first T on this object or below it (depth first); inactive objects only if asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_) {
            if (T* t = GetComponent<T>()) return t;
        }
        for (Transform* child : transform.children()) {
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o;
             o = o->transform.parent() ? &o->transform.parent()->gameObject() : nullptr) {
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the exposed operation on every behaviour of this object that has it; false if none.
    bool SendMessage(const std::string& operation, const std::string& argument = "");

  private:
    friend class Device;
    friend class Transform;

    void Attach(std::unique_ptr<Component> c);
    void RefreshActive();
    void ApplyActiveChange(bool nowActive);

    // Every T, also those already on their way out.
    template <class T>
    std::vector<T*> GetComponentsRaw() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (includeInactive || activeInHierarchy_) {
            for (T* t : GetComponents<T>()) out.push_back(t);
        }
        for (Transform* child : transform.children()) {
            child->gameObject().CollectInChildren<T>(out, includeInactive);
        }
    }

    Device& device_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroying_ = false;  // asked to go at the end of the frame
    bool destroyed_ = false;   // gone; the entry waits for the device's next compaction
    bool persistent_ = false;  // kept across scene loads
    int sceneId_ = 0;
    std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

}  // namespace platform
