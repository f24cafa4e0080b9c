#pragma once

#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/behaviour.h"
#include "platform/device_static.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "services/audio_name.h"

// The scene's sound: the table of effects, the stored sound and music switches and the faces
// of their buttons. Every effect goes through PlayOneShotAudio, so one switch silences them all.
class AudioManager : public platform::Behaviour {
  public:
    static constexpr const char* PLAYER_PREFS_SOUND = "Sound";
    static constexpr const char* PLAYER_PREFS_MUSIC = "Music";

    // The current manager; when none is registered, the first one in the scene.
    static AudioManager* instance();

    std::vector<platform::ClipPtr> soundAudioClipArray;
    platform::AudioSource* BgSource = nullptr;
    platform::AudioSource* tapSource = nullptr;
    platform::GameObject* soundOnFace = nullptr;
    platform::GameObject* soundOffFace = nullptr;
    platform::GameObject* musicOnFace = nullptr;
    platform::GameObject* musicOffFace = nullptr;
    platform::ClipPtr menuBg, gameplayBg, clipPickUp, touchDownClip, carHit, healthPickUp;
    float currBGVol = 1;

    bool Sound() const { return sound_; }
    bool Music() const { return music_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void PlayOneShotAudio(AudioName audioName);
    void PlayOneShotAudio(int index);
    void MuteSound();
    void UnmuteSound();
    void MuteMusic();
    void UnmuteMusic();
    // Flips a switch: what the switch buttons call.
    void SwitchSound() { Sound() ? MuteSound() : UnmuteSound(); }
    void SwitchMusic() { Music() ? MuteMusic() : UnmuteMusic(); }
    // Lowers the music by 0.2 a frame down to 0.
    void FadeOutBg();
    void PlayMouseClickSound();
    void PlayClipPickUp();
    void playHealthPickup();
    void playCarHit(float volume);
    void PlayBoostTapAudio();
    void OnMenuLoad() {}
    void OnGamePlayLoad() {}
    void PlayMuteBG() {}

  private:
    static inline platform::DeviceStatic<platform::Ref<AudioManager>> instance_;
    void Store(const char* key, int value);
    // One switch: the source's mute, the two faces, the flag and the stored value.
    void SetSwitch(bool on, bool& flag, platform::AudioSource* source, platform::GameObject* onFace,
                   platform::GameObject* offFace, const char* key);
    platform::Routine FadeRoutine();

    bool sound_ = false;
    bool music_ = false;
};
