/*
 * Collects input between frames and hands it over in one batch. The frame loop takes the queue
 * with TakeEvents and passes it to BeginFrame, which rebuilds the list GetKeyDown searches. The
 * pointer bypasses the queue, so its latest position counts at once.
 */
#include "platform/input.h"

#include <algorithm>

#include "platform/game_object.h"

namespace platform {

// Exit callbacks run before hovered changes, over callbacks after it. With the same object as
// before there is no exit, and with null there is only the exit.
void MoveHover(Ref<GameObject>& hovered, GameObject* now) {
    GameObject* previous = hovered.Get();
    if (previous && previous != now) {
        for (Behaviour* b : previous->GetComponents<Behaviour>()) {
            if (b->isActiveAndEnabled()) b->OnPointerExit();
        }
    }
    hovered.Reset(now);
    if (now) {
        for (Behaviour* b : now->GetComponents<Behaviour>()) {
            if (b->isActiveAndEnabled()) b->OnPointerOver();
        }
    }
}

void Input::PushTap(Vector2 screenPoint) {
    // Key::Space is filler here: BeginFrame reads the key of Key events alone.
    queue_.push_back({Event::Kind::TapAt, screenPoint, {}, Key::Space, {}});
}

void Input::PushTapOn(GameObject& target) {
    queue_.push_back({Event::Kind::TapOn, {}, Ref<GameObject>(&target), Key::Space, {}});
}

void Input::SetPointer(Vector2 screenPoint, bool present) {
    pointer_ = screenPoint;
    pointerPresent_ = present;
}

void Input::PushKey(Key key) {
    queue_.push_back({Event::Kind::Key, {}, {}, key, {}});
}

void Input::PushText(const std::string& text) {
    queue_.push_back({Event::Kind::Text, {}, {}, Key::Space, text});
}

bool Input::GetKeyDown(Key key) const {
    return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}

std::vector<Input::Event> Input::TakeEvents() {
    // Leaves an empty queue, so events pushed while this batch is handled wait for the next call.
    return std::exchange(queue_, {});
}

void Input::BeginFrame(const std::vector<Event>& events) {
    keysDown_.clear();
    for (const auto& e : events) {
        if (e.kind == Event::Kind::Key) keysDown_.push_back(e.key);
    }
}

}  // namespace platform
