// The sound and music switches as a player uses them: tapped on the menus and the pause panel,
// kept across a restart, and obeyed by every effect and the music.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/global_class.h"
#include "platform/audio.h"
#include "services/audio_manager.h"
#include "support/program_harness.h"
#include "template/menu_screen.h"

namespace {

bool OneShotExists(platform::Device& d) {
    for (const auto& o : d.objects()) {
        if (o->name == "OneShotAudio" && !o->IsDestroying()) return true;
    }
    return false;
}

AudioManager* Sound(test::ProgramHarness& h) {
    platform::Device::Scope scope(h.device());
    return AudioManager::instance();
}

int Volume(test::ProgramHarness& h) {
    platform::Device::Scope scope(h.device());
    return GlobalClass::SoundVoulme.Get();
}

bool Shows(test::ProgramHarness& h, const std::string& name) {
    return h.device().Find(name) != nullptr;
}

// Waits for the start menu to take input, after the preloader has gone.
void OpenStartMenu(test::ProgramHarness& h) {
    ASSERT_TRUE(h.StepUntil([&] {
        MenuScreen* menu = MenuScreen::Instance();
        return menu && menu->isUpdateInput && !Shows(h, "Preloader");
    }));
}

}  // namespace

TEST(SoundSwitchesTest, SwitchedOffInTheMainMenuTheyStayOffAfterARestartAndNothingPlays) {
    test::ProgramHarness h(test::ProgramHarness::OnScene("MainMenu"));
    h.Step(2);
    ASSERT_TRUE(Shows(h, "SoundSwitchOn"));
    ASSERT_TRUE(Shows(h, "MusicSwitchOn"));
    EXPECT_FALSE(Sound(h)->BgSource->mute());
    // With the sound on, a menu button's cue plays on a one-shot object.
    ASSERT_TRUE(h.Tap("RightThemeButton"));
    EXPECT_TRUE(OneShotExists(h.device()));

    ASSERT_TRUE(h.Tap("SoundSwitch"));
    ASSERT_TRUE(h.Tap("MusicSwitch"));
    EXPECT_TRUE(Shows(h, "SoundSwitchOff"));
    EXPECT_FALSE(Shows(h, "SoundSwitchOn"));
    EXPECT_TRUE(Shows(h, "MusicSwitchOff"));
    EXPECT_TRUE(Sound(h)->BgSource->mute());
    EXPECT_TRUE(Sound(h)->tapSource->mute());

    h.Restart();
    h.Step(2);
    EXPECT_EQ(h.device().prefs->GetInt("Sound", -1), 0);
    EXPECT_EQ(h.device().prefs->GetInt("Music", -1), 0);
    AudioManager* sound = Sound(h);
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->Sound());
    EXPECT_FALSE(sound->Music());
    EXPECT_TRUE(sound->BgSource->mute());
    EXPECT_TRUE(Shows(h, "SoundSwitchOff"));
    EXPECT_TRUE(Shows(h, "MusicSwitchOff"));
    EXPECT_EQ(Volume(h), 0) << "the template's volume follows the switch";
    for (const char* button :
         {"RightThemeButton", "LeftThemeButton", "RateButton", "MusicSwitch"}) {
        ASSERT_TRUE(h.Tap(button));
        EXPECT_FALSE(OneShotExists(h.device())) << button;
    }
    // Switching the sound on again is heard at once.
    ASSERT_TRUE(h.Tap("SoundSwitch"));
    EXPECT_TRUE(OneShotExists(h.device()));
    EXPECT_EQ(h.device().prefs->GetInt("Sound", -1), 1);
}

TEST(SoundSwitchesTest, ThePausePanelsSwitchesSilenceTheMatchAndItsNextRun) {
    Options o = test::ProgramHarness::Headless("vsai");
    o.autoplay = true;
    test::ProgramHarness h(o);
    ASSERT_TRUE(h.StepUntil([&] { return OneShotExists(h.device()); }, 1200))
        << "a match with the sound on plays its cues";
    ASSERT_TRUE(h.Tap("PauseButton"));
    ASSERT_TRUE(h.Tap("PauseSoundSwitch"));
    ASSERT_TRUE(h.Tap("PauseMusicSwitch"));
    EXPECT_TRUE(Shows(h, "PauseSoundSwitchOff"));
    EXPECT_TRUE(Shows(h, "PauseMusicSwitchOff"));
    EXPECT_TRUE(Sound(h)->BgSource->mute());

    h.Restart();
    ASSERT_NE(Sound(h), nullptr);
    // The robot rolls and moves; no cue, no die rattle, no step makes a sound object.
    const int64_t from = h.device().time.frameCount;
    EXPECT_FALSE(h.StepUntil([&] { return OneShotExists(h.device()); }, 900));
    EXPECT_EQ(h.device().time.frameCount - from, 900);
    EXPECT_GT(h.program().record().rolls(), 2) << "the die was rolled meanwhile";
    EXPECT_FALSE(h.exited()) << "the match was still being played";
    EXPECT_FALSE(Sound(h)->Sound());
    EXPECT_TRUE(Sound(h)->BgSource->mute());
    ASSERT_TRUE(h.Tap("PauseButton"));
    EXPECT_TRUE(Shows(h, "PauseSoundSwitchOff"));
    EXPECT_TRUE(Shows(h, "PauseMusicSwitchOff"));
}

TEST(SoundSwitchesTest, TheStartMenusSoundSwitchIsTheSameStoredSwitch) {
    test::ProgramHarness h(test::ProgramHarness::OnScene("StartScene"));
    OpenStartMenu(h);
    EXPECT_TRUE(Shows(h, "SoundOnLabel"));
    ASSERT_TRUE(h.Tap("Audio"));
    EXPECT_TRUE(Shows(h, "SoundOffLabel"));
    EXPECT_FALSE(Sound(h)->Sound());
    EXPECT_EQ(h.device().prefs->GetInt("Sound", -1), 0);
    EXPECT_EQ(Volume(h), 0);

    // Into the board game's menu: its switch says off, and its buttons are silent.
    ASSERT_TRUE(h.Tap("Single Player"));
    ASSERT_TRUE(h.StepUntil([&] { return Shows(h, "SoundSwitch"); }, 300));
    h.Step();
    EXPECT_TRUE(Shows(h, "SoundSwitchOff"));
    ASSERT_TRUE(h.Tap("RightThemeButton"));
    EXPECT_FALSE(OneShotExists(h.device()));

    // A new run starts with the start menu saying what the store says.
    h.Restart();
    OpenStartMenu(h);
    EXPECT_TRUE(Shows(h, "SoundOffLabel"));
    EXPECT_FALSE(Shows(h, "SoundOnLabel"));
    ASSERT_TRUE(h.Tap("Audio"));
    EXPECT_TRUE(Shows(h, "SoundOnLabel"));
    EXPECT_TRUE(Sound(h)->Sound());
    EXPECT_EQ(h.device().prefs->GetInt("Sound", -1), 1);
    EXPECT_EQ(Volume(h), 1);
}
