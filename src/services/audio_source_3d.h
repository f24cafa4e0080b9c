#pragma once

#include "platform/audio.h"
#include "platform/behaviour.h"
#include "platform/device.h"

// One-shot playback on throw-away sources, flat or placed in the scene.
class AudioSource3D : public platform::Behaviour {
  public:
    // A template carrying an audio source, for PlayClip3DAtPointPrefab.
    platform::Prefab audioPrefab;

    // Plays a clip once, not positional, on a new "OneShotAudio" object that is destroyed when
    // the clip ends. Nothing plays (and none is returned) while sound is off.
    static platform::AudioSource* PlayClip2D(platform::ClipPtr clip, float volume);
    // The same, fully positional at a point.
    static platform::AudioSource* PlayClip3DAtPoint(platform::ClipPtr clip,
                                                    platform::Vector3 position, float volume);
    // The same on a copy of audioPrefab at the point.
    platform::AudioSource* PlayClip3DAtPointPrefab(platform::ClipPtr clip,
                                                   platform::Vector3 position, float volume);
};
