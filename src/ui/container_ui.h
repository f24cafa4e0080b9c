#pragma once

#include "platform/behaviour.h"
#include "platform/math.h"

namespace platform {
class Button;
class RectTransform;
}  // namespace platform

// A wrap-around slider of three card positions: the two buttons move the row of cards one card
// width to either side, and from the last position back to the first.
//
// The row's local position is its anchored position: x is -708, 0 or 708 (y stays as it is).
class ContainerUI : public platform::Behaviour {
  public:
    platform::Button* leftbutton = nullptr;
    platform::Button* rightbutton = nullptr;
    // The moved row.
    platform::RectTransform* containerTransform = nullptr;
    // One card's step each way.
    const platform::Vector3 moveLeft{-708, 0, 0};
    const platform::Vector3 moveRight{708, 0, 0};

    // Binds the two buttons to LeftButtonClicked and RightButtonClicked.
    void Awake() override;
    // -708 -> 0 -> 708 -> -708, with the menu's click.
    void LeftButtonClicked();
    // 708 -> 0 -> -708 -> 708, with the menu's click.
    void RightButtonClicked();
};
