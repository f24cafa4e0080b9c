#include "match/token_hop.h"

#include <algorithm>
#include <cmath>

#include "platform/device.h"
#include "platform/game_object.h"

using platform::Vector3;

namespace {

float Flat(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

float EaseInOut(float p) {
    return p * p * (3 - 2 * p);
}

// A world offset as the token's own object sees it (it may be turned and shrunk in a stack).
Vector3 ToLocal(const platform::Transform& t, Vector3 world) {
    const Vector3 d = t.InverseTransformDirection(world);
    const Vector3 s = t.lossyScale();
    auto div = [](float v, float by) { return std::abs(by) > 1e-5f ? v / by : 0.0f; };
    return {div(d.x, s.x), div(d.y, s.y), div(d.z, s.z)};
}

}  // namespace

void TokenHop::Awake() {
    if (model) {
        modelRest_ = model->localPosition;
        modelScale_ = model->localScale;
    }
    if (shadow) shadowScale_ = shadow->localScale;
    lastPosition_ = transform().position();
    PlaceShadow();
}

void TokenHop::Begin(Vector3 target) {
    const Vector3 here = transform().position();
    // A hop cut short by the next one leaves its model where it was, to settle from there.
    if (hopping_) Land(FootPosition());
    from_ = here;
    to_ = target;
    progress_ = 0;
    stillFrames_ = 0;
    lastPosition_ = here;
    hopping_ = true;
}

void TokenHop::Cancel() {
    rest_.known = false;
    hopping_ = false;
    progress_ = 0;
    residual_ = {};
    squashTime_ = -1;
    lastPosition_ = transform().position();
    Pose({}, 0);
    PlaceShadow();
}

Vector3 TokenHop::FootPosition() const {
    if (!model) return transform().position() - Vector3{0, footDepth, 0};
    return transform().TransformPoint(model->localPosition);
}

float TokenHop::Height() const {
    return std::max(0.0f, FootPosition().y - groundY);
}

void TokenHop::Land(Vector3 at) {
    hopping_ = false;
    ++landings_;
    lastLanding_ = at;
    squashTime_ = 0;
    // Whatever of the arc is left settles in a few frames instead of snapping.
    residual_ = at - transform().TransformPoint(modelRest_);
}

bool TokenHop::StillAtRest() const {
    if (!rest_.known || !settled() || transform().WorldVersion() != rest_.version) return false;
    if (model &&
        !(model->localPosition == rest_.modelPosition && model->localScale == rest_.modelScale)) {
        return false;
    }
    return !shadow || (shadow->localPosition == rest_.shadowPosition &&
                       shadow->localScale == rest_.shadowScale);
}

void TokenHop::NoteRest() {
    rest_.known = settled();
    if (!rest_.known) return;
    rest_.version = transform().WorldVersion();
    if (model) {
        rest_.modelPosition = model->localPosition;
        rest_.modelScale = model->localScale;
    }
    if (shadow) {
        rest_.shadowPosition = shadow->localPosition;
        rest_.shadowScale = shadow->localScale;
    }
}

void TokenHop::LateUpdate() {
    // Most tokens stand still most of the time.
    if (StillAtRest()) return;
    const float dt = device().time.deltaTime;
    const Vector3 here = transform().position();
    Vector3 offset;
    if (hopping_) {
        // How far the rules have carried the token towards its square, never backwards.
        const float flat = Flat(from_, to_);
        const float whole = flat > 1e-3f ? flat : Vector3::Distance(from_, to_);
        const float left = flat > 1e-3f ? Flat(here, to_) : Vector3::Distance(here, to_);
        const float p = whole > 1e-4f ? 1 - left / whole : 1;
        progress_ = std::max(progress_, std::clamp(p, 0.0f, 1.0f));
        const float s = EaseInOut(progress_);
        const Vector3 along = from_ + (to_ - from_) * s;
        offset = along + Vector3{0, LIFT * 4 * s * (1 - s), 0} - here;
        // Something else may take the token the last bit of the way (a square settling it into
        // its stack): a token that has stopped has landed.
        stillFrames_ =
            dt > 0 && Vector3::Distance(here, lastPosition_) < 1e-4f ? stillFrames_ + 1 : 0;
        if (Vector3::Distance(here, to_) <= LAND_RANGE || stillFrames_ >= 3) {
            Pose(offset, 0);
            Land(FootPosition());
            offset = residual_;
        }
    } else if (residual_.x != 0 || residual_.y != 0 || residual_.z != 0) {
        residual_ = residual_ * std::exp(-25 * dt);
        if (residual_.Magnitude() < 1e-3f) residual_ = {};
        offset = residual_;
    }
    lastPosition_ = here;

    float squash = 0;
    if (squashTime_ >= 0) {
        squashTime_ += dt;
        if (squashTime_ >= SQUASH_SECONDS) {
            squashTime_ = -1;
        } else {
            squash = SQUASH * std::sin(platform::PI * squashTime_ / SQUASH_SECONDS);
        }
    }
    Pose(offset, squash);
    PlaceShadow();
    NoteRest();
}

void TokenHop::Pose(Vector3 worldOffset, float squash) {
    if (!model) return;
    model->localPosition = modelRest_ + ToLocal(transform(), worldOffset);
    const float wide = 1 + squash * 0.5f;
    model->localScale = {modelScale_.x * wide, modelScale_.y * (1 - squash), modelScale_.z * wide};
}

void TokenHop::PlaceShadow() {
    if (!shadow) return;
    const Vector3 foot = FootPosition();
    const Vector3 onBoard{foot.x, groundY + SHADOW_LIFT, foot.z};
    shadow->localPosition = transform().InverseTransformPoint(onBoard);
    const float up = std::clamp(Height() / SHADOW_FADE_HEIGHT, 0.0f, 1.0f);
    const float size = 1 - 0.45f * up;
    shadow->localScale = {shadowScale_.x * size, shadowScale_.y, shadowScale_.z * size};
    if (shadowRenderer && !shadowLevels.empty()) {
        // From a quarter of its strength (high up) to all of it (on the board).
        const float strength = 1 - 0.75f * up;
        const float k = (std::clamp(strength, 0.25f, 1.0f) - 0.25f) / 0.75f;
        const int last = static_cast<int>(shadowLevels.size()) - 1;
        const int level = static_cast<int>(std::lround(k * static_cast<float>(last)));
        if (level != shadowLevel_) {
            shadowLevel_ = level;
            shadowRenderer->material = shadowLevels[static_cast<size_t>(level)];
        }
    }
}
