#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace platform {

class GameObject;

// A look shared by everything under an object: how opaque it is and how far it is drawn from
// where it is laid out (canvas units, y down). Only the drawing follows it: taps still find each
// element where its layout puts it, so a panel that slides in takes its taps from the first frame.
// Groups nest: their alphas multiply and their offsets add up.
class UiGroup : public Component {
  public:
    float alpha = 1;
    Vector2 offset;
};

// What the groups on the object and above it (up to its canvas) make of its look.
struct UiGroupLook {
    float alpha = 1;
    Vector2 offset;  // canvas units
};
UiGroupLook GroupLookOf(const GameObject& object);

}  // namespace platform
