#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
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
    friend class Physics;
    struct BoundsCache {
        bool valid = false;
        uint64_t version = 0;
        Vector3 center, extent;
        Vector3 worldCenter;
        float radius = 0;
        uint64_t made = 0;  // counts the times it was worked out: the world shape changed
    };
    mutable BoundsCache bounds_;

    // The trigger pass's records of this collider.
    struct PassState {
        uint64_t order = 0;  // when it was registered: the order its pairs are reported in
        bool live = false;   // as of the last pass
        Vector3 center;      // bounds as of the last pass it was live in
        float radius = -1;
        int stillPasses = 0;  // passes in a row its bounds have not changed
        bool inGrid = false;  // filed in the grid of settled colliders (with the cells below)
        int cellX0 = 0, cellZ0 = 0, cellX1 = 0, cellZ1 = 0;
        uint64_t seenIn = 0;     // the last trigger query that met it, so it is met once
        uint64_t shapeSeen = 0;  // bounds_.made as of the last pass
        // A trigger's meetings with settled colliders, as of the pass that found them: while
        // neither its shape nor anything settled changes, they are the same.
        bool settledKnown = false;
        uint64_t settledAsOf = 0;  // the grid's generation then
        std::vector<Collider*> settledMet;
    };
    PassState pass_;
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
//
// Most colliders never move (the board's squares). Those that have kept still for a few passes
// are filed in a grid over the ground plane by their bounds and stay there until they move; the
// triggers (the tokens) are met only with the settled colliders of the cells they reach, with
// the few colliders that are moving, and with each other.
class Physics {
  public:
    Physics() = default;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    void Register(Collider* c);
    void Unregister(Collider* c);
    // The nearest live collider the ray meets.
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = 1e6f) const;
    // Compares this frame's overlaps of trigger volumes with the last frame's and reports the
    // changes to the behaviours of both objects.
    void UpdateTriggers();
    const std::vector<Collider*>& colliders() const { return colliders_; }
    // How many colliders are filed as settled (for tests).
    size_t SettledCount() const { return settled_; }

    // Passes a collider keeps its bounds before it is filed as settled.
    static constexpr int SETTLE_PASSES = 8;
    // Side of a grid cell in world units (about two board squares).
    static constexpr float GRID_CELL = 4.0f;
    // Cells along one side that a settled collider may cover; a larger one is met every pass.
    static constexpr int GRID_SPAN = 16;

  private:
    void File(Collider* c);
    void Unfile(Collider* c);
    std::vector<Collider*>& Cell(int x, int z);

    std::vector<Collider*> colliders_;
    uint64_t nextOrder_ = 0;
    std::vector<std::pair<Collider*, Collider*>> touching_;      // (trigger, other)
    std::unordered_map<uint64_t, std::vector<Collider*>> grid_;  // settled colliders by cell
    std::vector<Collider*> large_;  // settled colliders wider than GRID_SPAN cells
    // Changes whenever the settled colliders change: one filed or taken out, or one of them
    // reshaped or switched on or off.
    uint64_t settledGeneration_ = 0;
    size_t settled_ = 0;
    uint64_t queries_ = 0;
    // Scratch of the trigger pass, kept to save allocations.
    std::vector<Collider*> triggers_;
    std::vector<Collider*> moving_;  // live colliders that are not triggers and not settled
};

}  // namespace platform
