#include "services/audio_manager.h"

#include <cmath>

#include "platform/device.h"
#include "services/audio_source_3d.h"
#include "template/global_class.h"

AudioManager* AudioManager::instance() {
    platform::Ref<AudioManager>& ref = instance_.Get();
    if (!ref) {
        if (platform::Device* d = platform::Device::CurrentOrNull()) {
            ref.Reset(d->FindObjectOfType<AudioManager>());
        }
    }
    return ref.Get();
}

void AudioManager::Awake() { instance_ = platform::Ref<AudioManager>(this); }

void AudioManager::OnDestroy() {
    if (instance_.Get() == this) instance_ = platform::Ref<AudioManager>();
}

void AudioManager::Start() {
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

void AudioManager::UnmuteSound() {
    if (tapSource) tapSource->SetMute(false);
    if (soundOnFace) soundOnFace->SetActive(true);
    if (soundOffFace) soundOffFace->SetActive(false);
    sound_ = true;
    Store(PLAYER_PREFS_SOUND, 1);
}

void AudioManager::MuteSound() {
    if (tapSource) tapSource->SetMute(true);
    if (soundOffFace) soundOffFace->SetActive(true);
    if (soundOnFace) soundOnFace->SetActive(false);
    sound_ = false;
    Store(PLAYER_PREFS_SOUND, 0);
}

void AudioManager::UnmuteMusic() {
    if (BgSource) BgSource->SetMute(false);
    if (musicOnFace) musicOnFace->SetActive(true);
    if (musicOffFace) musicOffFace->SetActive(false);
    music_ = true;
    Store(PLAYER_PREFS_MUSIC, 1);
}

void AudioManager::MuteMusic() {
    if (BgSource) BgSource->SetMute(true);
    if (musicOffFace) musicOffFace->SetActive(true);
    if (musicOnFace) musicOnFace->SetActive(false);
    music_ = false;
    Store(PLAYER_PREFS_MUSIC, 0);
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

void AudioManager::playCarHit(float volume) { AudioSource3D::PlayClip2D(carHit, volume); }

void AudioManager::PlayBoostTapAudio() {
    if (tapSource) tapSource->Play();
}
