#pragma once

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace platform {

// A button: a tap on it (or on a graphic under it that is not itself a receiver of taps) calls
// the onClick listeners, when the button is interactable, enabled and its object is active.
class Button : public Selectable {
  public:
    UiEvent<> onClick;

    // Clicks, when interactable.
    void OnTap() override;
};

}  // namespace platform
