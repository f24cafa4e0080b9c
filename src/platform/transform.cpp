/*
 * Keeps the tree of transforms and works out world values from local ones. World() derives
 * position, rotation and scale through the chain of parents and caches them, and the world getters
 * read that cache. The world setters convert into the parent's space and store local values. No
 * setter notifies the children: a change is found at the next read, by comparing local values and
 * parent versions.
 */
#include "platform/transform.h"

#include <algorithm>
#include <cstring>

#include "platform/game_object.h"

namespace platform {

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // A transform cannot go under itself or its own descendants.
    for (Transform* t = newParent; t; t = t->parent_) {
        if (t == this) return;
    }
    // Copied before Detach, since they depend on the old parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    Detach();
    parent_ = newParent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = parent_ ? parent_->lossyScale() : Vector3::One();
        // World scale is the product along the chain, so a world scale of 6 under a parent of 3
        // becomes a local 2. Under a parent scale of 0 the world value is stored as it is.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    owner_.RefreshActive();
}

void Transform::Detach() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index];
}

Transform* Transform::Find(std::string_view name) const {
    auto slash = name.find('/');
    std::string_view head = name.substr(0, slash);
    for (Transform* c : children_) {
        if (c->owner_.name == head) {
            if (slash == std::string_view::npos) return c;
            // A miss below this child does not end the search: a later sibling of the same name is
            // tried too.
            if (Transform* deeper = c->Find(name.substr(slash + 1))) return deeper;
        }
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    const auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Clamped after the removal, when one entry fewer is left: of three children, index 3 becomes
    // 2, the end of the list. SetAsLastSibling relies on this.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(parent_->childCount());
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &other) return true;
    }
    return false;
}

namespace {
// The StillScope open on this thread (0: none), and the last one handed out. Per thread, because
// devices may be stepped on different threads.
thread_local uint64_t stillScope = 0;
thread_local uint64_t lastStillScope = 0;
}  // namespace

Transform::StillScope::StillScope() : outer_(stillScope) {
    // Numbers are not reused on a thread: after scopes 1 and 2 close, the next is 3, so a check
    // made in a closed scope does not count in it.
    stillScope = ++lastStillScope;
}

Transform::StillScope::~StillScope() {
    stillScope = outer_;
}

const Transform::WorldCache& Transform::World() const {
    WorldCache& c = cache_;
    // Within a scope the first read checks the chain and later ones return the cache unchecked, so
    // a local value changed after that read stays unseen while the scope is current.
    if (stillScope != 0 && c.checkedIn == stillScope) return c;
    c.checkedIn = stillScope;
    const WorldCache* up = parent_ ? &parent_->World() : nullptr;
    const uint64_t upVersion = up ? up->version : 0;
    // Compared as bytes: cheaper than float compares, and a changed value always differs.
    if (c.valid && c.parent == parent_ && c.parentVersion == upVersion &&
        std::memcmp(&c.localPosition, &localPosition, sizeof(Vector3)) == 0 &&
        std::memcmp(&c.localRotation, &localRotation, sizeof(Quaternion)) == 0 &&
        std::memcmp(&c.localScale, &localScale, sizeof(Vector3)) == 0) {
        return c;
    }
    c.valid = true;
    c.localPosition = localPosition;
    c.localRotation = localRotation;
    c.localScale = localScale;
    c.parent = parent_;
    c.parentVersion = upVersion;
    if (up) {
        c.position = up->position + up->rotation * Vector3::Scale(up->scale, localPosition);
        c.rotation = up->rotation * localRotation;
        c.scale = Vector3::Scale(up->scale, localScale);
    } else {
        c.position = localPosition;
        c.rotation = localRotation;
        c.scale = localScale;
    }
    // Tells the children: one that stored parentVersion 3 finds 4 at its next check, recomputes,
    // and so raises its own version for the level below.
    ++c.version;
    return c;
}

Vector3 Transform::position() const {
    return World().position;
}

void Transform::SetPosition(Vector3 world) {
    localPosition = parent_ ? parent_->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
    return World().rotation;
}

void Transform::SetRotation(Quaternion world) {
    localRotation = parent_ ? Quaternion::Inverse(parent_->rotation()) * world : world;
}

Vector3 Transform::lossyScale() const {
    return World().scale;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    const WorldCache& w = World();
    return w.position + w.rotation * Vector3::Scale(w.scale, local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // Undoes TransformPoint in reverse: with position 10, no rotation and scale 2, a world x of 14
    // gives (14 - 10) / 2 = 2. An axis of scale 0 gives 0.
    Vector3 v = Quaternion::Inverse(rotation()) * (world - position());
    Vector3 s = lossyScale();
    auto div = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
}

Matrix4x4 Transform::localToWorldMatrix() const {
    return Matrix4x4::TRS(position(), rotation(), lossyScale());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 dir = target - position();
    // The limit is a squared length: a target closer than 1e-6 gives no usable direction, and the
    // rotation stays.
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

void Transform::Rotate(Vector3 eulerDegrees) {
    // Multiplied on the right, so the turn is about the transform's own axes.
    localRotation = localRotation * Quaternion::Euler(eulerDegrees);
}

}  // namespace platform
