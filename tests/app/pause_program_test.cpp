// The pause panel and the adverts in the program as a player meets them: offline the open panel
// stops the whole match, online it says that the match goes on; an interstitial never opens over
// the pause panel or an end panel, and while one shows no key reaches the game.
#include <string>

#include <gtest/gtest.h>

#include "app/desktop_shortcuts.h"
#include "match/dice_cube.h"
#include "match/game_manager.h"
#include "match/match_record.h"
#include "platform/ads/ads_sdk.h"
#include "platform/ads/house_ads.h"
#include "platform/ui/text.h"
#include "services/ads_manager.h"
#include "support/program_harness.h"
#include "ui/pause_menu_ui.h"

namespace {

constexpr int TEN_SECONDS = static_cast<int>(10 / test::ProgramHarness::STEP);

Options Playing(const std::string& mode) {
    Options o = test::ProgramHarness::Headless(mode);
    o.players = 4;
    o.seed = 3;
    o.autoplay = true;
    return o;
}

GameManager* Gm() {
    return GameManager::instance.Get().Get();
}

// What must not change while the match is stopped.
struct MatchState {
    float clock = 0;
    int turnsLeft = 0;
    float adTimer = 0;
    int rolls = 0;
    int dieValue = 0;
    std::string board;

    static MatchState Of(platform::Device& d) {
        platform::Device::Scope scope(d);
        GameManager& gm = *Gm();
        MatchState s;
        s.clock = gm.firstVariantTimer;
        s.turnsLeft = gm.numberOfTurnsSecondVariant;
        s.adTimer = gm.adTimer;
        s.rolls = MatchRecord::current.Get() ? MatchRecord::current.Get()->rolls() : -1;
        s.dieValue = gm.dice ? gm.dice->value : 0;
        s.board = MatchRecord::BoardHash(gm.players);
        return s;
    }
    bool operator==(const MatchState&) const = default;
};

std::ostream& operator<<(std::ostream& os, const MatchState& s) {
    return os << "clock " << s.clock << ", turns left " << s.turnsLeft << ", advert timer "
              << s.adTimer << ", rolls " << s.rolls << ", die " << s.dieValue << ", board "
              << s.board;
}

platform::ads::HouseAdsSdk& HouseSdk() {
    return dynamic_cast<platform::ads::HouseAdsSdk&>(*platform::ads::CurrentSdk());
}

// Steps until the match runs (past a variant's intro) and a few rolls have been made.
void StartPlaying(test::ProgramHarness& h) {
    ASSERT_TRUE(h.StepUntil([&] {
        platform::Device::Scope scope(h.device());
        GameManager* gm = Gm();
        return gm && gm->isStarted && gm->didVariantGameStart && MatchRecord::current.Get() &&
               MatchRecord::current.Get()->rolls() >= 3;
    }));
}

}  // namespace

class PausedOffline : public ::testing::TestWithParam<const char*> {};

TEST_P(PausedOffline, TheOpenPanelStopsTheClocksTheSeatsAndTheAdvertTimer) {
    test::ProgramHarness h(Playing(GetParam()));
    StartPlaying(h);
    ASSERT_TRUE(h.Tap("PauseButton"));
    const MatchState before = MatchState::Of(h.device());
    // Keys other than Esc do nothing behind the panel.
    EXPECT_FALSE(HandleDesktopShortcut(h.device(), platform::Key::Space));
    EXPECT_FALSE(HandleDesktopShortcut(h.device(), platform::Key::Num1));
    h.Step(TEN_SECONDS);
    EXPECT_EQ(MatchState::Of(h.device()), before);
    PauseMenuUI* pause = h.device().FindObjectOfType<PauseMenuUI>();
    ASSERT_TRUE(pause && pause->notice);
    EXPECT_EQ(pause->notice->text, PauseMenuUI::OFFLINE_NOTICE);

    // The quarter turn is still watched while the match stands still.
    ASSERT_TRUE(h.Tap("RotateBoardButton"));
    h.Step(60);
    EXPECT_EQ(MatchState::Of(h.device()), before);

    // Resumed, the match goes on where it stood.
    ASSERT_TRUE(h.Tap("ResumeButton"));
    h.Step(TEN_SECONDS);
    const MatchState after = MatchState::Of(h.device());
    EXPECT_GT(after.rolls, before.rolls);
    if (std::string(GetParam()) == "timed") {
        EXPECT_LT(after.clock, before.clock);
    }
}

INSTANTIATE_TEST_SUITE_P(Variants, PausedOffline, ::testing::Values("vsai", "timed", "turns"));

TEST(PauseAndAdverts, TheMenuButtonLeavesAStoppedMatchAndTheMenuRunsOnGameTime) {
    test::ProgramHarness h(Playing("timed"));
    StartPlaying(h);
    ASSERT_TRUE(h.Tap("PauseButton"));
    ASSERT_TRUE(h.Tap("MenuButton"));
    EXPECT_TRUE(
        h.StepUntil([&] { return h.device().scenes.GetActiveScene().name == "MainMenu"; }, 600));
    EXPECT_EQ(h.device().time.timeScale, 1);
}

TEST(PauseAndAdverts, AnInterstitialDueOverThePausePanelWaitsUntilItCloses) {
    test::ProgramHarness h(Playing("vsai"));
    StartPlaying(h);
    ASSERT_TRUE(h.StepUntil([&] { return HouseSdk().IsInterstitialReady(); }));
    platform::Device::Scope scope(h.device());
    AdsManager* ads = AdsManager::instance.Get().Get();
    ASSERT_TRUE(ads);
    const int shows = HouseSdk().shows();
    ASSERT_TRUE(h.Tap("PauseButton"));
    // The advert timer runs out while the panel is open (an online break arrives the same way).
    ads->ShowInterstitialAd();
    h.Step(30);
    EXPECT_FALSE(HouseSdk().IsShowingFullScreen());
    EXPECT_TRUE(ads->IsInterstitialWaiting());
    // The tap meant for the panel reaches it.
    ASSERT_TRUE(h.Tap("ResumeButton"));
    h.Step(2);
    EXPECT_EQ(HouseSdk().shows(), shows + 1) << "shown once the panel closed";
    EXPECT_TRUE(HouseSdk().IsShowingFullScreen() || !ads->IsInterstitialWaiting());
}

TEST(PauseAndAdverts, WhileAnAdvertShowsNoKeyOrTapReachesTheGame) {
    test::ProgramHarness h(Playing("vsai"));
    StartPlaying(h);
    ASSERT_TRUE(h.StepUntil([&] { return HouseSdk().IsInterstitialReady(); }));
    platform::Device::Scope scope(h.device());
    HouseSdk().config.closeByItself = false;
    AdsManager* ads = AdsManager::instance.Get().Get();
    ads->ShowInterstitialAd();
    h.Step(1);
    ASSERT_TRUE(HouseSdk().IsShowingFullScreen());
    ASSERT_TRUE(ads->IsShowingAdvert());
    for (platform::Key k : {platform::Key::Escape, platform::Key::Space, platform::Key::Enter,
                            platform::Key::Num1, platform::Key::Num4}) {
        EXPECT_FALSE(HandleDesktopShortcut(h.device(), k)) << static_cast<int>(k);
    }
    // A tap where the pause button shows lands on the advert.
    EXPECT_TRUE(h.Tap("PauseButton"));
    h.Step(2);
    PauseMenuUI* pause = h.device().FindObjectOfType<PauseMenuUI>();
    ASSERT_TRUE(pause);
    EXPECT_FALSE(pause->IsOpen());
    HouseSdk().Close();
    h.Step(2);
    EXPECT_FALSE(ads->IsShowingAdvert());
    EXPECT_TRUE(HandleDesktopShortcut(h.device(), platform::Key::Escape));
    h.Step(1);
    EXPECT_TRUE(pause->IsOpen());
}

TEST(PauseAndAdverts, AnInterstitialWaitsForAnEndPanelToClose) {
    test::ProgramHarness h(Playing("vsai"));
    StartPlaying(h);
    ASSERT_TRUE(h.StepUntil([&] { return HouseSdk().IsInterstitialReady(); }));
    platform::Device::Scope scope(h.device());
    GameManager* gm = Gm();
    ASSERT_TRUE(gm->someoneElseWonPanel);
    const int shows = HouseSdk().shows();
    gm->someoneElseWonPanel->SetActive(true);  // another seat has just finished
    AdsManager::instance.Get()->ShowInterstitialAd();
    h.Step(20);
    EXPECT_EQ(HouseSdk().shows(), shows);
    gm->HideSomeoneElseWonUI();
    h.Step(2);
    EXPECT_EQ(HouseSdk().shows(), shows + 1);
}
