#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace platform {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    float distance = 0;
    Vector3 point;
};

// A volume on an object: tapped and pointed at through rays, and (as a trigger) reporting the
// colliders that overlap it.
class Collider : public Component {
  public:
    bool enabled = true;
    // A trigger volume reports overlaps; it still catches taps.
    bool isTrigger = false;
    Vector3 center;  // in the object's local space

    // Distance along the ray to the volume, if the ray meets it within maxDistance.
    virtual std::optional<float> Intersect(const Ray& ray, float maxDistance) const = 0;
    // True when the two volumes overlap.
    bool Overlaps(const Collider& other) const;
    // Enabled and on an active object.
    bool IsLive() const;
    Vector3 WorldCenter() const;
    // Radius of a sphere about WorldCenter() that holds the whole volume.
    virtual float BoundingRadius() const = 0;
    // WorldCenter() and BoundingRadius() together, remembered until the object moves.
    void WorldBounds(Vector3& worldCenter, float& radius) const;

  protected:
    void OnAttach() override;
    void OnDetach() override;
    // The shape's own size (box size, or the sphere's radius in x), for the bounds cache.
    virtual Vector3 Extent() const = 0;

  private:
    struct BoundsCache {
        bool valid = false;
        uint64_t version = 0;
        Vector3 center, extent;
        Vector3 worldCenter;
        float radius = 0;
    };
    mutable BoundsCache bounds_;
};

class BoxCollider : public Collider {
  public:
    Vector3 size = Vector3::One();
    std::optional<float> Intersect(const Ray& ray, float maxDistance) const override;
    float BoundingRadius() const override;

  protected:
    Vector3 Extent() const override { return size; }
};

class SphereCollider : public Collider {
  public:
    float radius = 0.5f;
    // Radius in world units (scaled by the largest axis of the object's scale).
    float WorldRadius() const;
    std::optional<float> Intersect(const Ray& ray, float maxDistance) const override;
    float BoundingRadius() const override;

  protected:
    Vector3 Extent() const override { return {radius, 0, 0}; }
};

// The colliders of one device: ray queries and the per-frame trigger overlaps.
class Physics {
  public:
    void Register(Collider* c);
    void Unregister(Collider* c);
    // The nearest live collider the ray meets.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = 1e6f) const;
    // Compares this frame's overlaps of trigger volumes with the last frame's and reports the
    // changes to the behaviours of both objects.
    void UpdateTriggers();
    const std::vector<Collider*>& colliders() const { return colliders_; }

  private:
    std::vector<Collider*> colliders_;
    std::vector<std::pair<Collider*, Collider*>> touching_;  // (trigger, other)
    // Scratch of the trigger pass, kept to save allocations.
    struct LiveCollider {
        Collider* c = nullptr;
        Vector3 center;
        float radius = 0;
    };
    std::vector<LiveCollider> live_;
    std::vector<size_t> triggers_;
    std::vector<size_t> byX_;  // last frame's order along x, nearly sorted the next frame
};

}  // namespace platform
