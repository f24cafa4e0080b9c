#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio.h"
#include "platform/log.h"

namespace platform::web {

// Plays audio sources through the page's WebAudio: each clip becomes an audio buffer once (kept
// while the clip lives), each playing source one buffer source behind a gain of its volume and
// mute; looping sources (the music) loop. Browsers start the sound on the player's first touch
// of the page; what plays before that is heard from then on (a loop) or not at all.
class Mixer : public AudioBackend {
  public:
    // Makes the page's audio context; failed hears the reason when the browser has no WebAudio.
    static std::unique_ptr<Mixer> Start(Log* log, std::function<void(const std::string&)> failed);
    ~Mixer() override;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    void Play(const AudioSource& source) override;
    void Stop(const AudioSource& source) override;
    void Changed(const AudioSource& source) override;

  private:
    Mixer() = default;
    // The page's buffer of the clip (0 when it has no samples).
    int BufferFor(const ClipPtr& clip);

    struct BufferEntry {
        std::weak_ptr<const AudioClip> clip;
        int id = 0;
    };
    std::unordered_map<const AudioClip*, BufferEntry> buffers_;
    std::unordered_map<const AudioSource*, int> voices_;  // the page's voice of each source
    int nextId_ = 1;
};

}  // namespace platform::web
