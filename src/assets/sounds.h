#pragma once

// The game's sounds, synthesised by code: the ten effect cues of the sound table, the die's
// rattle, the token's step and the looping match music.
//
// Every clip is mono at SOUND_SAMPLE_RATE with samples in -1..1 and a length that matches its
// samples exactly. Synthesis is deterministic (its noise comes from a fixed-seed generator of
// its own), so the same build makes the same samples on every run. The shared clips are made
// once per process on first use and never change.

#include <cstdint>
#include <vector>

#include "platform/audio.h"
#include "services/audio_name.h"

namespace assets {

// Samples per second of every generated clip.
constexpr int SOUND_SAMPLE_RATE = 22050;
// Length of the match music in seconds: eight bars at 150 beats a minute; it loops seamlessly.
constexpr float MUSIC_LOOP_SECONDS = 12.8f;

// The effect table in AudioName order (AUDIO_NAME_COUNT clips), shared.
const std::vector<platform::ClipPtr>& CueClips();
// One effect of the table.
platform::ClipPtr CueClip(AudioName cue);
// The rattle played at every tumble of the die ("dice-roll"), shared.
platform::ClipPtr DiceRollClip();
// The knock played at every step of a moving token ("token-step"), shared.
platform::ClipPtr TokenStepClip();
// The tick of a button pressed ("button-click"), shared.
platform::ClipPtr ButtonClickClip();
// The match music ("music-loop"), shared; meant to be played looping.
platform::ClipPtr MusicLoopClip();

// Synthesises an effect afresh, without the shared copy; CueClip holds exactly these samples.
// A value outside the table gives an empty clip (and a warning).
platform::AudioClip SynthesizeCue(AudioName cue);
// Synthesises the die's rattle afresh.
platform::AudioClip SynthesizeDiceRoll();
// Synthesises the token's step afresh.
platform::AudioClip SynthesizeTokenStep();
// Synthesises the button's tick afresh.
platform::AudioClip SynthesizeButtonClick();
// Synthesises the match music afresh.
platform::AudioClip SynthesizeMusicLoop();

// A 64-bit FNV-1a hash of the sample rate and samples, to compare generated clips.
uint64_t SampleHash(const platform::AudioClip& clip);

}  // namespace assets
