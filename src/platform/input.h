#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"

namespace platform {

class GameObject;

// Keys the game reacts to.
enum class Key {
    Space,
    Enter,
    Escape,
    Backspace,
    Num1,
    Num2,
    Num3,
    Num4,
    F11,
    Left,
    Right,
    Up,
    Down,
    Plus,
    Minus,
    N
};

// Where pointer input goes before the 3D scene sees it: the UI's event system.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    // A tap at a screen point; true when the UI took it.
    virtual bool HandleTap(Vector2 screenPoint) = 0;
    // A tap aimed at one object; true when the UI took it.
    virtual bool HandleTapOn(GameObject& target) = 0;
    // The pointer's position this frame (present false when it left the window).
    virtual void HandlePointer(Vector2 screenPoint, bool present) = 0;
    // True when a UI element that catches the pointer lies under the point.
    virtual bool IsOverUI(Vector2 screenPoint) = 0;
    // Text typed this frame and keys pressed, for the focused input field.
    virtual void HandleText(const std::string& /*text*/) {}
    virtual void HandleKey(Key /*key*/) {}
};

// Moves the pointer from the object in hovered to now: pointer-exit to the one it left,
// pointer-over (every frame) to the one it is on.
void MoveHover(Ref<GameObject>& hovered, GameObject* now);

// The input of one device: events queued by the window backend or a test, handed out in the
// input phase of the next frame. Screen points are pixels from the top-left corner, y down.
class Input {
  public:
    // A tap (click or touch) at a screen point.
    void PushTap(Vector2 screenPoint);
    // A tap on one object, as if at its place on the screen.
    void PushTapOn(GameObject& target);
    // Moves the pointer; present false when it leaves the window.
    void SetPointer(Vector2 screenPoint, bool present = true);
    void PushKey(Key key);
    void PushText(const std::string& text);

    // True in the frame in which the key was pressed.
    bool GetKeyDown(Key key) const;
    Vector2 pointerPosition() const { return pointer_; }
    bool pointerPresent() const { return pointerPresent_; }

    struct Event {
        enum class Kind { TapAt, TapOn, Key, Text } kind;
        Vector2 point;
        Ref<GameObject> target;
        Key key = Key::Space;
        std::string text;
    };
    // The events of the coming frame, taken by the frame loop.
    std::vector<Event> TakeEvents();
    void BeginFrame(const std::vector<Event>& events);

  private:
    std::vector<Event> queue_;
    std::vector<Key> keysDown_;
    Vector2 pointer_;
    bool pointerPresent_ = false;
};

}  // namespace platform
