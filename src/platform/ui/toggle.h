#pragma once

#include "platform/ref.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace platform {

class Graphic;

// An on/off switch: a tap flips it when interactable; the check mark graphic is enabled while on.
class Toggle : public Selectable {
  public:
    Ref<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Sets the value; the listeners hear of a change.
    void SetIsOn(bool value);
    // Sets the value without telling the listeners.
    void SetIsOnWithoutNotify(bool value);

    void OnEnable() override { ShowMark(); }
    // Flips the value, when interactable.
    void OnTap() override;

  private:
    void ShowMark();
    bool isOn_ = false;
};

}  // namespace platform
