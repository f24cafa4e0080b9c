/*
 * Turns a tap into a pressed mark, then the onClick calls.
 */
#include "platform/ui/button.h"

namespace platform {

void Button::OnTap() {
    if (!IsInteractable()) return;
    MarkPressed();
    onClick.Invoke();
}

}  // namespace platform
