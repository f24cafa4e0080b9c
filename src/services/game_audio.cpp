/*
 * Plays each match clip as a flat one-shot through AudioSource3D, reading the volume from
 * GlobalClass at every call, so a changed volume applies from the next clip on.
 */
#include "services/game_audio.h"

#include "core/global_class.h"
#include "services/audio_source_3d.h"

void GameAudio::Awake() {
    if (!instance.Get()) instance = platform::Ref<GameAudio>(this);
}

void GameAudio::DiceRollPlay() {
    AudioSource3D::PlayClip2D(DiceRollClip, static_cast<float>(GlobalClass::SoundVoulme.Get()));
}

void GameAudio::PlayerMovePlay() {
    AudioSource3D::PlayClip2D(palyerMoveClip, static_cast<float>(GlobalClass::SoundVoulme.Get()));
}

void GameAudio::gameBgPlay() {
    AudioSource3D::PlayClip2D(gameBg, static_cast<float>(GlobalClass::SoundVoulme.Get()));
}
