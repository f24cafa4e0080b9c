#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/audio.h"
#include "platform/log.h"

// SDL_mixer's sound, known here only by name.
struct Mix_Chunk;

namespace platform::sdl {

// Plays audio sources through SDL_mixer: each clip becomes a chunk once (kept while the clip
// lives), each playing source holds a mixer channel with its volume and mute, looping sources
// (the music) loop on theirs. Clips without samples make no sound.
class SdlMixer : public AudioBackend {
  public:
    // The mixer's format: 16-bit stereo at this rate.
    static constexpr int RATE = 44100;

    // Starts SDL's audio and opens the sound device, or returns none with the reason in error.
    static std::unique_ptr<SdlMixer> Open(Log* log, std::string& error);
    // Returns at once and opens the sound device on a worker thread (finding out that there is
    // none can take a tenth of a second). Until it is open, sounds are dropped, except looping
    // ones (the music), which start when it opens; if it cannot be opened, failed is called
    // with the reason, on the worker thread, and every sound is dropped.
    static std::unique_ptr<SdlMixer> Start(Log* log,
                                           std::function<void(const std::string&)> failed);
    ~SdlMixer() override;
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    // Starts the source's clip on a free channel (from the start if it was playing).
    void Play(const AudioSource& source) override;
    // Silences the source's channel.
    void Stop(const AudioSource& source) override;
    // Takes the source's new volume or mute.
    void Changed(const AudioSource& source) override;

    // True while the source's sound is on a channel.
    bool IsPlaying(const AudioSource& source) const;
    // How many clips are held as chunks.
    int CachedClips() const;
    // Waits until the sound device is open or known to be missing; true when it is open.
    bool WaitUntilOpen();

    // A clip's samples in the mixer's format: resampled to RATE, the same on both channels,
    // interleaved signed 16-bit.
    static std::vector<int16_t> ToStereo16(const AudioClip& clip);

  private:
    SdlMixer() = default;
    enum class State { Opening, Open, Failed };
    // A looping sound asked for before the device was open, with what it needs to start.
    struct PendingLoop {
        const AudioSource* source;
        ClipPtr clip;
        float volume;
        bool mute;
    };
    // Starts SDL's audio and opens the device; the reason in error when it cannot.
    bool OpenDevice(std::string& error);
    void PlayOn(const AudioSource* source, const ClipPtr& clip, bool loop, float volume, bool mute);
    struct ChunkEntry {
        std::weak_ptr<const AudioClip> clip;
        std::vector<int16_t> samples;
        Mix_Chunk* chunk = nullptr;
    };
    Mix_Chunk* ChunkFor(const ClipPtr& clip);
    // The channel the source plays on, or -1.
    int ChannelOf(const AudioSource& source) const;
    static void ApplyVolume(int channel, float volume, bool mute);

    Log* log_ = nullptr;  // only from the main thread
    // Guards everything below while the worker opens the device.
    mutable std::mutex mutex_;
    std::thread opener_;
    State state_ = State::Opening;
    std::vector<PendingLoop> pending_;
    bool onWorker_ = false;  // the worker is starting the pending loops (and must not log)
    std::unordered_map<const AudioClip*, ChunkEntry> chunks_;
    std::vector<const AudioSource*> owners_;  // by channel
};

}  // namespace platform::sdl
