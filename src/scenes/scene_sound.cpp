/*
 * Sets up cues and music as two objects: the manager holds the cue clips and a pointer to the
 * music source, which is set to loop and start by itself.
 */
#include "scenes/scene_sound.h"

#include "assets/sounds.h"
#include "services/audio_manager.h"

AudioManager* BuildSceneSound(platform::Device& d) {
    auto* sound = d.CreateObject("AudioManager")->AddComponent<AudioManager>();
    sound->soundAudioClipArray = assets::CueClips();
    platform::GameObject* music = d.CreateObject("Music");
    sound->BgSource = music->AddComponent<platform::AudioSource>();
    sound->BgSource->clip = assets::MusicLoopClip();
    sound->BgSource->loop = true;
    sound->BgSource->playOnAwake = true;
    return sound;
}
