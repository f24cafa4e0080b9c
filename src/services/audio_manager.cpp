/*
 * Keeps the sound and music switches in step with their audio sources, button faces and stored
 * preferences, and plays the cues. Start reads both preferences and applies them through the mute
 * and unmute methods, which all end in SetSwitch. The sound switch also sets
 * GlobalClass::SoundVoulme, the volume of the click and pick-up cues.
 */
#include "services/audio_manager.h"

#include <cmath>

#include "core/global_class.h"
#include "platform/device.h"
#include "services/audio_source_3d.h"

AudioManager* AudioManager::instance() {
    platform::Ref<AudioManager>& ref = instance_.Get();
    // Covers calls made before Awake has run: the scene is searched on each call until a manager
    // is found. With no current device the result is null.
    if (!ref) {
        if (platform::Device* d = platform::Device::CurrentOrNull()) {
            ref.Reset(d->FindObjectOfType<AudioManager>());
        }
    }
    return ref.Get();
}

void AudioManager::Awake() {
    instance_ = platform::Ref<AudioManager>(this);
}

void AudioManager::OnDestroy() {
    if (instance_.Get() == this) instance_ = platform::Ref<AudioManager>();
}

void AudioManager::Start() {
    // A missing preference counts as on, and any stored value other than 1 mutes. SetSwitch writes
    // the result back, so a first run stores 1.
    if (device().prefs->GetInt(PLAYER_PREFS_SOUND, 1) == 1) {
        UnmuteSound();
    } else {
        MuteSound();
    }
    if (device().prefs->GetInt(PLAYER_PREFS_MUSIC, 1) == 1) {
        UnmuteMusic();
    } else {
        MuteMusic();
    }
}

void AudioManager::Store(const char* key, int value) {
    device().prefs->SetInt(key, value);
    device().prefs->Save();
}

void AudioManager::SetSwitch(bool on, bool& flag, platform::AudioSource* source,
                             platform::GameObject* onFace, platform::GameObject* offFace,
                             const char* key) {
    // The source and both faces are optional; the flag and the preference are updated even when
    // none is set.
    if (source) source->SetMute(!on);
    if (onFace) onFace->SetActive(on);
    if (offFace) offFace->SetActive(!on);
    flag = on;
    Store(key, on ? 1 : 0);
}

// The template's effects volume follows the switch, so that the start menu's switch and the
// template's click sounds never disagree with it.
void AudioManager::UnmuteSound() {
    SetSwitch(true, sound_, tapSource, soundOnFace, soundOffFace, PLAYER_PREFS_SOUND);
    GlobalClass::SoundVoulme = 1;
}

void AudioManager::MuteSound() {
    SetSwitch(false, sound_, tapSource, soundOnFace, soundOffFace, PLAYER_PREFS_SOUND);
    GlobalClass::SoundVoulme = 0;
}

void AudioManager::UnmuteMusic() {
    SetSwitch(true, music_, BgSource, musicOnFace, musicOffFace, PLAYER_PREFS_MUSIC);
}

void AudioManager::MuteMusic() {
    SetSwitch(false, music_, BgSource, musicOnFace, musicOffFace, PLAYER_PREFS_MUSIC);
}

void AudioManager::PlayOneShotAudio(AudioName audioName) {
    PlayOneShotAudio(static_cast<int>(audioName));
}

void AudioManager::PlayOneShotAudio(int index) {
    if (index < 0 || index >= static_cast<int>(soundAudioClipArray.size())) {
        Debug::LogWarning("PlayOneShotAudio: no sound cue " + std::to_string(index));
        return;
    }
    AudioSource3D::PlayClip2D(soundAudioClipArray[index], 1.0f);
}

void AudioManager::FadeOutBg() {
    if (BgSource) StartCoroutine(FadeRoutine());
}

platform::Routine AudioManager::FadeRoutine() {
    // Steps once per frame, so the length depends on the frame rate: from 1.0 the volume goes 0.8,
    // 0.6, 0.4, 0.2, then straight to 0. BgSource is tested again after each wait because it may
    // have gone meanwhile.
    while (BgSource && std::fabs(BgSource->volume()) > 0.3f) {
        BgSource->SetVolume(BgSource->volume() - 0.2f);
        co_await platform::NextFrame{};
    }
    if (BgSource) BgSource->SetVolume(0);
}

void AudioManager::PlayMouseClickSound() {
    AudioSource3D::PlayClip2D(touchDownClip, static_cast<float>(GlobalClass::SoundVoulme.Get()));
}

void AudioManager::PlayClipPickUp() {
    AudioSource3D::PlayClip2D(clipPickUp, static_cast<float>(GlobalClass::SoundVoulme.Get()));
}

void AudioManager::playHealthPickup() {
    AudioSource3D::PlayClip2D(healthPickUp, static_cast<float>(GlobalClass::SoundVoulme.Get()));
}

void AudioManager::playCarHit(float volume) {
    AudioSource3D::PlayClip2D(carHit, volume);
}

void AudioManager::PlayBoostTapAudio() {
    // Plays through tapSource, so the sound switch silences it by muting the source, not through
    // SoundVoulme.
    if (tapSource) tapSource->Play();
}
