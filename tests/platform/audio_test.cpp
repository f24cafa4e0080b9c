/*
 * Checks when an audio source counts as playing and what it tells the backend behind it. By
 * default plays land in a null backend that records their settings; one test swaps in a backend
 * that journals its calls, to see their order. Clips are silent ones of a chosen length, and time
 * moves by stepping the harness.
 */
#include "platform/audio.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device.h"
#include "support/harness.h"

using namespace platform;

namespace {

// Writes every backend call as "<call> <clip>".
class JournalBackend : public AudioBackend {
  public:
    // Keeps a reference to the caller's vector, so the test can still read the calls after giving
    // the backend to the device.
    explicit JournalBackend(std::vector<std::string>& journal) : journal_(journal) {}
    void Play(const AudioSource& s) override { journal_.push_back("Play " + s.clip->name); }
    void Stop(const AudioSource& s) override { journal_.push_back("Stop " + s.clip->name); }
    void Changed(const AudioSource& s) override { journal_.push_back("Changed " + s.clip->name); }

  private:
    std::vector<std::string>& journal_;
};

AudioSource* Source(test::Harness& h, ClipPtr clip) {
    auto* s = h->CreateObject("speaker")->AddComponent<AudioSource>();
    s->clip = std::move(clip);
    return s;
}

}  // namespace

TEST(AudioTest, PlayIsRecordedByTheNullBackendWithItsSettings) {
    test::Harness h;
    h.StepSeconds(1);
    AudioSource* s = Source(h, AudioClip::Silent("dice", 0.5f));
    s->SetVolume(0.3f);
    s->SetMute(true);
    s->loop = true;
    s->spatialBlend = 1;
    s->Play();

    const auto& played = h->nullAudio()->played();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].clip, "dice");
    EXPECT_FLOAT_EQ(played[0].volume, 0.3f);
    EXPECT_TRUE(played[0].muted);
    EXPECT_TRUE(played[0].loop);
    EXPECT_FLOAT_EQ(played[0].spatialBlend, 1);
    EXPECT_NEAR(played[0].time, h->time.unscaledTime, 1e-9);

    s->SetMute(false);
    s->Play();
    EXPECT_EQ(h->nullAudio()->CountPlayed("dice"), 2);
    EXPECT_FALSE(h->nullAudio()->played()[1].muted);

    AudioSource* empty = Source(h, nullptr);
    empty->Play();
    EXPECT_FALSE(empty->isPlaying()) << "a source without a clip plays nothing";
    EXPECT_EQ(h->nullAudio()->played().size(), 2u);
}

// With the 0.5 second clip, 0.45 seconds is still inside and 0.55 is past the end. Scaled time
// would give other answers: at scale 3 the clip would be over after about 0.17 seconds, and at
// scale 0 it would never end.
TEST(AudioTest, PlayingLastsTheClipLengthInRealTimeWhateverTheTimeScale) {
    for (float scale : {1.0f, 0.0f, 3.0f}) {
        SCOPED_TRACE(testing::Message() << "time scale " << scale);
        test::Harness h;
        h->time.timeScale = scale;
        AudioSource* s = Source(h, AudioClip::Silent("step", 0.5f));
        EXPECT_FALSE(s->isPlaying());
        s->Play();
        EXPECT_TRUE(s->isPlaying());
        h.StepSeconds(0.45f);
        EXPECT_TRUE(s->isPlaying());
        h.StepSeconds(0.1f);
        EXPECT_FALSE(s->isPlaying());
    }
}

TEST(AudioTest, LoopKeepsPlayingUntilStopped) {
    test::Harness h;
    AudioSource* s = Source(h, AudioClip::Silent("music", 0.5f));
    s->loop = true;
    s->Play();
    // Ten seconds is twenty lengths of the clip.
    h.StepSeconds(10);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioTest, PlayOnAwakeStartsWhenTheObjectWakes) {
    test::Harness h;
    GameObject* o = h->CreateObject("ambience");
    // Inactive before the component is added, so the clip and playOnAwake are already set when the
    // source wakes.
    o->SetActive(false);
    auto* s = o->AddComponent<AudioSource>();
    s->clip = AudioClip::Silent("wind", 2);
    s->playOnAwake = true;
    EXPECT_EQ(h->nullAudio()->CountPlayed("wind"), 0);
    o->SetActive(true);
    EXPECT_EQ(h->nullAudio()->CountPlayed("wind"), 1);
    EXPECT_TRUE(s->isPlaying());
}

TEST(AudioTest, BackendHearsChangesWhilePlayingAndStopOnDestroy) {
    test::Harness h;
    std::vector<std::string> journal;
    h->SetAudioBackend(std::make_unique<JournalBackend>(journal));
    EXPECT_EQ(h->nullAudio(), nullptr);
    AudioSource* s = Source(h, AudioClip::Silent("horn", 1));
    s->SetVolume(0.5f);  // not playing: nothing to tell
    s->Play();
    s->SetVolume(0.8f);
    s->SetMute(true);
    // Nobody calls Stop here: the last journal entry comes from destroying the object while its
    // clip is playing, and the step lets the destruction take effect.
    h->Destroy(&s->gameObject());
    h.Step();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"Play horn", "Changed horn", "Changed horn", "Stop horn"}));
}
