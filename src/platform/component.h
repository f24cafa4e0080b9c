#pragma once

#include <memory>

#include "platform/ref.h"

namespace platform {

class GameObject;
class Transform;
class Device;

// Anything attached to an object: behaviours, colliders, renderers, audio sources.
class Component {
  public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Device& device() const;
    // True once Destroy has been asked for (the component still exists until the frame ends).
    bool IsDestroying() const { return destroying_; }
    std::weak_ptr<LifeToken> lifeToken() const { return life_; }

  protected:
    Component() = default;
    // Called when the component joins an object and when it is destroyed: where colliders,
    // cameras and the like register with their device.
    virtual void OnAttach() {}
    virtual void OnDetach() {}

  private:
    friend class GameObject;
    friend class Device;
    GameObject* owner_ = nullptr;
    bool destroying_ = false;
    std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

}  // namespace platform
