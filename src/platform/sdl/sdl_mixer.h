#pragma once

#include <cstdint>
#include <memory>
#include <string>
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
    int CachedClips() const { return static_cast<int>(chunks_.size()); }

    // A clip's samples in the mixer's format: resampled to RATE, the same on both channels,
    // interleaved signed 16-bit.
    static std::vector<int16_t> ToStereo16(const AudioClip& clip);

  private:
    SdlMixer() = default;
    struct ChunkEntry {
        std::weak_ptr<const AudioClip> clip;
        std::vector<int16_t> samples;
        Mix_Chunk* chunk = nullptr;
    };
    Mix_Chunk* ChunkFor(const ClipPtr& clip);
    // The channel the source plays on, or -1.
    int ChannelOf(const AudioSource& source) const;
    void ApplyVolume(int channel, const AudioSource& source);

    Log* log_ = nullptr;
    std::unordered_map<const AudioClip*, ChunkEntry> chunks_;
    std::vector<const AudioSource*> owners_;  // by channel
};

}  // namespace platform::sdl
