#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace platform {

class GameObject;

// Position, rotation and scale of an object relative to its parent, and the hierarchy.
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale = Vector3::One();

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    // Moves this transform under parent (none: to the root). With worldPositionStays the world
    // position, rotation and scale are kept; otherwise the local values are.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // The direct child with that name; a name with slashes walks down the hierarchy.
    Transform* Find(std::string_view name) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    Transform* root();
    bool IsChildOf(const Transform& other) const;

    Vector3 position() const;
    void SetPosition(Vector3 world);
    Quaternion rotation() const;
    void SetRotation(Quaternion world);
    void SetPositionAndRotation(Vector3 p, Quaternion r) {
        SetPosition(p);
        SetRotation(r);
    }
    Vector3 lossyScale() const;
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    Vector3 localEulerAngles() const { return localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { localRotation = Quaternion::Euler(degrees); }

    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const {
        return Quaternion::Inverse(rotation()) * world;
    }
    Matrix4x4 localToWorldMatrix() const;
    // Changes whenever the world placement changes: a cheap way for others to cache what they
    // derive from it.
    uint64_t WorldVersion() const { return World().version; }

    // While one lives on this thread, no transform may change: each works out (or checks) its
    // world placement at most once, so that many queries down the same hierarchy cost one walk
    // up it. The trigger pass holds one while it reads every collider's placement.
    class StillScope {
      public:
        StillScope();
        ~StillScope();
        StillScope(const StillScope&) = delete;
        StillScope& operator=(const StillScope&) = delete;

      private:
        uint64_t outer_;
    };

    // Turns so that forward points at target.
    void LookAt(Vector3 target, Vector3 worldUp = Vector3::Up());
    // Turns by Euler angles in local space.
    void Rotate(Vector3 eulerDegrees);
    // Moves by a world-space offset.
    void Translate(Vector3 world) { SetPosition(position() + world); }

  private:
    friend class GameObject;
    friend class Device;
    void Detach();

    // The world placement, worked out again only when this transform's local values, its
    // parent or the parent's placement have changed since the last query.
    struct WorldCache {
        bool valid = false;
        Vector3 localPosition;
        Quaternion localRotation;
        Vector3 localScale;
        const Transform* parent = nullptr;
        uint64_t parentVersion = 0;
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
        uint64_t version = 0;
        uint64_t checkedIn = 0;  // the StillScope that last checked it, 0 for none
    };
    const WorldCache& World() const;
    mutable WorldCache cache_;

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace platform
