/*
 * Turns play, stop and volume calls into WebAudio nodes that live on the JavaScript side. The two
 * sides share only integer ids: Module.hwAudio holds the context, buffers and voices, and the
 * mixer maps clip and source addresses to those ids. Start must succeed first, because the other
 * page functions use Module.hwAudio without checking for it. A play call finds or makes the clip's
 * buffer, starts a new voice and then drops the buffers of destroyed clips.
 */
#include "platform/web/web_audio.h"

#include <algorithm>

#include <emscripten.h>

namespace platform::web {

namespace {

// clang-format off
EM_JS(int, hw_audio_start, (), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    Module.hwAudio = { context: new Context(), buffers: {}, voices: {} };
    // Browsers let a page's sound start with the player's first touch.
    var resume = function() {
        if (Module.hwAudio.context.state !== "running") Module.hwAudio.context.resume();
    };
    ["pointerdown", "keydown", "touchend"].forEach(function(name) {
        document.addEventListener(name, resume, { capture: true });
    });
    return 1;
});

// samples is a byte address, while HEAPF32 counts in floats of 4 bytes, so address 4096 becomes
// index 1024. The samples are copied, so the page keeps no pointer into the clip.
EM_JS(void, hw_audio_buffer, (int id, const float* samples, int count, int rate), {
    var a = Module.hwAudio;
    var buffer = a.context.createBuffer(1, count, rate);
    buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
    a.buffers[id] = buffer;
});

EM_JS(void, hw_audio_forget, (int id), {
    delete Module.hwAudio.buffers[id];
});

EM_JS(void, hw_audio_play, (int voice, int buffer, int loop, double gain), {
    var a = Module.hwAudio;
    var source = a.context.createBufferSource();
    source.buffer = a.buffers[buffer];
    source.loop = !!loop;
    var g = a.context.createGain();
    g.gain.value = gain;
    source.connect(g);
    g.connect(a.context.destination);
    source.onended = function() {
        // A voice that was stopped has already left the table, so its late ended event finds
        // nothing to delete.
        if (a.voices[voice] && a.voices[voice].source === source) delete a.voices[voice];
    };
    a.voices[voice] = { source: source, gain: g };
    source.start();
});

EM_JS(void, hw_audio_stop, (int voice), {
    var a = Module.hwAudio;
    var v = a.voices[voice];
    if (!v) return;
    delete a.voices[voice];
    try { v.source.stop(); } catch (e) {}
});

EM_JS(void, hw_audio_gain, (int voice, double gain), {
    var v = Module.hwAudio.voices[voice];
    if (v) v.gain.gain.value = gain;
});
// clang-format on

double GainOf(const AudioSource& source) {
    // A muted source keeps running at gain 0, so unmuting resumes it further on, not from the
    // start. A volume of 1.5 plays as 1.
    return source.mute() ? 0.0 : std::clamp(source.volume(), 0.0f, 1.0f);
}

}  // namespace

std::unique_ptr<Mixer> Mixer::Start(Log* log, std::function<void(const std::string&)> failed) {
    if (!hw_audio_start()) {
        if (failed) failed("the browser has no WebAudio");
        return nullptr;
    }
    if (log) log->Info("Sound: WebAudio, starting with the first touch of the page");
    return std::unique_ptr<Mixer>(new Mixer());
}

Mixer::~Mixer() {
    for (auto& [source, voice] : voices_) hw_audio_stop(voice);
}

int Mixer::BufferFor(const ClipPtr& clip) {
    BufferEntry& e = buffers_[clip.get()];
    if (e.id && e.clip.lock() != clip) {
        hw_audio_forget(e.id);  // the address belongs to a new clip now
        e.id = 0;
    }
    if (!e.id) {
        if (clip->samples.empty() || clip->sampleRate <= 0) {
            // The lookup above has already inserted an entry, so it is taken out again for a clip
            // that cannot play.
            buffers_.erase(clip.get());
            return 0;
        }
        e.clip = clip;
        e.id = nextId_++;
        hw_audio_buffer(e.id, clip->samples.data(), static_cast<int>(clip->samples.size()),
                        clip->sampleRate);
    }
    return e.id;
}

void Mixer::Play(const AudioSource& source) {
    Stop(source);  // playing again starts from the beginning
    if (!source.clip) return;
    const int buffer = BufferFor(source.clip);
    if (!buffer) return;
    const int voice = nextId_++;
    voices_[&source] = voice;
    hw_audio_play(voice, buffer, source.loop ? 1 : 0, GainOf(source));
    // Buffers of clips that are gone go with them.
    std::erase_if(buffers_, [](auto& e) {
        if (!e.second.clip.expired()) return false;
        // A voice still playing this buffer is not cut off, since its source node holds its own
        // reference.
        hw_audio_forget(e.second.id);
        return true;
    });
}

void Mixer::Stop(const AudioSource& source) {
    const auto it = voices_.find(&source);
    if (it == voices_.end()) return;
    hw_audio_stop(it->second);
    voices_.erase(it);
}

void Mixer::Changed(const AudioSource& source) {
    const auto it = voices_.find(&source);
    // A sound that ended by itself still has its entry here; the page ignores a voice it no longer
    // knows.
    if (it != voices_.end()) hw_audio_gain(it->second, GainOf(source));
}

}  // namespace platform::web
