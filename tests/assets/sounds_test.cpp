/*
 * Checks the synthesized sounds by looking at their samples. AllClips lists the cues, the two
 * effects and the music loop with a function that makes the clip anew, the shared copy and the
 * allowed length. The tests run over that list for loudness, range, repeatability and clean ends,
 * and look at the cue table and unknown cues separately.
 */
#include "assets/sounds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/harness.h"

namespace {

// The shared clip is the one handed out to callers; synthesize builds a separate clip to compare
// with it.
struct ClipCase {
    std::string name;
    std::function<platform::AudioClip()> synthesize;
    platform::ClipPtr shared;
    float minSeconds, maxSeconds;
};

// Cues come first, in enum order, followed by the effects and the music. Each call builds a new
// list, which lets a test ask for the shared clips twice.
std::vector<ClipCase> AllClips() {
    std::vector<ClipCase> cases;
    for (int i = 0; i < AUDIO_NAME_COUNT; ++i) {
        const auto cue = static_cast<AudioName>(i);
        // The lambda keeps its own copy of the cue, since it is called long after this loop.
        cases.push_back({"cue " + std::to_string(i), [cue] { return assets::SynthesizeCue(cue); },
                         assets::CueClip(cue), 0.15f, 2.5f});
    }
    // The die rattles at every tumble, 0.2 s apart; a step sounds at every square.
    cases.push_back({"dice-roll", assets::SynthesizeDiceRoll, assets::DiceRollClip(), 0.1f, 0.2f});
    cases.push_back(
        {"token-step", assets::SynthesizeTokenStep, assets::TokenStepClip(), 0.05f, 0.2f});
    cases.push_back({"music-loop", assets::SynthesizeMusicLoop, assets::MusicLoopClip(),
                     assets::MUSIC_LOOP_SECONDS - 0.01f, assets::MUSIC_LOOP_SECONDS + 0.01f});
    return cases;
}

// Uses absolute values, so a negative swing counts as much as a positive one. An empty clip gives
// 0.
float Peak(const platform::AudioClip& c) {
    float peak = 0;
    for (float s : c.samples) peak = std::max(peak, std::abs(s));
    return peak;
}

TEST(SoundsTest, EveryClipIsAudibleInRangeAndAsLongAsItsSamples) {
    for (const ClipCase& c : AllClips()) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.shared, nullptr);
        const platform::AudioClip& clip = *c.shared;
        EXPECT_EQ(clip.sampleRate, assets::SOUND_SAMPLE_RATE);
        ASSERT_FALSE(clip.samples.empty());
        // The stored length must agree with the sample count; dividing the count by the rate gives
        // seconds.
        EXPECT_FLOAT_EQ(clip.length, static_cast<float>(clip.samples.size()) /
                                         static_cast<float>(assets::SOUND_SAMPLE_RATE));
        EXPECT_GE(clip.length, c.minSeconds);
        EXPECT_LE(clip.length, c.maxSeconds);
        // ASSERT ends the test at the first bad sample; an EXPECT could report thousands of them.
        for (float s : clip.samples) ASSERT_TRUE(std::isfinite(s) && s >= -1.0f && s <= 1.0f);
        EXPECT_GT(Peak(clip), 0.3f);
        // Sound over a good part of the clip, not a lone spike.
        const auto loud = std::count_if(clip.samples.begin(), clip.samples.end(),
                                        [](float s) { return std::abs(s) > 0.02f; });
        // More than a tenth of the samples must rise above 0.02.
        EXPECT_GT(loud, static_cast<long>(clip.samples.size() / 10));
    }
}

TEST(SoundsTest, SynthesisIsDeterministicAndMatchesTheSharedClips) {
    const std::vector<ClipCase> cases = AllClips();
    // Built for its shared pointers alone: they must equal those of the first list, whereas newly
    // made clips would sit at other addresses.
    const std::vector<ClipCase> again = AllClips();
    for (size_t i = 0; i < cases.size(); ++i) {
        const ClipCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const platform::AudioClip a = c.synthesize();
        const platform::AudioClip b = c.synthesize();
        EXPECT_EQ(assets::SampleHash(a), assets::SampleHash(b));
        EXPECT_EQ(assets::SampleHash(a), assets::SampleHash(*c.shared));
        EXPECT_EQ(a.name, c.shared->name);
        EXPECT_EQ(again[i].shared, c.shared) << "shared clips are made once";
    }
}

TEST(SoundsTest, CueTableHoldsTenDistinctClipsInCueOrder) {
    const auto& cues = assets::CueClips();
    // Asserted before the table is indexed, because the fixed indices 0 and 9 below need ten
    // entries.
    ASSERT_EQ(static_cast<int>(cues.size()), AUDIO_NAME_COUNT);
    std::set<std::string> names;
    std::set<uint64_t> hashes;
    for (const platform::ClipPtr& c : cues) {
        ASSERT_NE(c, nullptr);
        names.insert(c->name);
        hashes.insert(assets::SampleHash(*c));
    }
    EXPECT_EQ(names.size(), cues.size());
    EXPECT_EQ(hashes.size(), cues.size());
    EXPECT_EQ(cues[0]->name, "menu-play");
    EXPECT_EQ(cues[9]->name, "win");
    // The fanfare is the longest cue; the menu blips are short.
    EXPECT_GT(cues[9]->length, 1.5f);
    EXPECT_LT(cues[0]->length, 0.3f);
}

TEST(SoundsTest, EffectsStartAndEndInSilenceAndTheMusicLoopsWithoutASeam) {
    for (const ClipCase& c : AllClips()) {
        SCOPED_TRACE(c.name);
        const auto& s = c.shared->samples;
        if (c.name == "music-loop") {
            // The jump from the last sample back to the first is no bigger than the music's own
            // steps from one sample to the next.
            float largestStep = 0;
            for (size_t i = 1; i < s.size(); ++i) {
                // Each step joins a sample to the one before it, hence the start at 1. The jump
                // from end to start is held to the largest of these.
                largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
            }
            EXPECT_LE(std::abs(s.front() - s.back()), largestStep);
        } else {
            // A clip that began or broke off at a high level would click.
            EXPECT_LT(std::abs(s.front()), 0.02f);
            EXPECT_LT(std::abs(s.back()), 0.02f);
        }
    }
}

TEST(SoundsTest, AnUnknownCueGivesAnEmptyClipAndAWarning) {
    test::Harness h;
    platform::Device::Scope scope(h.device());
    // The count is the first value past the last cue. Synthesis answers with an empty clip, while
    // the look-up of -1 below answers with null.
    const platform::AudioClip clip =
        assets::SynthesizeCue(static_cast<AudioName>(AUDIO_NAME_COUNT));
    EXPECT_TRUE(clip.samples.empty());
    EXPECT_EQ(clip.length, 0);
    EXPECT_EQ(assets::CueClip(static_cast<AudioName>(-1)), nullptr);
    EXPECT_TRUE(h.LogContains("No sound for cue"));
}

}  // namespace
