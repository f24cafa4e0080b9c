#pragma once

#include "platform/ref.h"
#include "platform/ui/ui_behaviour.h"

namespace platform {

class RectTransform;

// The look a selectable element asks the renderer for.
enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// The base of elements a person acts on (buttons, toggles, input fields): an interactable
// flag and the visual state that follows the pointer. A non-interactable element still takes
// the taps aimed at it, and does nothing with them.
class Selectable : public UIBehaviour {
  public:
    // How long an element shows Pressed after a tap, in real seconds.
    static constexpr float PRESSED_SECONDS = 0.1f;

    bool interactable = true;

    // Interactable, enabled and on an active object: a tap would act.
    bool IsInteractable() const { return interactable && isActiveAndEnabled() && !IsDestroying(); }
    // The state to draw.
    SelectionState state() const;
    bool isHovered() const { return hovered_; }
    RectTransform& rectTransform() const { return *rect_.Get(); }

    void OnPointerOver() override { hovered_ = true; }
    void OnPointerExit() override { hovered_ = false; }
    void OnDisable() override;

  protected:
    Selectable() = default;
    void OnAttach() override;
    // Shows Pressed for a moment (a tap just acted on the element).
    void MarkPressed();

  private:
    Ref<RectTransform> rect_;
    bool hovered_ = false;
    double pressedUntil_ = -1;
};

}  // namespace platform
