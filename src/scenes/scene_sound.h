#pragma once

#include <string>

#include "platform/device.h"
#include "platform/math.h"
#include "platform/render.h"

class AudioManager;

namespace platform {
class Button;
}

// The sound of a scene: its AudioManager with the ten cues, the looping music source and the
// source of the tap sound.
AudioManager* BuildSceneSound(platform::Device& d);

// The two switches of the sound manager.
enum class SoundSwitch { Sound, Music };

// The face of a switch: a round raised button with a speaker (sound) or a note (music), struck
// through and in slate while off. Drawn once per process.
platform::SpritePtr SoundSwitchFace(SoundSwitch which, bool on);

// A round switch button of size x size units with its two faces; a tap flips the manager's
// switch and plays the menu cue, as the menu's buttons do (so switching the sound on is heard at
// once). The faces become the manager's faces of that switch, so the button always shows the
// switch's state. With a caption, the caption stands under the button.
platform::Button* MakeSoundSwitch(platform::Device& d, platform::Transform* parent,
                                  AudioManager* sound, SoundSwitch which, const std::string& name,
                                  platform::Vector2 anchor, float size, platform::Vector2 at,
                                  const std::string& caption = "");
