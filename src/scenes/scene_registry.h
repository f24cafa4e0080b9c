#pragma once

#include "platform/device.h"

// Registers every scene of the game with a device, in build-index order.
void RegisterScenes(platform::Device& device);
