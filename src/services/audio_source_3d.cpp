/*
 * Plays a clip on an object made for it and removed after the clip's length. The three public
 * calls check the sound switch, then the clip, and differ in how they create the object and how
 * positional it is; PlayOnNewObject does the rest. The switch is read only when a clip starts, so
 * turning sound off later does not stop one already playing.
 */
#include "services/audio_source_3d.h"

#include "services/audio_manager.h"

namespace {

bool SoundOn() {
    // No manager counts as sound off.
    AudioManager* m = AudioManager::instance();
    return m && m->Sound();
}

platform::AudioSource* PlayOnNewObject(platform::GameObject* obj, platform::ClipPtr clip,
                                       float volume, float spatialBlend) {
    auto* src = obj->GetComponent<platform::AudioSource>();
    if (!src) src = obj->AddComponent<platform::AudioSource>();
    src->spatialBlend = spatialBlend;
    src->SetVolume(volume);
    src->clip = clip;
    src->Play();
    // The delay is the clip's length, so the returned source is good only until then; callers
    // should not keep the pointer longer.
    obj->device().Destroy(obj, clip->length);
    return src;
}

}  // namespace

platform::AudioSource* AudioSource3D::PlayClip2D(platform::ClipPtr clip, float volume) {
    if (!SoundOn()) return nullptr;
    if (!clip) {
        Debug::LogWarning("One-shot sound asked for without a clip");
        return nullptr;
    }
    platform::Device& d = platform::Device::Current();
    return PlayOnNewObject(d.CreateObject("OneShotAudio"), clip, volume, 0);
}

platform::AudioSource* AudioSource3D::PlayClip3DAtPoint(platform::ClipPtr clip,
                                                        platform::Vector3 position, float volume) {
    if (!SoundOn()) return nullptr;
    if (!clip) {
        Debug::LogWarning("One-shot sound asked for without a clip");
        return nullptr;
    }
    platform::GameObject* obj = platform::Device::Current().CreateObject("OneShotAudio");
    obj->transform.SetPosition(position);
    return PlayOnNewObject(obj, clip, volume, 1);
}

platform::AudioSource* AudioSource3D::PlayClip3DAtPointPrefab(platform::ClipPtr clip,
                                                              platform::Vector3 position,
                                                              float volume) {
    if (!SoundOn()) return nullptr;
    if (!clip) {
        Debug::LogWarning("One-shot sound asked for without a clip");
        return nullptr;
    }
    platform::GameObject* obj = device().Instantiate(audioPrefab, position);
    auto* src = obj->GetComponent<platform::AudioSource>();
    // The template's own blend is passed back in because PlayOnNewObject overwrites it; a template
    // without a source gets one added there, fully positional.
    return PlayOnNewObject(obj, clip, volume, src ? src->spatialBlend : 1.0f);
}
