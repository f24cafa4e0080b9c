#pragma once

#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/math.h"
#include "platform/ref.h"

namespace platform {

class Canvas;
class Device;
class GameObject;
class Graphic;
class InputField;

// Hands the pointer to the UI before the 3D world sees it. The first canvas to wake installs one
// into its device.
//
// A tap goes to the topmost graphic under the point that is a raycast target (canvases by
// sortingOrder, then draw order inside a canvas: later siblings and deeper children on top).
// From that graphic's object the tap walks up, inside its canvas, to its receiver: the nearest
// object with an enabled button, toggle or input field, or when there is none, the nearest with
// a behaviour of the game's own. Every enabled behaviour on the receiver gets OnTap (a button
// clicks, a field takes the focus). So a game behaviour on a button's label never blocks the
// button; an element inside a button that must take its own taps should be a button itself.
// A tap on any raycast target counts as taken, receiver or not, so panels block taps to what
// lies beneath them, in the UI and in the world. A tap that does not go to the focused input
// field ends its edit.
//
// The pointer's receiver (found the same way, or else the graphic's own object) gets
// OnPointerOver every frame and OnPointerExit when the pointer leaves it; buttons show
// Highlighted meanwhile.
class EventSystem : public PointerHandler {
  public:
    explicit EventSystem(Device& device);

    // The device's event system, or none.
    static EventSystem* Of(Device& device);
    // Installs an event system into a device that has no UI input yet; returns the device's
    // event system (none when some other handler is installed).
    static EventSystem* Install(Device& device);

    bool HandleTap(Vector2 screenPoint) override;
    // A tap aimed at one object: acts on its button or input field directly; a raycast target
    // without one passes the tap on as a tap at a point would; anything else is not UI (false:
    // the device delivers the tap to the object). Elements of a disabled canvas take it and
    // do nothing.
    bool HandleTapOn(GameObject& target) override;
    void HandlePointer(Vector2 screenPoint, bool present) override;
    bool IsOverUI(Vector2 screenPoint) override { return Raycast(screenPoint) != nullptr; }
    // Typed text and keys go to the focused input field.
    void HandleText(const std::string& text) override;
    void HandleKey(Key key) override;

    // The topmost graphic catching the pointer at a screen point, or none.
    Graphic* Raycast(Vector2 screenPoint) const;
    // Where a tap on object goes: at or above it inside its canvas, the nearest object with an
    // enabled selectable, else the nearest with an enabled game behaviour, else none.
    GameObject* TapReceiver(GameObject& object) const;
    // The UI object under the pointer, or none.
    GameObject* hoveredObject() const { return hovered_.Get(); }

    // The field typed text goes to, or none.
    InputField* focusedField() const { return focused_.Get(); }
    // Moves the focus; the field that loses it hears onEndEdit.
    void SetFocus(InputField* field);
    // Forgets the focused field without telling it.
    void DropFocus();

    // The enabled canvases, back to front.
    std::vector<Canvas*> CanvasesInDrawOrder() const;
    // True when graphic a draws over graphic b.
    bool DrawsAbove(const Graphic& a, const Graphic& b) const;

  private:
    friend class Canvas;
    friend class Graphic;

    void AddGraphic(Graphic* g);
    void RemoveGraphic(Graphic* g);
    void AddCanvas(Canvas* c);
    void RemoveCanvas(Canvas* c);
    int CanvasRank(const Canvas* c) const;
    // Ends the focused field's edit unless the tap went to it.
    void EndEditUnless(const GameObject* receiver);

    Device& device_;
    std::vector<Graphic*> graphics_;
    std::vector<Canvas*> canvases_;  // in the order they woke
    Ref<GameObject> hovered_;
    Ref<InputField> focused_;
};

}  // namespace platform
