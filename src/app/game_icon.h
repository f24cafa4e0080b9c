#pragma once

#include "platform/render.h"

// The game's icon, 256 x 256: the cross of the board with its four yards and a token on its way
// home. The window shows it, and the install carries it as a PNG.
platform::Texture DrawGameIcon();
