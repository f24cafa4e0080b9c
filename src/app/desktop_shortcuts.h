#pragma once

#include "platform/device.h"
#include "platform/input.h"

// The keys a desktop player expects, turned into the taps a person would make: space or enter
// rolls (the on-screen roll button, or the local seat's die control when the button is not
// shown), 1 to 4 pick the token of that number of the local seat (in pass-and-play, of whoever's
// turn it is), Esc taps the pause button when the scene has one. Nothing happens while an input
// field has the keyboard or a full-screen advert is on the screen; behind the open pause panel
// only Esc works. True when the key led to a tap.
bool HandleDesktopShortcut(platform::Device& device, platform::Key key);
