/*
 * Changes the value through SetIsOnWithoutNotify, so the mark is up to date before listeners run.
 * SetIsOn ignores the value already held, so a listener that sets the same value again does not
 * set off another round.
 */
#include "platform/ui/toggle.h"

#include "platform/ui/graphic.h"

namespace platform {

void Toggle::SetIsOn(bool value) {
    if (value == isOn_) return;
    SetIsOnWithoutNotify(value);
    onValueChanged.Invoke(value);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn_ = value;
    ShowMark();
}

void Toggle::OnTap() {
    if (!IsInteractable()) return;
    MarkPressed();
    SetIsOn(!isOn_);
}

void Toggle::ShowMark() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

}  // namespace platform
