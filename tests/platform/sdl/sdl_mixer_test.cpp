/*
 * Plays clips through the SDL mixer backend by way of AudioSource components on a test device,
 * then checks the outcome with the mixer's own queries and with SDL_mixer's global channel state.
 * The fixture opens the device in place with Open; the last test uses Start, which lets sources
 * play before the device is ready. The device owns the backend, so the raw mixer pointer is good
 * only until another backend is set.
 */
#include "platform/sdl/sdl_mixer.h"

#include <memory>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "support/harness.h"

using namespace platform;
using platform::sdl::SdlMixer;

namespace {

// The square wave repeats every 100 samples. The sample count is cut to a whole number: 22050 *
// 0.01 gives 220, not 220.5.
std::shared_ptr<AudioClip> Tone(const std::string& name, int rate, float seconds) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->sampleRate = rate;
    c->length = seconds;
    c->samples.resize(static_cast<size_t>(rate * seconds));
    for (size_t i = 0; i < c->samples.size(); ++i) c->samples[i] = (i % 100) < 50 ? 0.5f : -0.5f;
    return c;
}

// The mixer on SDL's dummy sound driver: no sound card needed, channels run in real time.
class SdlMixerTest : public ::testing::Test {
  public:
    void SetUp() override {
        // SDL reads the hint when its audio starts up, so it has to be set before Open.
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        std::string error;
        auto m = SdlMixer::Open(&h->log, error);
        ASSERT_NE(m, nullptr) << error;
        // The address is taken first because m is null after the move.
        mixer = m.get();
        h->SetAudioBackend(std::move(m));
    }
    void TearDown() override { h->SetAudioBackend(std::make_unique<NullAudioBackend>()); }

    AudioSource* Source(const std::string& name, ClipPtr clip) {
        auto* s = h->CreateObject(name)->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        return s;
    }

    test::Harness h;
    SdlMixer* mixer = nullptr;
};

}  // namespace

TEST(SdlMixerFormatTest, ClipsBecomeStereoSixteenBitAtTheMixersRate) {
    auto clip = Tone("t", 22050, 0.01f);  // 220 samples at half the rate
    clip->samples[0] = 1.5f;              // out of range: clamped
    const auto out = SdlMixer::ToStereo16(*clip);
    ASSERT_EQ(out.size(), 2u * 440);
    EXPECT_EQ(out[0], 32767);
    EXPECT_EQ(out[0], out[1]);
    // Index 4 is the left value of frame 2, which falls on clip sample 1 (2 * 22050 / 44100),
    // whose 0.5 becomes 16384.
    EXPECT_EQ(out[4], 16384) << "every other frame lies on a sample of the clip";
    EXPECT_TRUE(SdlMixer::ToStereo16(*AudioClip::Silent("s", 1)).empty());
}

TEST_F(SdlMixerTest, PlaysStopsLoopsAndFollowsVolumeAndMute) {
    auto clip = Tone("step", 44100, 2);
    AudioSource* a = Source("A", clip);
    AudioSource* b = Source("B", clip);
    a->Play();
    b->Play();
    EXPECT_TRUE(mixer->IsPlaying(*a));
    EXPECT_TRUE(mixer->IsPlaying(*b));
    EXPECT_EQ(mixer->CachedClips(), 1) << "one chunk per clip";

    a->SetVolume(0.5f);
    b->SetMute(true);
    int channelA = -1, channelB = -1;
    // Passing -1 only asks for the number of channels. A played first, so the lower busy channel
    // is taken as A's.
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch) {
        if (!Mix_Playing(ch)) continue;
        (channelA < 0 ? channelA : channelB) = ch;
    }
    ASSERT_GE(channelB, 0);
    // A volume of -1 is a query too; half of SDL_mixer's maximum of 128 is 64.
    EXPECT_EQ(Mix_Volume(channelA, -1), 64);
    EXPECT_EQ(Mix_Volume(channelB, -1), 0);

    a->Stop();
    EXPECT_FALSE(mixer->IsPlaying(*a));
    EXPECT_TRUE(mixer->IsPlaying(*b));

    AudioSource* music = Source("Music", Tone("loop", 44100, 0.05f));
    music->loop = true;
    music->Play();
    SDL_Delay(150);  // three times the clip's length
    EXPECT_TRUE(mixer->IsPlaying(*music)) << "a looping source keeps playing";

    AudioSource* silent = Source("Silent", AudioClip::Silent("cue", 1));
    silent->Play();
    EXPECT_FALSE(mixer->IsPlaying(*silent));
}

TEST_F(SdlMixerTest, RunsOutOfNoChannels) {
    auto clip = Tone("cue", 44100, 1);
    std::vector<AudioSource*> sources;
    // SDL_mixer starts with 8 channels, so 40 sources at once need the backend to allocate more.
    for (int i = 0; i < 40; ++i) sources.push_back(Source("S" + std::to_string(i), clip));
    for (AudioSource* s : sources) s->Play();
    for (AudioSource* s : sources) EXPECT_TRUE(mixer->IsPlaying(*s));
}

TEST(SdlMixerStartTest, LoopsAskedForBeforeTheDeviceOpensStartWhenItDoes) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    test::Harness h;
    bool failed = false;
    auto started = SdlMixer::Start(&h->log, [&](const std::string&) { failed = true; });
    SdlMixer* mixer = started.get();
    h->SetAudioBackend(std::move(started));
    // Asked for in the same instant: the device is most likely not open yet.
    auto* shot = h->CreateObject("shot")->AddComponent<AudioSource>();
    shot->clip = Tone("shot", 8000, 2);
    auto* music = h->CreateObject("music")->AddComponent<AudioSource>();
    music->clip = Tone("music", 8000, 1);
    music->loop = true;
    music->Play();
    auto* stopped = h->CreateObject("stopped")->AddComponent<AudioSource>();
    stopped->clip = Tone("stopped", 8000, 1);
    stopped->loop = true;
    stopped->Play();
    // Stopping must also cancel a loop still waiting for the device, or it would start on opening.
    stopped->Stop();
    shot->Play();  // played or dropped, depending on how far the worker has come
    ASSERT_TRUE(mixer->WaitUntilOpen());
    EXPECT_FALSE(failed);
    EXPECT_TRUE(mixer->IsPlaying(*music));
    EXPECT_FALSE(mixer->IsPlaying(*stopped));
    shot->Play();
    EXPECT_TRUE(mixer->IsPlaying(*shot));
    // Locals are destroyed in reverse order, so failed would go before h. Swapping the mixer out
    // first matters because its callback refers to failed.
    h->SetAudioBackend(std::make_unique<NullAudioBackend>());
}
