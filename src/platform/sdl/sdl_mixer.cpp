/*
 * Turns clips into raw 16-bit chunks and plays them on mixer channels, with owners_ recording
 * which source last started each channel. Play leads through PlayOn to ChunkFor, which converts a
 * clip on first use and caches it by address. When Start opens the device on a worker, looping
 * sounds wait in pending_ until it is ready. The mutex guards this shared state, and the private
 * helpers expect their caller to hold it.
 */
#include "platform/sdl/sdl_mixer.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>
#include <SDL_mixer.h>

namespace platform::sdl {

namespace {
constexpr int FIRST_CHANNELS = 16;
}  // namespace

bool SdlMixer::OpenDevice(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // The device may differ; SDL converts from our format to its own.
    if (Mix_OpenAudioDevice(RATE, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        error = Mix_GetError();
        // Undone here because the destructor closes audio only in the Open state.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // One owner slot for each channel the mixer really allocated.
    owners_.assign(Mix_AllocateChannels(FIRST_CHANNELS), nullptr);
    return true;
}

std::unique_ptr<SdlMixer> SdlMixer::Open(Log* log, std::string& error) {
    std::unique_ptr<SdlMixer> m(new SdlMixer());
    m->log_ = log;
    if (!m->OpenDevice(error)) {
        m->state_ = State::Failed;
        return nullptr;
    }
    m->state_ = State::Open;
    return m;
}

std::unique_ptr<SdlMixer> SdlMixer::Start(Log* log,
                                          std::function<void(const std::string&)> failed) {
    std::unique_ptr<SdlMixer> m(new SdlMixer());
    m->log_ = log;
    m->opener_ = std::thread([mixer = m.get(), failed = std::move(failed)] {
        std::string error;
        // The slow opening runs without the lock, so calls from other threads don't block; they
        // see Opening and leave owners_ alone.
        const bool open = mixer->OpenDevice(error);
        {
            std::lock_guard lock(mixer->mutex_);
            // The state changes and the waiting loops start under one lock, so no Play or Stop can
            // fall between them.
            mixer->state_ = open ? State::Open : State::Failed;
            if (open) {
                mixer->onWorker_ = true;
                for (const PendingLoop& p : mixer->pending_) {
                    mixer->PlayOn(p.source, p.clip, true, p.volume, p.mute);
                }
                mixer->onWorker_ = false;
            }
            mixer->pending_.clear();
        }
        // Called after the lock is released, so the callback may query the mixer without
        // deadlocking.
        if (!open && failed) failed(error);
        // SDL keeps per-thread state (its error text) for a thread it did not start; it goes here.
        SDL_TLSCleanup();
    });
    return m;
}

SdlMixer::~SdlMixer() {
    // The worker uses this object through a raw pointer, so it must end before anything is torn
    // down.
    if (opener_.joinable()) opener_.join();
    if (state_ != State::Open) return;
    Mix_HaltChannel(-1);
    for (auto& [clip, e] : chunks_) Mix_FreeChunk(e.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixer::WaitUntilOpen() {
    if (opener_.joinable()) opener_.join();
    std::lock_guard lock(mutex_);
    return state_ == State::Open;
}

int SdlMixer::CachedClips() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(chunks_.size());
}

std::vector<int16_t> SdlMixer::ToStereo16(const AudioClip& clip) {
    std::vector<int16_t> out;
    if (clip.samples.empty() || clip.sampleRate <= 0) return out;
    const double step = static_cast<double>(clip.sampleRate) / RATE;
    // A clip of 3 samples at 22050 has a step of 0.5 and gives 6 frames, or 12 values. Frame 1
    // lies at 0.5, halfway between samples 0 and 1.
    const size_t frames = static_cast<size_t>(std::ceil(clip.samples.size() / step));
    out.reserve(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const double at = i * step;
        const size_t k = static_cast<size_t>(at);
        const float a = clip.samples[std::min(k, clip.samples.size() - 1)];
        // Past the last sample there is no neighbour, so the last one is held.
        const float b = clip.samples[std::min(k + 1, clip.samples.size() - 1)];
        float v = a + (b - a) * static_cast<float>(at - k);
        // Clamping lets NaN through, and rounding NaN to an integer has no defined result.
        if (!std::isfinite(v)) v = 0;
        const auto s = static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
        out.push_back(s);
        out.push_back(s);
    }
    return out;
}

Mix_Chunk* SdlMixer::ChunkFor(const ClipPtr& clip) {
    ChunkEntry& e = chunks_[clip.get()];
    // The key is a bare address, which a new clip can reuse after the old one dies. The weak
    // pointer then no longer locks to this clip, which exposes the stale entry.
    if (e.chunk && e.clip.lock() != clip) {
        // The address belongs to a new clip now; nothing can still play the old one's chunk.
        for (int ch = 0; ch < static_cast<int>(owners_.size()); ++ch) {
            if (Mix_GetChunk(ch) == e.chunk) Mix_HaltChannel(ch);
        }
        Mix_FreeChunk(e.chunk);
        e.chunk = nullptr;
    }
    if (!e.chunk) {
        e.clip = clip;
        e.samples = ToStereo16(*clip);
        if (e.samples.empty()) {
            // Erasing leaves no entry without a chunk behind; e must not be used afterwards.
            chunks_.erase(clip.get());
            return nullptr;
        }
        // The chunk points into e.samples without copying, so that vector must stay unchanged
        // until the chunk is freed.
        e.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(e.samples.data()),
                                    static_cast<Uint32>(e.samples.size() * sizeof(int16_t)));
        if (!e.chunk) {
            if (log_ && !onWorker_)
                log_->Warning("Sound: cannot load " + clip->name + ": " + Mix_GetError());
            chunks_.erase(clip.get());
            return nullptr;
        }
    }
    return e.chunk;
}

int SdlMixer::ChannelOf(const AudioSource& source) const {
    for (int ch = 0; ch < static_cast<int>(owners_.size()); ++ch) {
        // A sound that ends by itself leaves its owner entry behind, so the channel must also be
        // playing.
        if (owners_[ch] == &source && Mix_Playing(ch)) return ch;
    }
    return -1;
}

void SdlMixer::ApplyVolume(int channel, float volume, bool mute) {
    const float v = mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    Mix_Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

void SdlMixer::PlayOn(const AudioSource* source, const ClipPtr& clip, bool loop, float volume,
                      bool mute) {
    Mix_Chunk* chunk = ChunkFor(clip);
    if (!chunk) return;
    const int loops = loop ? -1 : 0;
    int ch = Mix_PlayChannel(-1, chunk, loops);
    if (ch < 0) {
        // Every channel is busy: make more.
        const int more = static_cast<int>(owners_.size()) * 2;
        // With 16 channels all busy this asks for 32; existing owners keep their slots.
        owners_.resize(Mix_AllocateChannels(more), nullptr);
        ch = Mix_PlayChannel(-1, chunk, loops);
    }
    if (ch < 0) return;
    if (ch >= static_cast<int>(owners_.size())) owners_.resize(ch + 1, nullptr);
    owners_[ch] = source;
    // A channel keeps the volume of its previous sound, so it is set on each start. Volume 0.5
    // becomes 64 of 128.
    ApplyVolume(ch, volume, mute);
}

void SdlMixer::Play(const AudioSource& source) {
    std::lock_guard lock(mutex_);
    if (state_ == State::Opening) {
        // Replaces an earlier request, so a source waits at most once; a one-shot sound is dropped
        // rather than played late.
        std::erase_if(pending_, [&](const PendingLoop& p) { return p.source == &source; });
        if (source.loop && source.clip) {
            pending_.push_back({&source, source.clip, source.volume(), source.mute()});
        }
        return;
    }
    if (state_ != State::Open) return;
    if (int ch = ChannelOf(source); ch >= 0) {
        Mix_HaltChannel(ch);  // playing again starts from the beginning
        owners_[ch] = nullptr;
    }
    if (!source.clip) return;
    PlayOn(&source, source.clip, source.loop, source.volume(), source.mute());
}

void SdlMixer::Stop(const AudioSource& source) {
    std::lock_guard lock(mutex_);
    // Without this the worker would still start a loop that was stopped before the device opened.
    std::erase_if(pending_, [&](const PendingLoop& p) { return p.source == &source; });
    if (state_ != State::Open) return;
    for (int ch = 0; ch < static_cast<int>(owners_.size()); ++ch) {
        if (owners_[ch] != &source) continue;
        Mix_HaltChannel(ch);
        owners_[ch] = nullptr;
    }
}

void SdlMixer::Changed(const AudioSource& source) {
    std::lock_guard lock(mutex_);
    // A waiting loop carries copies of volume and mute, which must follow the source until it
    // starts.
    for (PendingLoop& p : pending_) {
        if (p.source != &source) continue;
        p.volume = source.volume();
        p.mute = source.mute();
    }
    if (state_ != State::Open) return;
    if (int ch = ChannelOf(source); ch >= 0) ApplyVolume(ch, source.volume(), source.mute());
}

bool SdlMixer::IsPlaying(const AudioSource& source) const {
    std::lock_guard lock(mutex_);
    return state_ == State::Open && ChannelOf(source) >= 0;
}

}  // namespace platform::sdl
