#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/behaviour.h"

namespace platform {

// A sound: mono samples at a sample rate, or only a length for clips that are not synthesised.
struct AudioClip {
    std::string name;
    float length = 0;  // seconds
    int sampleRate = 44100;
    std::vector<float> samples;  // -1..1; may be empty

    static std::shared_ptr<AudioClip> Silent(std::string name, float seconds);
};
using ClipPtr = std::shared_ptr<const AudioClip>;

class AudioSource;

// What actually makes sound. The null backend only records.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void Play(const AudioSource& source) = 0;
    virtual void Stop(const AudioSource& source) = 0;
    // Volume, mute or loop changed while playing.
    virtual void Changed(const AudioSource& /*source*/) {}
};

struct PlayedSound {
    std::string clip;
    float volume;
    float spatialBlend;
    bool loop;
    bool muted;
    double time;  // unscaled device time
};

// Records every clip started, for tests and headless runs.
class NullAudioBackend : public AudioBackend {
  public:
    void Play(const AudioSource& source) override;
    void Stop(const AudioSource&) override {}
    const std::vector<PlayedSound>& played() const { return played_; }
    int CountPlayed(const std::string& clip) const;
    void Clear() { played_.clear(); }

  private:
    std::vector<PlayedSound> played_;
};

// Plays a clip from an object.
class AudioSource : public Behaviour {
  public:
    ClipPtr clip;
    bool loop = false;
    bool playOnAwake = false;
    float spatialBlend = 0;  // 0 = flat, 1 = fully positional

    float volume() const { return volume_; }
    void SetVolume(float v);
    bool mute() const { return mute_; }
    void SetMute(bool m);
    void Play();
    void Stop();
    // True from Play until the clip has run its length (always while looping).
    bool isPlaying() const;

    void Awake() override;
    // A source stops when its object is deactivated or it is disabled.
    void OnDisable() override { Stop(); }
    void OnDestroy() override;

  private:
    float volume_ = 1;
    bool mute_ = false;
    bool playing_ = false;
    double startedAt_ = 0;
};

}  // namespace platform
