/*
 * Works out the drawn state from flags and the clock at each query, so Pressed runs out without a
 * timer. The order of tests in state() is the priority: disabled, then pressed, then hovered.
 * Disabling clears hover and press, so neither carries over to the next enable.
 */
#include "platform/ui/selectable.h"

#include "platform/device.h"
#include "platform/ui/rect_transform.h"

namespace platform {

void Selectable::OnAttach() {
    rect_.Reset(&RectTransform::Of(gameObject()));
}

void Selectable::OnDisable() {
    hovered_ = false;
    pressedUntil_ = -1;
}

void Selectable::MarkPressed() {
    pressedUntil_ = device().time.unscaledTime + PRESSED_SECONDS;
}

SelectionState Selectable::state() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (device().time.unscaledTime < pressedUntil_) return SelectionState::Pressed;
    if (hovered_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

}  // namespace platform
