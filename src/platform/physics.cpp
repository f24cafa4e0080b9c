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
    o.half[0] = std::fabs(b.size.x * s.x) * 0.5f;
    o.half[1] = std::fabs(b.size.y * s.y) * 0.5f;
    o.half[2] = std::fabs(b.size.z * s.z) * 0.5f;
    return o;
}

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
    Vector3 axes[15];
    int n = 0;
    for (int i = 0; i < 3; ++i) axes[n++] = a.axis[i];
    for (int i = 0; i < 3; ++i) axes[n++] = b.axis[i];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) axes[n++] = Vector3::Cross(a.axis[i], b.axis[j]);
    }
    Vector3 d = b.center - a.center;
    for (const Vector3& axis : axes) {
        if (axis.SqrMagnitude() < 1e-10f) continue;  // parallel edges
        float ra = 0, rb = 0;
        for (int i = 0; i < 3; ++i) {
            ra += a.half[i] * std::fabs(Vector3::Dot(a.axis[i], axis));
            rb += b.half[i] * std::fabs(Vector3::Dot(b.axis[i], axis));
        }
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
            return std::nullopt;
        }
    }
    return tMin;
}

float SphereCollider::WorldRadius() const {
    Vector3 s = transform().lossyScale();
    return radius * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

std::optional<float> SphereCollider::Intersect(const Ray& ray, float maxDistance) const {
    Vector3 c = WorldCenter();
    float r = WorldRadius();
    Vector3 m = ray.origin - c;
    float b = Vector3::Dot(m, ray.direction);
    float cc = m.SqrMagnitude() - r * r;
    if (cc <= 0) return 0.0f;  // the ray starts inside
    if (b > 0) return std::nullopt;
    float disc = b * b - cc;
    if (disc < 0) return std::nullopt;
    float t = -b - std::sqrt(disc);
    if (t > maxDistance) return std::nullopt;
    return std::max(t, 0.0f);
}

void Physics::Register(Collider* c) {
    colliders_.push_back(c);
}

void Physics::Unregister(Collider* c) {
    std::erase(colliders_, c);
    std::erase_if(touching_, [c](const auto& p) { return p.first == c || p.second == c; });
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance) const {
    std::optional<RaycastHit> best;
    for (Collider* c : colliders_) {
        if (!c->IsLive()) continue;
        if (auto t = c->Intersect(ray, maxDistance)) {
            if (!best || *t < best->distance) {
                best = RaycastHit{c, *t, ray.origin + ray.direction * *t};
            }
        }
    }
    return best;
}

void Physics::UpdateTriggers() {
    // Pairs in registration order, each pair once; at least one side is a trigger. Each live
    // collider's bounding sphere is worked out once; the exact shape only for pairs whose
    // spheres meet.
    std::vector<LiveCollider>& live = live_;
    live.clear();
    triggers_.clear();
    for (Collider* c : colliders_) {
        if (!c->IsLive()) continue;
        if (c->isTrigger) triggers_.push_back(live.size());
        LiveCollider& l = live.emplace_back();
        l.c = c;
        c->WorldBounds(l.center, l.radius);
    }
    // The few exact shapes worked out this frame (a deque: adding one keeps the others where
    // they are, so the references handed out stay valid).
    std::deque<std::pair<size_t, WorldShape>> shapes;
    auto shapeOf = [&](size_t i) -> const WorldShape& {
        for (const auto& [index, shape] : shapes) {
            if (index == i) return shape;
        }
        shapes.emplace_back(i, ShapeOf(*live[i].c));
        return shapes.back().second;
    };
    // Sweep along x: a trigger only meets colliders whose spheres reach into its x range.
    // Last frame's order is nearly right: an insertion sort mends it in about one pass.
    std::vector<size_t>& byX = byX_;
    float widest = 0;
    if (byX.size() != live.size()) {
        byX.resize(live.size());
        for (size_t i = 0; i < live.size(); ++i) byX[i] = i;
    }
    for (const LiveCollider& l : live) widest = std::max(widest, l.radius);
    for (size_t i = 1; i < byX.size(); ++i) {
        const size_t v = byX[i];
        const float x = live[v].center.x;
        size_t k = i;
        while (k > 0 && live[byX[k - 1]].center.x > x) {
            byX[k] = byX[k - 1];
            --k;
        }
        byX[k] = v;
    }
    std::vector<std::pair<size_t, size_t>> found;  // live indexes, lower first
    for (size_t t : triggers_) {
        const LiveCollider& tl = live[t];
        const float reach = tl.radius + widest;
        auto first = std::lower_bound(byX.begin(), byX.end(), tl.center.x - reach,
                                      [&live](size_t i, float x) { return live[i].center.x < x; });
        for (auto it = first; it != byX.end() && live[*it].center.x <= tl.center.x + reach; ++it) {
            const size_t j = *it;
            const LiveCollider& jl = live[j];
            if (j == t || (jl.c->isTrigger && j < t)) continue;  // a trigger pair counts once
            const float r = tl.radius + jl.radius;
            if ((tl.center - jl.center).SqrMagnitude() > r * r) continue;
            if (&tl.c->gameObject() == &jl.c->gameObject()) continue;
            if (ShapesOverlap(shapeOf(t), shapeOf(j)))
                found.emplace_back(std::min(t, j), std::max(t, j));
        }
    }
    // Keep the pairs in registration order, as a plain walk over all pairs would find them.
    std::sort(found.begin(), found.end());
    std::vector<std::pair<Collider*, Collider*>> now;
    now.reserve(found.size());
    for (auto [i, j] : found) now.emplace_back(live[i].c, live[j].c);
    auto has = [](const auto& list, const std::pair<Collider*, Collider*>& p) {
        return std::find(list.begin(), list.end(), p) != list.end();
    };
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
