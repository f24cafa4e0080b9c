#pragma once

#include "platform/behaviour.h"

// Fits an interface panel into the screen's safe area, once, when its object is created: the
// anchors of its rectangle become the safe area's share of the screen. A panel stretched
// between its anchors with no offsets then covers exactly the safe area. Later changes of the
// screen are not followed.
class SafeArea : public platform::Behaviour {
  public:
    // Sets the anchors from the safe area (in pixels from the top-left, as every screen
    // position in the engine).
    void Awake() override;
};
