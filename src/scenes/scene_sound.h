#pragma once

#include "platform/device.h"

class AudioManager;

// The sound of a scene: its AudioManager with the ten cues and the looping music source.
AudioManager* BuildSceneSound(platform::Device& d);
