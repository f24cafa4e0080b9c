#include "ui/dynamic_camera.h"

#include <algorithm>

#include "match/game_manager.h"
#include "match/roll_dice_button.h"
#include "match/token.h"
#include "platform/device.h"

using platform::Vector3;

namespace {
// How long a camera that does not follow the action frames it after the start, in seconds.
constexpr float INITIAL_FRAMING_SECONDS = 5;
}  // namespace

void DynamicCamera::Start() {
    gm = GameManager::instance.Get();
    CollectTokens();
    if (!isDynamic) StartCoroutine(InitialFraming());
}

void DynamicCamera::CollectTokens() {
    // Emptied first because LateUpdate may collect again after Start has done so.
    tokens.clear();
    GameManager* g = gm.Get();
    if (!g) return;
    for (const auto& player : g->players) {
        if (!player) continue;
        for (Token& t : player->tokens) tokens.push_back(&t);
    }
}

void DynamicCamera::LateUpdate() {
    GameManager* g = gm.Get();
    if (!g || !g->isStarted || !isDynamic) return;
    // An online room seats its players after the scene has started: take their tokens as soon
    // as there are any.
    if (tokens.empty() && !g->players.empty()) CollectTokens();
    FrameTheAction();
}

std::optional<Vector3> DynamicCamera::Target() const {
    std::vector<Vector3> points;
    for (const Token* t : tokens) {
        if (t && t->tokenStatus == TokenStatus::FREE_TO_MOVE && t->tokenTransform) {
            points.push_back(t->tokenTransform->transform.position());
        }
    }
    const GameManager* g = gm.Get();
    const bool hasCurrent = g && g->currentPlayer;
    for (const RollDiceButton* b : buttons) {
        if (!b) continue;
        const bool current = hasCurrent && b->playerType == g->currentPlayer->playerType;
        // A control counts when it can be pressed or when it belongs to the player whose turn it
        // is.
        if (!b->isInteractive && !current) continue;
        const platform::GameObject* ref = b->refTransform ? b->refTransform : &b->gameObject();
        points.push_back(ref->transform.position());
    }
    if (points.empty()) return std::nullopt;

    float centreX = points[0].x, centreZ = points[0].z;
    if (points.size() > 1) {
        // The smallest rectangle in x and z that holds every point, grown point by point.
        float minPX = points[0].x, maxPX = points[0].x;
        float minPZ = points[0].z, maxPZ = points[0].z;
        for (const Vector3& p : points) {
            minPX = std::min(minPX, p.x);
            maxPX = std::max(maxPX, p.x);
            minPZ = std::min(minPZ, p.z);
            maxPZ = std::max(maxPZ, p.z);
        }
        // The middle of the extremes, not the average: x values 0, 0 and 10 give 5, so a cluster
        // of tokens does not pull the view off a lone one.
        centreX = minPX + (maxPX - minPX) * 0.5f;
        centreZ = minPZ + (maxPZ - minPZ) * 0.5f;
    }
    return Vector3{platform::math::Clamp(centreX + offset.x, minX, maxX), offset.y,
                   platform::math::Clamp(centreZ + offset.z, minZ, maxZ)};
}

void DynamicCamera::FrameTheAction() {
    const std::optional<Vector3> target = Target();
    if (!target) return;
    // Real time, like the board's quarter turn: the view still answers the pause panel's
    // options while the match stands still behind it.
    const float fraction = platform::math::Clamp01(smoothness * device().time.unscaledDeltaTime);
    transform().SetPosition(Vector3::Slerp(transform().position(), *target, fraction));
}

platform::Routine DynamicCamera::InitialFraming() {
    float timer = 0;
    for (;;) {
        FrameTheAction();
        timer += device().time.unscaledDeltaTime;
        if (timer > INITIAL_FRAMING_SECONDS) co_return;
        co_await platform::NextFrame{};
    }
}
