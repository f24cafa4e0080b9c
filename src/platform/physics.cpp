/*
 * Gives colliders their world shapes and ray tests, and works out which triggers overlap what.
 * Colliders enter and leave Physics through attach and detach, and Physics keeps plain pointers to
 * them. Raycast asks each live collider for its distance and keeps the nearest. UpdateTriggers
 * refreshes every collider's PassState, files those that have kept still in a grid, matches the
 * triggers and reports the differences from the pairs in touching_. The grid and the meetings a
 * trigger remembers stay in step through settledGeneration_, so whatever changes a filed collider
 * must also change that counter.
 */
#include "platform/physics.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "platform/device.h"

namespace platform {

namespace {

// An oriented box in world space.
struct Obb {
    Vector3 center;
    Vector3 axis[3];
    float half[3];
};

Obb WorldBox(const BoxCollider& b) {
    const Transform& t = b.transform();
    Quaternion r = t.rotation();
    Vector3 s = t.lossyScale();
    Obb o;
    o.center = t.TransformPoint(b.center);
    o.axis[0] = r * Vector3::Right();
    o.axis[1] = r * Vector3::Up();
    o.axis[2] = r * Vector3::Forward();
    // The absolute value keeps half sizes non-negative under a mirrored scale: size 2 with scale
    // -3 gives 3. ClosestPoint relies on this, because std::clamp needs its lower bound not to
    // exceed the upper.
    o.half[0] = std::fabs(b.size.x * s.x) * 0.5f;
    o.half[1] = std::fabs(b.size.y * s.y) * 0.5f;
    o.half[2] = std::fabs(b.size.z * s.z) * 0.5f;
    return o;
}

// Projects the offset from the centre onto each box axis and clamps it to the half size, so a
// point inside the box comes back as itself, up to rounding.
Vector3 ClosestPoint(const Obb& o, Vector3 p) {
    Vector3 d = p - o.center;
    Vector3 q = o.center;
    for (int i = 0; i < 3; ++i) {
        float dist = std::clamp(Vector3::Dot(d, o.axis[i]), -o.half[i], o.half[i]);
        q += o.axis[i] * dist;
    }
    return q;
}

// Separating-axis test of two oriented boxes.
bool BoxesOverlap(const Obb& a, const Obb& b) {
    // Three face normals of each box and the nine cross products of their edges: 3 + 3 + 9 = 15
    // candidate axes.
    Vector3 axes[15];
    int n = 0;
    for (int i = 0; i < 3; ++i) axes[n++] = a.axis[i];
    for (int i = 0; i < 3; ++i) axes[n++] = b.axis[i];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) axes[n++] = Vector3::Cross(a.axis[i], b.axis[j]);
    }
    Vector3 d = b.center - a.center;
    for (const Vector3& axis : axes) {
        // Such an axis has a direction made mostly of rounding error, which could report a gap
        // that is not there.
        if (axis.SqrMagnitude() < 1e-10f) continue;  // parallel edges
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += a.half[i] * std::fabs(Vector3::Dot(a.axis[i], axis));
            rb += b.half[i] * std::fabs(Vector3::Dot(b.axis[i], axis));
        }
        // The axis need not have length 1, since both sides grow with its length. The strict
        // comparison counts boxes that just touch as overlapping.
        if (std::fabs(Vector3::Dot(d, axis)) > ra + rb) return false;
    }
    return true;
}

// A collider's volume in world space, worked out once per frame for the trigger pass. Every
// shape also carries a bounding sphere, which turns away most pairs before the exact test.
struct WorldShape {
    enum class Kind { Sphere, Box, None } kind = Kind::None;
    Obb box;  // when a box
    Vector3 center;
    float radius = 0;  // the sphere itself, or the box's bounding sphere
};

// A box's bounding radius is half its diagonal: half sizes 3, 4 and 12 give 13 before the slack. A
// collider that is neither sphere nor box stays Kind::None and overlaps nothing.
WorldShape ShapeOf(const Collider& c) {
    WorldShape w;
    if (auto* s = dynamic_cast<const SphereCollider*>(&c)) {
        w.kind = WorldShape::Kind::Sphere;
        w.center = s->WorldCenter();
        w.radius = s->WorldRadius();
    } else if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
        w.kind = WorldShape::Kind::Box;
        w.box = WorldBox(*b);
        w.center = w.box.center;
        const float* h = w.box.half;
        // A hair of slack so that rounding never turns away a box touching at a corner.
        w.radius = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]) * (1 + 1e-5f);
    }
    return w;
}

bool SphereTouchesBox(Vector3 c, float r, const Obb& box) {
    return (ClosestPoint(box, c) - c).SqrMagnitude() <= r * r;
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
    using Kind = WorldShape::Kind;
    if (a.kind == Kind::None || b.kind == Kind::None) return false;
    const float r = a.radius + b.radius;
    // For two spheres this is already the exact test, which is why the next line can simply return
    // true.
    if ((a.center - b.center).SqrMagnitude() > r * r) return false;
    if (a.kind == Kind::Sphere && b.kind == Kind::Sphere) return true;
    if (a.kind == Kind::Sphere) return SphereTouchesBox(a.center, a.radius, b.box);
    if (b.kind == Kind::Sphere) return SphereTouchesBox(b.center, b.radius, a.box);
    return BoxesOverlap(a.box, b.box);
}

}  // namespace

void Collider::OnAttach() {
    device().physics.Register(this);
}
void Collider::OnDetach() {
    device().physics.Unregister(this);
}

bool Collider::IsLive() const {
    return enabled && gameObject().activeInHierarchy();
}

Vector3 Collider::WorldCenter() const {
    return transform().TransformPoint(center);
}

// The cache is good while the transform's version, the local centre and the extent all match. Each
// recomputation raises made, which UpdateTriggers compares with shapeSeen to notice changes that
// centre and radius do not show. A new shape property that affects the volume must therefore be
// part of Extent().
void Collider::WorldBounds(Vector3& worldCenter, float& radius) const {
    const uint64_t version = transform().WorldVersion();
    const Vector3 extent = Extent();
    BoundsCache& b = bounds_;
    if (!b.valid || b.version != version || !(b.center == center) || !(b.extent == extent)) {
        b.valid = true;
        b.version = version;
        b.center = center;
        b.extent = extent;
        b.worldCenter = WorldCenter();
        b.radius = BoundingRadius();
        ++b.made;
    }
    worldCenter = b.worldCenter;
    radius = b.radius;
}

float BoxCollider::BoundingRadius() const {
    const Vector3 s = transform().lossyScale();
    const Vector3 h{size.x * s.x * 0.5f, size.y * s.y * 0.5f, size.z * s.z * 0.5f};
    // A hair of slack so that rounding never turns away a box touching at a corner.
    return h.Magnitude() * (1 + 1e-5f);
}

float SphereCollider::BoundingRadius() const {
    return WorldRadius();
}

bool Collider::Overlaps(const Collider& other) const {
    return ShapesOverlap(ShapeOf(*this), ShapeOf(other));
}

// Narrows [tMin, tMax] to the stretch of the ray between each pair of faces. With the centre 10
// ahead and a half size of 1, the crossings are 11 and 9, swapped to 9 and 11, so the result is 9.
// Starting tMin at 0 rejects boxes behind the origin and returns 0 for a ray that starts inside.
std::optional<float> BoxCollider::Intersect(const Ray& ray, float maxDistance) const {
    Obb o = WorldBox(*this);
    // Slab test along each box axis.
    float tMin = 0, tMax = maxDistance;
    Vector3 d = o.center - ray.origin;
    for (int i = 0; i < 3; ++i) {
        float e = Vector3::Dot(o.axis[i], d);
        float f = Vector3::Dot(o.axis[i], ray.direction);
        if (std::fabs(f) > 1e-9f) {
            float t1 = (e + o.half[i]) / f;
            float t2 = (e - o.half[i]) / f;
            if (t1 > t2) std::swap(t1, t2);
            tMin = std::max(tMin, t1);
            tMax = std::min(tMax, t2);
            if (tMin > tMax) return std::nullopt;
        } else if (-e - o.half[i] > 0 || -e + o.half[i] < 0) {
            // The ray runs parallel to this pair of faces and starts outside them (-e is the
            // origin's offset from the centre), so it can never get between them.
            return std::nullopt;
        }
    }
    return tMin;
}

float SphereCollider::WorldRadius() const {
    Vector3 s = transform().lossyScale();
    return radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

// Solves the quadratic for a ray direction of length 1. From 10 units before the centre with
// radius 2, b is -10, cc is 96 and disc is 4, so the near hit lies at 10 - 2 = 8.
std::optional<float> SphereCollider::Intersect(const Ray& ray, float maxDistance) const {
    Vector3 c = WorldCenter();
    float r = WorldRadius();
    Vector3 m = ray.origin - c;
    float b = Vector3::Dot(m, ray.direction);
    float cc = m.SqrMagnitude() - r * r;
    if (cc <= 0) return 0.0f;  // the ray starts inside
    // The origin is outside and the ray points away from the centre.
    if (b > 0) return std::nullopt;
    float disc = b * b - cc;
    if (disc < 0) return std::nullopt;
    float t = -b - std::sqrt(disc);
    if (t > maxDistance) return std::nullopt;
    return std::max(t, 0.0f);
}

// Order numbers are not reused, so they give pairs a stable order. The fresh radius of -1 differs
// from any non-negative one, so the first live pass counts as a move.
void Physics::Register(Collider* c) {
    c->pass_ = {};
    c->pass_.order = nextOrder_++;
    colliders_.push_back(c);
}

// Unfile comes first because it needs the cells recorded in pass_, and its generation change stops
// triggers from reusing lists that hold this pointer. Pairs with the collider are dropped from
// touching_, so the next pass reports no exit for them.
void Physics::Unregister(Collider* c) {
    if (c->pass_.inGrid) Unfile(c);
    std::erase(colliders_, c);
    std::erase_if(touching_, [c](const auto& p) { return p.first == c || p.second == c; });
}

namespace {

// The cell along one axis of the grid that holds a coordinate.
int CellOf(float v) {
    // Rounds down rather than towards zero, so -0.5 falls in cell -1 and 3.9 in cell 0. The clamp
    // keeps huge coordinates within what an int can hold.
    const float cell = std::floor(v / Physics::GRID_CELL);
    return static_cast<int>(std::clamp(cell, -1.0e6f, 1.0e6f));
}

// What a bounding sphere reaches on the grid is widened by a hair, so that rounding never puts
// two touching spheres into cells apart.
float Reach(float radius) {
    return radius * (1 + 1e-4f) + 1e-4f;
}

uint64_t CellKey(int x, int z) {
    // Going through uint32_t stops a negative z from spreading its sign bits over x: (1, -1)
    // becomes 0x00000001FFFFFFFF.
    return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(z);
}

}  // namespace

std::vector<Collider*>& Physics::Cell(int x, int z) {
    return grid_[CellKey(x, z)];
}

// Needs the centre and radius of the current pass. A centre x of 7 with radius 2 reaches from just
// under 5 to just over 9, which is cells 1 to 2. The range is stored because Unfile must find the
// same cells later.
void Physics::File(Collider* c) {
    Collider::PassState& p = c->pass_;
    const float reach = Reach(p.radius);
    p.cellX0 = CellOf(p.center.x - reach);
    p.cellX1 = CellOf(p.center.x + reach);
    p.cellZ0 = CellOf(p.center.z - reach);
    p.cellZ1 = CellOf(p.center.z + reach);
    if (p.cellX1 - p.cellX0 >= GRID_SPAN || p.cellZ1 - p.cellZ0 >= GRID_SPAN) {
        p.cellX0 = 1;  // no cells: kept with the large ones
        p.cellX1 = 0;
        large_.push_back(c);
    }
    for (int x = p.cellX0; x <= p.cellX1; ++x) {
        for (int z = p.cellZ0; z <= p.cellZ1; ++z) Cell(x, z).push_back(c);
    }
    p.inGrid = true;
    ++settled_;
    ++settledGeneration_;
}

// Works from the stored cell range, not the centre: UpdateTriggers has already overwritten the
// centre when it calls this for a collider that moved. An inverted range marks one kept in large_.
void Physics::Unfile(Collider* c) {
    Collider::PassState& p = c->pass_;
    if (p.cellX0 > p.cellX1) std::erase(large_, c);
    for (int x = p.cellX0; x <= p.cellX1; ++x) {
        for (int z = p.cellZ0; z <= p.cellZ1; ++z) std::erase(Cell(x, z), c);
    }
    p.inGrid = false;
    --settled_;
    ++settledGeneration_;
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance) const {
    std::optional<RaycastHit> best;
    for (Collider* c : colliders_) {
        if (!c->IsLive()) continue;
        if (auto t = c->Intersect(ray, maxDistance)) {
            // On equal distances the collider registered earlier wins.
            if (!best || *t < best->distance) {
                best = RaycastHit{c, *t, ray.origin + ray.direction * *t};
            }
        }
    }
    return best;
}

void Physics::UpdateTriggers() {
    // Each live collider's bounds, and which of them are triggers, settled or moving. Nothing
    // moves until the changes are reported, so each transform checks its placement once.
    triggers_.clear();
    moving_.clear();
    struct Found {
        uint64_t first, second;  // registration order, lower first
        Collider* a;
        Collider* b;
    };
    std::vector<Found> found;
    {
        // Ends with this block, before any behaviour is told of a change and may move objects.
        Transform::StillScope still;
        for (Collider* c : colliders_) {
            Collider::PassState& p = c->pass_;
            const bool wasLive = p.live;
            p.live = c->IsLive();
            // A filed collider that is switched off stays in its cells, so the remembered meetings
            // must be dropped here instead.
            if (p.live != wasLive && p.inGrid) ++settledGeneration_;
            if (!p.live) {
                p.settledKnown = false;
                continue;
            }
            Vector3 center;
            float radius = 0;
            c->WorldBounds(center, radius);
            // A box turning about its own centre keeps its centre and radius but is recomputed, so
            // reshaped is true while moved is false.
            const bool reshaped = c->bounds_.made != p.shapeSeen;
            p.shapeSeen = c->bounds_.made;
            const bool moved = !(center == p.center) || radius != p.radius;
            p.center = center;
            p.radius = radius;
            if (moved) {
                // With SETTLE_PASSES at 8, a collider that moves in one pass and then rests is
                // filed in the eighth pass after it.
                p.stillPasses = 0;
                if (p.inGrid) Unfile(c);
            } else if (p.stillPasses < SETTLE_PASSES) {
                ++p.stillPasses;
            }
            if (c->isTrigger) {
                // Triggers meet each other through triggers_; one left in the grid would be found
                // twice.
                if (p.inGrid) Unfile(c);
                if (reshaped) p.settledKnown = false;
                triggers_.push_back(c);
                continue;
            }
            p.settledKnown = false;
            // Its cells still fit, but the exact overlaps may have changed.
            if (p.inGrid && reshaped) ++settledGeneration_;
            // Filing comes before the moving_ check, so a collider is met either through the grid
            // or through moving_, not both.
            if (!p.inGrid && p.stillPasses >= SETTLE_PASSES) File(c);
            if (!p.inGrid) moving_.push_back(c);
        }
        // The few exact shapes worked out this frame (a deque: adding one keeps the others where
        // they are, so the references handed out stay valid).
        std::deque<std::pair<const Collider*, WorldShape>> shapes;
        auto shapeOf = [&](const Collider* c) -> const WorldShape& {
            for (const auto& [collider, shape] : shapes) {
                if (collider == c) return shape;
            }
            shapes.emplace_back(c, ShapeOf(*c));
            return shapes.back().second;
        };
        // The trigger t against another live collider o; t's shape goes first into the exact
        // test, as it always has.
        auto pair = [&](Collider* t, Collider* o) {
            // Lower order first, so a pair compares equal from frame to frame whichever of the two
            // is the trigger.
            const uint64_t to = t->pass_.order, oo = o->pass_.order;
            if (to < oo) {
                found.push_back({to, oo, t, o});
            } else {
                found.push_back({oo, to, o, t});
            }
        };
        // Cheapest test first: bounding spheres, then the rule that colliders on one object never
        // meet, then the exact shapes.
        auto meet = [&](Collider* t, Collider* o) {
            const Collider::PassState& tp = t->pass_;
            const Collider::PassState& op = o->pass_;
            const float r = tp.radius + op.radius;
            if ((tp.center - op.center).SqrMagnitude() > r * r) return false;
            if (&t->gameObject() == &o->gameObject()) return false;
            if (!ShapesOverlap(shapeOf(t), shapeOf(o))) return false;
            pair(t, o);
            return true;
        };
        for (size_t i = 0; i < triggers_.size(); ++i) {
            Collider* t = triggers_[i];
            Collider::PassState& tp = t->pass_;
            // An equal generation means no settled collider was filed, removed, reshaped or
            // switched since, so the old list still holds.
            if (tp.settledKnown && tp.settledAsOf == settledGeneration_) {
                for (Collider* o : tp.settledMet) pair(t, o);
            } else {
                tp.settledMet.clear();
                const uint64_t query = ++queries_;
                auto settled = [&](Collider* o) {
                    Collider::PassState& op = o->pass_;
                    // A collider filed in several cells turns up once per cell; the query number
                    // lets only the first through. Numbers start at 1, so an untouched seenIn of 0
                    // never matches.
                    if (op.seenIn == query) return;
                    op.seenIn = query;
                    if (op.live && meet(t, o)) tp.settledMet.push_back(o);
                };
                const float reach = Reach(tp.radius);
                const int x0 = CellOf(tp.center.x - reach), x1 = CellOf(tp.center.x + reach);
                const int z0 = CellOf(tp.center.z - reach), z1 = CellOf(tp.center.z + reach);
                if (x1 - x0 >= GRID_SPAN || z1 - z0 >= GRID_SPAN) {
                    // A trigger wider than the grid's cells: every settled collider.
                    for (Collider* o : colliders_) {
                        if (o->pass_.inGrid) settled(o);
                    }
                } else {
                    for (int x = x0; x <= x1; ++x) {
                        for (int z = z0; z <= z1; ++z) {
                            // Looks the cell up with find because Cell() would add an empty entry
                            // for every place a trigger visits.
                            auto cell = grid_.find(CellKey(x, z));
                            if (cell == grid_.end()) continue;
                            for (Collider* o : cell->second) settled(o);
                        }
                    }
                    for (Collider* o : large_) settled(o);
                }
                tp.settledKnown = true;
                tp.settledAsOf = settledGeneration_;
            }
            for (Collider* o : moving_) meet(t, o);
            // Each pair of triggers once, the earlier registered first.
            for (size_t j = i + 1; j < triggers_.size(); ++j) meet(t, triggers_[j]);
        }
    }
    // The pairs in registration order, as a plain walk over all pairs would find them.
    std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) {
        return x.first != y.first ? x.first < y.first : x.second < y.second;
    });
    std::vector<std::pair<Collider*, Collider*>> now;
    now.reserve(found.size());
    for (const Found& f : found) now.emplace_back(f.a, f.b);
    auto has = [](const auto& list, const std::pair<Collider*, Collider*>& p) {
        return std::find(list.begin(), list.end(), p) != list.end();
    };
    // Activity is checked before each call, since an earlier callback may have switched the object
    // off.
    auto tell = [](Collider* self, Collider* other, bool enter) {
        for (Behaviour* b : self->gameObject().GetComponents<Behaviour>()) {
            if (!b->gameObject().activeInHierarchy()) continue;
            if (enter) {
                b->OnTriggerEnter(*other);
            } else {
                b->OnTriggerExit(*other);
            }
        }
    };
    // From here touching_ holds the new pairs, even while behaviours run. If the pairs were (1,2)
    // and (1,3) and are now (1,3) and (1,4), then (1,2) gets exits, (1,4) gets enters and (1,3)
    // hears nothing. All exits go out before the first enter.
    auto before = std::exchange(touching_, now);
    for (const auto& p : before) {
        if (!has(now, p)) {
            tell(p.first, p.second, false);
            tell(p.second, p.first, false);
        }
    }
    for (const auto& p : now) {
        if (!has(before, p)) {
            tell(p.first, p.second, true);
            tell(p.second, p.first, true);
        }
    }
}

}  // namespace platform
