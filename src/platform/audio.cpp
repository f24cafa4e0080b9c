/*
 * Plays clips through the device's audio backend, which AudioSource tells about starts, stops and
 * changes. The source does its own timing: playing_ means started and not stopped, and it stays
 * set after a clip runs out, so isPlaying also compares the clock with the clip's length.
 */
#include "platform/audio.h"

#include <algorithm>

#include "platform/device.h"

namespace platform {

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = std::move(name);
    c->length = seconds;
    return c;
}

void NullAudioBackend::Play(const AudioSource& s) {
    played_.push_back({s.clip ? s.clip->name : std::string(), s.volume(), s.spatialBlend, s.loop,
                       s.mute(), s.device().time.unscaledTime});
}

int NullAudioBackend::CountPlayed(const std::string& clip) const {
    return static_cast<int>(std::count_if(played_.begin(), played_.end(),
                                          [&](const PlayedSound& p) { return p.clip == clip; }));
}

void AudioSource::SetVolume(float v) {
    volume_ = v;
    if (playing_) device().audio().Changed(*this);
}

void AudioSource::SetMute(bool m) {
    mute_ = m;
    if (playing_) device().audio().Changed(*this);
}

void AudioSource::Play() {
    if (!clip) return;
    playing_ = true;
    // Unscaled time, so a game time scale of 0 does not stretch the clip.
    startedAt_ = device().time.unscaledTime;
    device().audio().Play(*this);
}

void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    device().audio().Stop(*this);
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip) return false;
    // A 2-second clip started at 10 counts as playing until just before 12, unless it loops.
    return loop || device().time.unscaledTime - startedAt_ < clip->length;
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace platform
