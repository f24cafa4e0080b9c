/*
 * Puts an AudioManager together by hand, steps its device and compares the switches with the
 * stored preferences and the sounds with what the null audio device noted as played. The switches
 * are read in the first frame, so tests that depend on them prepare the store and the manager's
 * fields before the first Step.
 */
#include "services/audio_manager.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "platform/device.h"
#include "services/audio_source_3d.h"
#include "support/harness.h"

namespace {

AudioManager* MakeManager(test::Harness& h) {
    auto* m = h->CreateObject("Audio")->AddComponent<AudioManager>();
    // One clip for each cue, with the index in its name, so that the record of played clips tells
    // which entry was chosen.
    for (int i = 0; i < AUDIO_NAME_COUNT; ++i) {
        m->soundAudioClipArray.push_back(
            platform::AudioClip::Silent("cue-" + std::to_string(i), 0.25f));
    }
    m->soundOnFace = h->CreateObject("SoundOn");
    m->soundOffFace = h->CreateObject("SoundOff");
    m->BgSource = h->CreateObject("Music")->AddComponent<platform::AudioSource>();
    m->BgSource->clip = platform::AudioClip::Silent("music", 10);
    m->BgSource->loop = true;
    return m;
}

// Objects marked for destruction can still be in the list and do not count.
int OneShotObjects(test::Harness& h) {
    int n = 0;
    for (const auto& o : h->objects()) {
        if (o->name == "OneShotAudio" && !o->IsDestroying()) ++n;
    }
    return n;
}

// Clears the folder, so that no switch saved by an earlier run is read back.
std::string TempStore(const std::string& name) {
    auto dir = std::filesystem::path(testing::TempDir()) / ("audio-" + name);
    std::filesystem::remove_all(dir);
    return (dir / "prefs.db").string();
}

}  // namespace

TEST(AudioManagerTest, SwitchesStartOnAndSurviveARestart) {
    const std::string path = TempStore("restart");
    {
        // The inner block destroys this device before the second one opens the same store.
        test::Harness h({path});
        AudioManager* m = MakeManager(h);
        h.Step();
        EXPECT_TRUE(m->Sound());
        EXPECT_TRUE(m->Music());
        // The fallback of -1 tells a missing key from a stored 0.
        EXPECT_EQ(h->prefs->GetInt("Sound", -1), 1) << "both keys written on first start";
        EXPECT_EQ(h->prefs->GetInt("Music", -1), 1);
        EXPECT_TRUE(m->soundOnFace->activeSelf());
        EXPECT_FALSE(m->soundOffFace->activeSelf());
        m->MuteSound();
        EXPECT_TRUE(m->soundOffFace->activeSelf());
        EXPECT_FALSE(m->soundOnFace->activeSelf());
    }
    test::Harness again({path});
    AudioManager* m = MakeManager(again);
    again.Step();
    EXPECT_FALSE(m->Sound()) << "a new device on the same store reads the switch back";
    EXPECT_TRUE(m->Music());
}

TEST(AudioManagerTest, StoredValueOtherThanOneCountsAsOffAndIsRewritten) {
    test::Harness h;
    // Stored before the manager's first frame, where 2 is read as off and written back as 0.
    h->prefs->SetInt("Sound", 2);
    h->prefs->SetInt("Music", 0);
    AudioManager* m = MakeManager(h);
    h.Step();
    EXPECT_FALSE(m->Sound());
    EXPECT_FALSE(m->Music());
    EXPECT_EQ(h->prefs->GetInt("Sound", -1), 0);
    EXPECT_TRUE(m->BgSource->mute());
}

TEST(AudioManagerTest, EffectsGoThroughOneShotObjectsUnlessSoundIsOff) {
    test::Harness h;
    AudioManager* m = MakeManager(h);
    h.Step();
    m->PlayOneShotAudio(AudioName::Game_Win_GameEnd);
    ASSERT_EQ(h->nullAudio()->played().size(), 1u);
    EXPECT_EQ(h->nullAudio()->played()[0].clip, "cue-9") << "the tenth clip of the table";
    EXPECT_EQ(h->nullAudio()->played()[0].spatialBlend, 0);
    EXPECT_EQ(OneShotObjects(h), 1);
    // 0.3 s outlasts the 0.25 s clip.
    h.StepSeconds(0.3f);
    EXPECT_EQ(OneShotObjects(h), 0) << "the object lives as long as its clip";

    m->MuteSound();
    // The switch has to stop all three ways in: by name, by number and the direct PlayClip2D,
    // which then returns null.
    m->PlayOneShotAudio(AudioName::Menu_Play);
    m->PlayOneShotAudio(3);
    EXPECT_EQ(AudioSource3D::PlayClip2D(platform::AudioClip::Silent("x", 1), 1), nullptr);
    EXPECT_EQ(OneShotObjects(h), 0);
    EXPECT_EQ(h->nullAudio()->played().size(), 1u);

    // Sound must be on again, or the switch could hide what happens to an unknown number.
    m->UnmuteSound();
    m->PlayOneShotAudio(42);
    EXPECT_TRUE(h.LogContains("no sound cue 42"));
    EXPECT_EQ(h->nullAudio()->played().size(), 1u);
}

TEST(AudioManagerTest, MusicFadesInFourStepsThenStops) {
    test::Harness h;
    AudioManager* m = MakeManager(h);
    h.Step();
    m->FadeOutBg();
    // The first step is taken inside FadeOutBg, so 0.8 is there before any frame; each frame then
    // takes off 0.2.
    std::vector<float> volumes{m->BgSource->volume()};
    for (int i = 0; i < 5; ++i) {
        h.Step();
        volumes.push_back(m->BgSource->volume());
    }
    ASSERT_EQ(volumes.size(), 6u);
    EXPECT_NEAR(volumes[0], 0.8f, 1e-5);
    EXPECT_NEAR(volumes[1], 0.6f, 1e-5);
    EXPECT_NEAR(volumes[2], 0.4f, 1e-5);
    EXPECT_NEAR(volumes[3], 0.2f, 1e-5);
    // Exactly zero, with no remainder from the float steps; the extra frame shows that it stays
    // there.
    EXPECT_EQ(volumes[4], 0.0f);
    EXPECT_EQ(volumes[5], 0.0f);
}

TEST(AudioManagerTest, NewestManagerIsTheInstance) {
    test::Harness h;
    EXPECT_EQ(AudioManager::instance(), nullptr);
    AudioManager* a = MakeManager(h);
    EXPECT_EQ(AudioManager::instance(), a);
    AudioManager* b = h->CreateObject("Audio2")->AddComponent<AudioManager>();
    EXPECT_EQ(AudioManager::instance(), b);
    h->Destroy(&b->gameObject());
    // The destruction takes effect during the frame, and only then does the lookup turn to the
    // older manager.
    h.Step();
    EXPECT_EQ(AudioManager::instance(), a) << "falls back to the one found in the scene";
}
