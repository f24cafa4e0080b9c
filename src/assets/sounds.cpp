#include "assets/sounds.h"

#include <algorithm>
#include <cmath>
#include <cstring>  // Required for: std::memcpy [SampleHash]
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "platform/log.h"
#include "platform/math.h"

namespace assets {

using platform::AudioClip;
using platform::ClipPtr;

namespace {

constexpr float SR = static_cast<float>(SOUND_SAMPLE_RATE);
constexpr float TWO_PI = 2 * platform::PI;
// Every note fades to silence over its last few milliseconds, so nothing clicks.
constexpr float RELEASE = 0.008f;

// Frequency of a note numbered as on a keyboard controller (69 = A4 = 440 Hz).
float Note(float number) {
    return 440.0f * std::pow(2.0f, (number - 69.0f) / 12.0f);
}

// One partial of a tone: a multiple of the fundamental and its weight.
struct Partial {
    float ratio;
    float weight;
};

// Timbres, from soft to bright.
const std::vector<Partial> SINE = {{1, 1}};
const std::vector<Partial> SOFT = {{1, 1}, {2, 0.3f}};
const std::vector<Partial> HOLLOW = {{1, 1}, {3, 1.0f / 9}, {5, 1.0f / 25}};
const std::vector<Partial> REEDY = {{1, 1}, {3, 0.33f}, {5, 0.2f}, {7, 0.14f}};
const std::vector<Partial> PLUCK = {{1, 1}, {2, 0.45f}, {3, 0.2f}, {4, 0.1f}};
const std::vector<Partial> BELL = {{1, 1}, {2, 0.5f}, {3, 0.25f}, {4.2f, 0.15f}, {5.4f, 0.08f}};
const std::vector<Partial> WOOD = {{1, 1}, {2.3f, 0.45f}, {4.1f, 0.2f}};
const std::vector<Partial> BRASS = {{1, 1},     {2, 0.5f}, {3, 0.33f},
                                    {4, 0.25f}, {5, 0.2f}, {6, 0.16f}};

// A pitched note: a sum of partials under an attack and an exponential decay, optionally gliding
// from freq to glideTo (exponentially, over its length) and with vibrato.
struct Tone {
    float freq = 440;
    float glideTo = 0;  // 0: no glide
    float amp = 0.5f;
    float attack = 0.004f;
    float decay = 0.2f;  // time constant after the attack; higher partials fade faster
    float length = 0.3f;
    const std::vector<Partial>* partials = &SINE;
    float vibratoHz = 0;
    float vibratoSemitones = 0;
};

// A burst of filtered noise: the cutoffs glide linearly over the burst.
struct Hiss {
    float amp = 0.5f;
    float attack = 0.002f;
    float decay = 0.05f;
    float length = 0.1f;
    float lowpassFrom = 8000, lowpassTo = 8000;  // Hz
    float highpass = 0;                          // Hz, 0 for none
};

// Fixed-seed noise in -1..1 (xorshift), the same on every run.
class NoiseSource {
  public:
    explicit NoiseSource(uint32_t seed) : state_(seed ? seed : 1) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

  private:
    uint32_t state_;
};

float Envelope(float t, float length, float attack, float decay) {
    float e = t < attack ? t / attack : std::exp(-(t - attack) / decay);
    const float left = length - t;
    if (left < RELEASE) e *= std::max(0.0f, left / RELEASE);
    return e;
}

// The coefficient of a one-pole filter with that cutoff.
float PoleFor(float cutoff) {
    return 1.0f - std::exp(-TWO_PI * std::min(cutoff, SR * 0.45f) / SR);
}

// sin(2 pi turns) from a table with linear interpolation: fast, and plenty for sound.
float Sine(float turns) {
    constexpr int SIZE = 4096;
    static const std::vector<float> table = [] {
        std::vector<float> t(SIZE + 1);
        for (int i = 0; i <= SIZE; ++i) t[i] = static_cast<float>(std::sin(TWO_PI * i / SIZE));
        return t;
    }();
    float x = (turns - std::floor(turns)) * SIZE;
    const int i = std::min(static_cast<int>(x), SIZE - 1);
    x -= static_cast<float>(i);
    return table[i] + (table[i + 1] - table[i]) * x;
}

// A mono mix being built. With wrap set, whatever runs past the end continues from the start,
// so the mix loops without a seam.
class Mix {
  public:
    Mix(float seconds, bool wrap = false)
        : samples_(static_cast<size_t>(std::lround(seconds * SR))), wrap_(wrap) {}

    void Add(float start, const Tone& tone) {
        // Music repeats its notes a lot; each distinct note is rendered once per mix.
        const auto key =
            std::make_tuple(tone.freq, tone.glideTo, tone.amp, tone.attack, tone.decay, tone.length,
                            tone.partials, tone.vibratoHz, tone.vibratoSemitones);
        auto it = rendered_.find(key);
        if (it == rendered_.end()) it = rendered_.emplace(key, Render(tone)).first;
        const long first = std::lround(start * SR);
        const std::vector<float>& samples = it->second;
        for (size_t n = 0; n < samples.size(); ++n) Put(first + static_cast<long>(n), samples[n]);
    }

    void Add(float start, const Hiss& hiss, NoiseSource& noise) {
        const long first = std::lround(start * SR);
        const long count = std::lround(hiss.length * SR);
        float low = 0, high = 0;
        const float highPole = hiss.highpass > 0 ? PoleFor(hiss.highpass) : 0;
        for (long n = 0; n < count; ++n) {
            const float t = static_cast<float>(n) / SR;
            const float cutoff =
                hiss.lowpassFrom + (hiss.lowpassTo - hiss.lowpassFrom) * (t / hiss.length);
            low += PoleFor(cutoff) * (noise.Next() - low);
            float v = low;
            if (hiss.highpass > 0) {
                high += highPole * (low - high);
                v = low - high;
            }
            Put(first + n, hiss.amp * Envelope(t, hiss.length, hiss.attack, hiss.decay) * v);
        }
    }

    // Scales the mix so that its loudest sample has magnitude peak, and wraps it in a clip.
    AudioClip Finish(std::string name, float peak) {
        float loudest = 0;
        for (float s : samples_) loudest = std::max(loudest, std::abs(s));
        const float gain = loudest > 0 ? peak / loudest : 0;
        AudioClip clip;
        clip.name = std::move(name);
        clip.sampleRate = SOUND_SAMPLE_RATE;
        clip.samples.reserve(samples_.size());
        for (float s : samples_) clip.samples.push_back(std::clamp(s * gain, -1.0f, 1.0f));
        clip.length = static_cast<float>(clip.samples.size()) / SR;
        return clip;
    }

  private:
    static std::vector<float> Render(const Tone& tone) {
        const long count = std::lround(tone.length * SR);
        std::vector<float> out(static_cast<size_t>(std::max(0L, count)));
        const long attack = std::max(1L, std::lround(tone.attack * SR));
        const long release = std::max(1L, std::lround(RELEASE * SR));
        // Per partial: its phase (in turns) and its decay, applied sample by sample.
        const size_t partials = tone.partials->size();
        std::vector<double> phase(partials, 0.0);
        std::vector<float> level(partials, 1.0f), fade(partials);
        for (size_t k = 0; k < partials; ++k) {
            const float ratio = (*tone.partials)[k].ratio;
            const float decay = tone.decay / (1.0f + 0.35f * (ratio - 1.0f));
            fade[k] = std::exp(-1.0f / (decay * SR));
        }
        const double glideStep =
            tone.glideTo > 0 ? std::pow(static_cast<double>(tone.glideTo) / tone.freq, 1.0 / count)
                             : 1.0;
        double freq = tone.freq;
        for (long n = 0; n < count; ++n) {
            double f = freq;
            if (tone.vibratoHz > 0) {
                const float t = static_cast<float>(n) / SR;
                f *= std::pow(2.0f, tone.vibratoSemitones * Sine(tone.vibratoHz * t) / 12.0f);
            }
            float gain = n < attack ? static_cast<float>(n) / static_cast<float>(attack) : 1.0f;
            if (count - n < release) gain *= static_cast<float>(count - n) / release;
            float v = 0;
            for (size_t k = 0; k < partials; ++k) {
                const Partial& p = (*tone.partials)[k];
                const double step = p.ratio * f / SR;
                if (step >= 0.45) continue;  // above what the rate can carry
                v += p.weight * level[k] * Sine(static_cast<float>(phase[k]));
                phase[k] += step;
                phase[k] -= std::floor(phase[k]);
                if (n >= attack) level[k] *= fade[k];
            }
            out[static_cast<size_t>(n)] = tone.amp * gain * v;
            freq *= glideStep;
        }
        return out;
    }

    void Put(long index, float value) {
        const long size = static_cast<long>(samples_.size());
        if (size == 0 || index < 0) return;
        if (index >= size) {
            if (!wrap_) return;
            index %= size;
        }
        samples_[static_cast<size_t>(index)] += value;
    }

    std::vector<float> samples_;
    bool wrap_;
    using ToneKey = std::tuple<float, float, float, float, float, float,
                               const std::vector<Partial>*, float, float>;
    std::map<ToneKey, std::vector<float>> rendered_;
};

Tone Pitched(float note, float length, float decay, const std::vector<Partial>& partials,
             float amp = 0.5f) {
    Tone t;
    t.freq = Note(note);
    t.length = length;
    t.decay = decay;
    t.partials = &partials;
    t.amp = amp;
    return t;
}

// A bright two-note blip upwards.
AudioClip MenuPlay() {
    Mix m(0.22f);
    m.Add(0.0f, Pitched(81, 0.09f, 0.05f, SOFT));
    m.Add(0.06f, Pitched(88, 0.15f, 0.07f, SOFT));
    return m.Finish("menu-play", 0.8f);
}

// Three quick rustles of paper.
AudioClip BallotPaper() {
    Mix m(0.32f);
    NoiseSource noise(101);
    const float amps[3] = {1.0f, 0.75f, 0.55f};
    for (int i = 0; i < 3; ++i) {
        Hiss h;
        h.amp = amps[i];
        h.attack = 0.02f;
        h.decay = 0.03f;
        h.length = 0.09f;
        h.lowpassFrom = 6000;
        h.lowpassTo = 3500;
        h.highpass = 1200;
        m.Add(0.085f * static_cast<float>(i), h, noise);
    }
    return m.Finish("ballot-paper", 0.7f);
}

// A slip of paper, a hollow knock into the box and a small bell.
AudioClip BallotBox() {
    Mix m(0.52f);
    NoiseSource noise(202);
    Hiss slide;
    slide.amp = 0.4f;
    slide.attack = 0.04f;
    slide.decay = 0.03f;
    slide.length = 0.1f;
    slide.lowpassFrom = slide.lowpassTo = 5000;
    slide.highpass = 1500;
    m.Add(0.0f, slide, noise);
    Tone knock = Pitched(0, 0.2f, 0.07f, WOOD, 0.9f);
    knock.freq = 190;
    knock.glideTo = 110;
    m.Add(0.09f, knock);
    Hiss thump;
    thump.amp = 0.6f;
    thump.decay = 0.03f;
    thump.length = 0.08f;
    thump.lowpassFrom = thump.lowpassTo = 400;
    m.Add(0.09f, thump, noise);
    m.Add(0.16f, Pitched(84, 0.36f, 0.22f, BELL, 0.35f));
    return m.Finish("ballot-box", 0.8f);
}

// A soft two-note step downwards.
AudioClip Back() {
    Mix m(0.24f);
    m.Add(0.0f, Pitched(79, 0.09f, 0.06f, HOLLOW));
    m.Add(0.08f, Pitched(72, 0.16f, 0.08f, HOLLOW));
    return m.Finish("back", 0.75f);
}

// A rising whoosh and a plucked arpeggio: out of the yard.
AudioClip OutOfHouse() {
    Mix m(0.55f);
    NoiseSource noise(404);
    Hiss whoosh;
    whoosh.amp = 0.5f;
    whoosh.attack = 0.15f;
    whoosh.decay = 0.08f;
    whoosh.length = 0.3f;
    whoosh.lowpassFrom = 500;
    whoosh.lowpassTo = 4500;
    m.Add(0.0f, whoosh, noise);
    const float notes[4] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        m.Add(0.12f + 0.06f * static_cast<float>(i), Pitched(notes[i], 0.22f, 0.1f, PLUCK, 0.5f));
    }
    return m.Finish("out-of-house", 0.8f);
}

// A ringing arpeggio up to a held chord: a token has come home.
AudioClip ReachChair() {
    Mix m(1.1f);
    const float notes[3] = {72, 76, 79};
    for (int i = 0; i < 3; ++i) {
        m.Add(0.1f * static_cast<float>(i), Pitched(notes[i], 0.4f, 0.2f, BELL, 0.45f));
    }
    for (float n : {84.0f, 88.0f}) {
        Tone t = Pitched(n, 0.8f, 0.45f, BELL, 0.4f);
        t.vibratoHz = 5.5f;
        t.vibratoSemitones = 0.08f;
        m.Add(0.3f, t);
    }
    return m.Finish("reach-chair", 0.8f);
}

// A sad falling horn, three short notes and a long wobbling one: one of mine was captured.
AudioClip CutMe() {
    Mix m(1.35f);
    const float notes[3] = {67, 66, 65};
    for (int i = 0; i < 3; ++i) {
        Tone t = Pitched(notes[i], 0.24f, 0.6f, BRASS, 0.5f);
        t.attack = 0.03f;
        m.Add(0.25f * static_cast<float>(i), t);
    }
    Tone last = Pitched(64, 0.6f, 0.8f, BRASS, 0.5f);
    last.attack = 0.03f;
    last.vibratoHz = 5;
    last.vibratoSemitones = 0.35f;
    m.Add(0.75f, last);
    return m.Finish("cut-me", 0.75f);
}

// A bonk and an upward zap: a capture of mine.
AudioClip CutOne() {
    Mix m(0.3f);
    NoiseSource noise(707);
    Tone bonk = Pitched(0, 0.14f, 0.06f, SOFT, 0.9f);
    bonk.freq = 320;
    bonk.glideTo = 70;
    m.Add(0.0f, bonk);
    Hiss click;
    click.amp = 0.4f;
    click.decay = 0.008f;
    click.length = 0.02f;
    click.lowpassFrom = click.lowpassTo = 3000;
    m.Add(0.0f, click, noise);
    Tone zap = Pitched(0, 0.18f, 0.15f, HOLLOW, 0.35f);
    zap.freq = 500;
    zap.glideTo = 2000;
    m.Add(0.08f, zap);
    return m.Finish("cut-1", 0.8f);
}

// A swish, a low pow and a twinkle: the other capture of mine.
AudioClip CutTwo() {
    Mix m(0.5f);
    NoiseSource noise(808);
    Hiss swish;
    swish.amp = 0.5f;
    swish.attack = 0.08f;
    swish.decay = 0.03f;
    swish.length = 0.12f;
    swish.lowpassFrom = 3000;
    swish.lowpassTo = 8000;
    swish.highpass = 2000;
    m.Add(0.0f, swish, noise);
    Tone pow = Pitched(0, 0.2f, 0.07f, PLUCK, 0.8f);
    pow.freq = 150;
    pow.glideTo = 60;
    m.Add(0.11f, pow);
    Hiss burst;
    burst.amp = 0.5f;
    burst.decay = 0.04f;
    burst.length = 0.1f;
    burst.lowpassFrom = burst.lowpassTo = 1500;
    m.Add(0.11f, burst, noise);
    m.Add(0.24f, Pitched(88, 0.14f, 0.08f, BELL, 0.3f));
    m.Add(0.3f, Pitched(95, 0.2f, 0.1f, BELL, 0.3f));
    return m.Finish("cut-2", 0.8f);
}

// A short horn fanfare over a held chord and a cymbal: the match is won.
AudioClip Win() {
    Mix m(2.1f);
    NoiseSource noise(909);
    struct Call {
        float at, note, length;
    };
    const Call calls[] = {{0.0f, 72, 0.13f},  {0.15f, 72, 0.13f}, {0.3f, 72, 0.13f},
                          {0.45f, 79, 0.48f}, {1.0f, 76, 0.15f},  {1.15f, 79, 0.9f}};
    for (const Call& c : calls) {
        Tone t = Pitched(c.note, c.length, 0.9f, BRASS, 0.5f);
        t.attack = 0.02f;
        if (c.length > 0.4f) {
            t.vibratoHz = 5.5f;
            t.vibratoSemitones = 0.12f;
        }
        m.Add(c.at, t);
    }
    for (float n : {60.0f, 64.0f, 67.0f}) {
        Tone pad = Pitched(n, 0.9f, 0.7f, HOLLOW, 0.25f);
        pad.attack = 0.05f;
        m.Add(1.15f, pad);
    }
    Hiss cymbal;
    cymbal.amp = 0.25f;
    cymbal.attack = 0.005f;
    cymbal.decay = 0.35f;
    cymbal.length = 0.9f;
    cymbal.lowpassFrom = cymbal.lowpassTo = 9000;
    cymbal.highpass = 4000;
    m.Add(1.15f, cymbal, noise);
    return m.Finish("win", 0.85f);
}

// The match music: C, G, A minor and F, two bars each, with a bouncing bass, off-beat chord
// stabs, a plucked tune and light ticks. Eight bars at 150 beats a minute.
AudioClip MusicLoop() {
    constexpr float BEAT = 60.0f / 150.0f;
    constexpr float EIGHTH = BEAT / 2;
    Mix m(MUSIC_LOOP_SECONDS, /*wrap=*/true);
    NoiseSource noise(1234);

    // Root of each bar's chord and its triad (as offsets from middle C's octave).
    const float roots[8] = {48, 48, 43, 43, 45, 45, 41, 41};
    const float triads[4][3] = {{60, 64, 67}, {59, 62, 67}, {60, 64, 69}, {60, 65, 69}};
    // The tune, one row per bar, eight eighths each; 0 is a rest.
    const float tune[8][8] = {
        {72, 0, 76, 79, 81, 79, 76, 0}, {74, 76, 72, 0, 67, 0, 69, 72},
        {74, 0, 79, 76, 74, 71, 74, 0}, {76, 74, 71, 0, 67, 0, 71, 74},
        {72, 0, 76, 81, 79, 76, 72, 0}, {74, 76, 72, 69, 0, 72, 76, 0},
        {77, 0, 76, 72, 74, 72, 69, 0}, {72, 74, 76, 77, 79, 0, 74, 0},
    };

    for (int bar = 0; bar < 8; ++bar) {
        const float barStart = static_cast<float>(bar) * 4 * BEAT;
        const float root = roots[bar];
        // Bass: root, fifth, octave, fifth.
        const float bass[4] = {root, root + 7, root + 12, root + 7};
        for (int beat = 0; beat < 4; ++beat) {
            m.Add(barStart + static_cast<float>(beat) * BEAT,
                  Pitched(bass[beat], BEAT * 0.9f, 0.18f, PLUCK, 0.55f));
        }
        // Chord stabs on the off-beats.
        for (int beat = 0; beat < 4; ++beat) {
            for (float n : triads[bar / 2]) {
                m.Add(barStart + static_cast<float>(beat) * BEAT + EIGHTH,
                      Pitched(n, EIGHTH * 1.6f, 0.08f, SOFT, 0.12f));
            }
        }
        // The tune.
        for (int k = 0; k < 8; ++k) {
            if (tune[bar][k] <= 0) continue;
            Tone t = Pitched(tune[bar][k], EIGHTH * 1.7f, 0.16f, REEDY, 0.32f);
            t.attack = 0.006f;
            m.Add(barStart + static_cast<float>(k) * EIGHTH, t);
        }
        // Ticks on every eighth, the on-beats a little louder, and a soft kick on 1 and 3.
        for (int k = 0; k < 8; ++k) {
            Hiss tick;
            tick.amp = k % 2 == 0 ? 0.1f : 0.06f;
            tick.decay = 0.012f;
            tick.length = 0.04f;
            tick.lowpassFrom = tick.lowpassTo = 10000;
            tick.highpass = 5000;
            m.Add(barStart + static_cast<float>(k) * EIGHTH, tick, noise);
        }
        for (int beat : {0, 2}) {
            Tone kick = Pitched(0, 0.16f, 0.07f, SINE, 0.6f);
            kick.freq = 110;
            kick.glideTo = 45;
            m.Add(barStart + static_cast<float>(beat) * BEAT, kick);
        }
    }
    return m.Finish("music-loop", 0.55f);
}

// A few quick clicks, each with a tiny knock: the die tumbling.
AudioClip DiceRoll() {
    Mix m(0.18f);
    NoiseSource noise(31);
    const float at[4] = {0.0f, 0.045f, 0.085f, 0.13f};
    const float amps[4] = {1.0f, 0.7f, 0.85f, 0.5f};
    const float knocks[4] = {700, 820, 760, 900};
    for (int i = 0; i < 4; ++i) {
        Hiss click;
        click.amp = amps[i];
        click.attack = 0.0005f;
        click.decay = 0.006f;
        click.length = 0.025f;
        click.lowpassFrom = click.lowpassTo = 6000;
        click.highpass = 1500;
        m.Add(at[i], click, noise);
        Tone knock = Pitched(0, 0.04f, 0.012f, WOOD, 0.5f * amps[i]);
        knock.freq = knocks[i];
        m.Add(at[i], knock);
    }
    return m.Finish("dice-roll", 0.7f);
}

// A short wooden tock.
AudioClip TokenStep() {
    Mix m(0.11f);
    NoiseSource noise(57);
    Tone tock = Pitched(0, 0.1f, 0.03f, WOOD, 0.8f);
    tock.freq = 660;
    tock.attack = 0.001f;
    m.Add(0.0f, tock);
    Hiss click;
    click.amp = 0.25f;
    click.decay = 0.004f;
    click.length = 0.012f;
    click.lowpassFrom = click.lowpassTo = 5000;
    m.Add(0.0f, click, noise);
    return m.Finish("token-step", 0.6f);
}

// A soft, short tick with a little body under it: a button going down under a finger. Quiet
// enough to sit under whatever cue the button's action plays.
AudioClip ButtonClick() {
    Mix m(0.06f);
    NoiseSource noise(91);
    Tone body = Pitched(0, 0.045f, 0.012f, SOFT, 0.6f);
    body.freq = 1180;
    body.attack = 0.001f;
    m.Add(0.0f, body);
    Hiss tick;
    tick.amp = 0.3f;
    tick.decay = 0.003f;
    tick.length = 0.008f;
    tick.lowpassFrom = tick.lowpassTo = 7000;
    m.Add(0.0f, tick, noise);
    return m.Finish("button-click", 0.45f);
}

ClipPtr Share(AudioClip clip) {
    return std::make_shared<const AudioClip>(std::move(clip));
}

}  // namespace

AudioClip SynthesizeCue(AudioName cue) {
    switch (cue) {
        case AudioName::Menu_Play:
            return MenuPlay();
        case AudioName::Menu_Ballot_Paper:
            return BallotPaper();
        case AudioName::Menu_Ballot_Box:
            return BallotBox();
        case AudioName::Menu_Back_Pause_Exit:
            return Back();
        case AudioName::Game_Pawn_Out_Of_House:
            return OutOfHouse();
        case AudioName::Game_Pawn_Reach_The_Chair:
            return ReachChair();
        case AudioName::Game_Another_Player_Cut_Me:
            return CutMe();
        case AudioName::Game_Cut_Another_Player_1:
            return CutOne();
        case AudioName::Game_Cut_Another_Player_2:
            return CutTwo();
        case AudioName::Game_Win_GameEnd:
            return Win();
    }
    Debug::LogWarning("No sound for cue " + std::to_string(static_cast<int>(cue)));
    AudioClip none;
    none.sampleRate = SOUND_SAMPLE_RATE;
    return none;
}

AudioClip SynthesizeDiceRoll() {
    return DiceRoll();
}

AudioClip SynthesizeTokenStep() {
    return TokenStep();
}

AudioClip SynthesizeButtonClick() {
    return ButtonClick();
}

AudioClip SynthesizeMusicLoop() {
    return MusicLoop();
}

const std::vector<ClipPtr>& CueClips() {
    static const std::vector<ClipPtr> clips = [] {
        std::vector<ClipPtr> out;
        for (int i = 0; i < AUDIO_NAME_COUNT; ++i) {
            out.push_back(Share(SynthesizeCue(static_cast<AudioName>(i))));
        }
        return out;
    }();
    return clips;
}

ClipPtr CueClip(AudioName cue) {
    const int index = static_cast<int>(cue);
    if (index < 0 || index >= AUDIO_NAME_COUNT) {
        Debug::LogWarning("No sound for cue " + std::to_string(index));
        return nullptr;
    }
    return CueClips()[static_cast<size_t>(index)];
}

ClipPtr DiceRollClip() {
    static const ClipPtr clip = Share(SynthesizeDiceRoll());
    return clip;
}

ClipPtr TokenStepClip() {
    static const ClipPtr clip = Share(SynthesizeTokenStep());
    return clip;
}

ClipPtr ButtonClickClip() {
    static const ClipPtr clip = Share(SynthesizeButtonClick());
    return clip;
}

ClipPtr MusicLoopClip() {
    static const ClipPtr clip = Share(SynthesizeMusicLoop());
    return clip;
}

uint64_t SampleHash(const AudioClip& clip) {
    uint64_t hash = 14695981039346656037ull;
    auto mix = [&hash](uint32_t word) {
        for (int i = 0; i < 4; ++i) {
            hash ^= (word >> (8 * i)) & 0xFF;
            hash *= 1099511628211ull;
        }
    };
    mix(static_cast<uint32_t>(clip.sampleRate));
    for (float s : clip.samples) {
        uint32_t bits = 0;
        static_assert(sizeof bits == sizeof s);
        std::memcpy(&bits, &s, sizeof bits);
        mix(bits);
    }
    return hash;
}

}  // namespace assets
