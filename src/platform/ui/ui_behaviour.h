#pragma once

#include "platform/behaviour.h"

namespace platform {

// The base of the UI's own behaviours (graphics, canvases, buttons, fields, scroll views). The
// event system uses it to tell them apart from the game's behaviours, which may take taps on UI
// objects that have no button.
class UIBehaviour : public Behaviour {};

}  // namespace platform
