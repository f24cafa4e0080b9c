// The main menu scene driven through its buttons: carousel, panels, party lists, board selector
// and the way back from a match.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "match/game_manager.h"
#include "platform/ads/house_ads.h"
#include "platform/settings.h"
#include "scenes/main_menu_scene.h"
#include "scenes/scene_registry.h"
#include "services/ads_manager.h"
#include "support/harness.h"
#include "ui/main_menu_ui.h"

namespace {

using Mode = MainMenuUI::Mode;

// The menu scene on a fresh device (so every static starts at its initial value), one frame run.
class MainMenuTest : public testing::Test {
  protected:
    void SetUp() override { Load(); }

    // Enters the menu, also a second time within a test. Statics belong to the device and outlive
    // the scene, so values set before a repeated call reach the new menu. The menu pointer is
    // looked up again because the load builds a new one.
    void Load() {
        platform::Device::Scope scope(h.device());
        // Registration happens once per device; a repeated Load finds the scenes already listed.
        if (h->scenes.sceneCountInBuildSettings() == 0) RegisterScenes(h.device());
        h->LoadSceneNow(main_menu_scene::NAME);
        h.Step();
        menu = h->FindObjectOfType<MainMenuUI>();
        ASSERT_NE(menu, nullptr);
    }

    // The search includes inactive objects, so a misspelt name fails the test instead of passing
    // as hidden. An object under a hidden parent counts as not shown.
    bool Shown(const std::string& name) {
        platform::GameObject* o = h->FindIncludingInactive(name);
        EXPECT_NE(o, nullptr) << name;
        return o && o->activeInHierarchy();
    }
    // The count runs from the start of the test, so expected values add up over all earlier
    // presses.
    int Played(const char* clip) { return h->nullAudio()->CountPlayed(clip); }
    // A failed assertion here leaves only this helper; the test records the failure and goes on
    // with its next line.
    void Tap(const std::string& name) { ASSERT_TRUE(h.Tap(name)) << "no active " << name; }

    test::Harness h;
    MainMenuUI* menu = nullptr;
};

TEST_F(MainMenuTest, CarouselMovesOneCardAndEveryPressSoundsEvenAtTheEnds) {
    platform::Device::Scope scope(h.device());
    EXPECT_EQ(MainMenuUI::selectedMode.Get(), Mode::Filmy);
    struct Row {
        const char* button;
        Mode mode;
        float holderX;
        int dot;
        bool play;
    };
    // Cards lie 720 apart with the middle one at 0, so x is (1 - dot) * 720: dot 0 gives 720 and
    // dot 2 gives -720. The repeated rows press against an end, where the card stays but the sound
    // still plays.
    const Row rows[] = {
        {"LeftThemeButton", Mode::Political, 720, 0, true},
        {"LeftThemeButton", Mode::Political, 720, 0, true},  // the left end
        {"RightThemeButton", Mode::Filmy, 0, 1, true},
        {"RightThemeButton", Mode::Cricket, -720, 2, false},
        {"RightThemeButton", Mode::Cricket, -720, 2, false},  // the right end
        {"LeftThemeButton", Mode::Filmy, 0, 1, true},
    };
    int presses = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.button) + " press " + std::to_string(presses + 1));
        Tap(r.button);
        ++presses;
        EXPECT_EQ(MainMenuUI::selectedMode.Get(), r.mode);
        EXPECT_EQ(menu->themeHolder->localPosition, platform::Vector3(r.holderX, -100, 0));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Shown("ThemeDot" + std::to_string(i)), i == r.dot);
        EXPECT_EQ(Shown("PlayButton"), r.play);
        EXPECT_EQ(Played("menu-play"), presses);
    }
}

TEST_F(MainMenuTest, CricketCardOpensNothingAndStartsNothing) {
    platform::Device::Scope scope(h.device());
    Tap("RightThemeButton");
    ASSERT_EQ(MainMenuUI::selectedMode.Get(), Mode::Cricket);
    // The methods are called directly because the play button is hidden on this card, and Tap
    // needs an active button.
    menu->Play();
    menu->PlayVsComputer();
    menu->OpenVariantsOptionMenu();
    menu->Play2P();
    menu->StartGame();
    menu->Back();
    // Long enough for a scene change begun by mistake to show up in the checks below.
    h.StepSeconds(1.5f);
    EXPECT_TRUE(Shown("MainMenuPanel"));
    for (const char* t : {"Political", "Filmy"}) {
        for (const char* panel : {"PlayMenu", "Variants", "PlayerSelection", "Lobby"}) {
            EXPECT_FALSE(Shown(std::string(t) + panel)) << t << panel;
        }
    }
    EXPECT_EQ(h->scenes.GetActiveScene().name, main_menu_scene::NAME);
    // Six methods were called above but five sounds are expected, so one of them adds no
    // menu-play.
    EXPECT_EQ(Played("menu-play"), 1 + 5);  // the carousel press and the five sounding operations
}

TEST_F(MainMenuTest, PanelsFollowTheButtons) {
    platform::Device::Scope scope(h.device());
    Tap("LeftThemeButton");  // Political
    Tap("PlayButton");
    EXPECT_FALSE(Shown("MainMenuPanel"));
    EXPECT_TRUE(Shown("PoliticalPlayMenu"));
    EXPECT_TRUE(menu->bannerRequested());

    Tap("PoliticalOnline2PButton");
    EXPECT_TRUE(Shown("PoliticalLobby"));
    EXPECT_EQ(GameManager::gameMode.Get(), GameMode::online);
    Tap("PoliticalLobbyBack");
    EXPECT_FALSE(Shown("PoliticalLobby"));
    EXPECT_TRUE(Shown("PoliticalPlayMenu"));

    Tap("PoliticalVariantsButton");
    EXPECT_TRUE(Shown("PoliticalVariants"));
    Tap("PoliticalTurnsButton");
    EXPECT_FALSE(Shown("PoliticalVariants"));
    EXPECT_TRUE(Shown("PoliticalPlayerSelection"));
    // The turns button sets both variant flags, so exactly one is on, and it also selects play
    // against the computer.
    EXPECT_FALSE(GameManager::IsFirstVariant.Get());
    EXPECT_TRUE(GameManager::IsSecondVariant.Get());
    EXPECT_EQ(GameManager::gameMode.Get(), GameMode::vsai);

    Tap("PoliticalPlayerSelectionBack");
    EXPECT_FALSE(Shown("PoliticalPlayerSelection"));
    Tap("PoliticalPlayMenuBack");
    EXPECT_TRUE(Shown("MainMenuPanel"));
    EXPECT_FALSE(Shown("PoliticalPlayMenu"));

    Tap("WebPageButton");
    ASSERT_EQ(h->application.openedUrls.size(), 1u);
    EXPECT_EQ(h->application.openedUrls[0], platform::CurrentSettings().studioWebPage);
    // Checked before the exit button is tapped, so the quit request below can only come from that
    // tap.
    EXPECT_FALSE(h->application.quitRequested);
    Tap("ExitButton");
    EXPECT_TRUE(h->application.quitRequested);
}

TEST_F(MainMenuTest, BoardSelectorWrapsBothWaysAndThePlayerCountTakesIt) {
    platform::Device::Scope scope(h.device());
    Tap("LeftThemeButton");
    Tap("PlayButton");
    Tap("PoliticalVsComputerButton");
    // Gives the index of the preview in view, or -1 unless exactly one is shown, so two boards
    // left on together fail the test.
    auto shownBoard = [&] {
        int shown = -1, count = 0;
        for (int b = 0; b < 3; ++b) {
            if (Shown("PoliticalBoardPreview" + std::to_string(b))) {
                shown = b;
                ++count;
            }
        }
        return count == 1 ? shown : -1;
    };
    EXPECT_EQ(shownBoard(), 0);
    // Left from board 0 wraps to 2, and the right press that follows wraps from 2 back to 0.
    Tap("PoliticalBoardLeftButton");
    EXPECT_EQ(menu->buttonIndex, 2);
    EXPECT_EQ(shownBoard(), 2);
    EXPECT_EQ(GameManager::selectedBoard.Get(), 2);
    Tap("PoliticalBoardRightButton");
    EXPECT_EQ(shownBoard(), 0);
    EXPECT_EQ(GameManager::selectedBoard.Get(), 0);
    Tap("PoliticalBoardRightButton");
    GameManager::selectedBoard = 0;  // the count buttons take the board from the selector
    Tap("PoliticalP3Button");
    // The last right press left the selector on 1, so the count button has replaced the 0 written
    // just before it.
    EXPECT_EQ(GameManager::selectedBoard.Get(), 1);
    EXPECT_EQ(GameManager::NumberOfPlayers.Get(), 3);
    EXPECT_TRUE(Shown("PoliticalP3Chosen"));
    EXPECT_FALSE(Shown("PoliticalP2Chosen"));
    EXPECT_EQ(Played("ballot-paper"), 1);
}

TEST_F(MainMenuTest, PartySelectionMovesTheFrameAndTheMark) {
    platform::Device::Scope scope(h.device());
    Tap("LeftThemeButton");
    Tap("PlayButton");
    Tap("PoliticalVsComputerButton");
    // Opening the selection has already chosen party 2, with no tap on a party.
    EXPECT_EQ(GameManager::selectedPartyIndex.Get(), 2);
    EXPECT_TRUE(Shown("PoliticalParty2Frame"));
    Tap("PoliticalParty5");
    EXPECT_EQ(GameManager::selectedPartyIndex.Get(), 5);
    // All eight entries are checked, so a frame or mark left behind on party 2 would be found.
    for (int k = 0; k < 8; ++k) {
        const std::string e = "PoliticalParty" + std::to_string(k);
        EXPECT_EQ(Shown(e + "Frame"), k == 5) << e;
        EXPECT_EQ(Shown(e + "OwnMark"), k == 5) << e;
        EXPECT_FALSE(Shown(e + "RivalMark")) << e;
    }
    // One sound for the automatic choice of party 2 and one for the tap on party 5.
    EXPECT_EQ(Played("ballot-box"), 2);
}

TEST_F(MainMenuTest, FilmCarouselStopsAtBothEnds) {
    platform::Device::Scope scope(h.device());
    menu->FilmyRightSelect();  // no party chosen yet: nothing moves
    EXPECT_EQ(GameManager::selectedPartyIndex.Get(), -1);
    Tap("PlayButton");  // the film card is in view at start
    Tap("FilmyVsComputerButton");
    platform::Transform* list = menu->filmySelectionTransform;
    EXPECT_EQ(list->localPosition.x, 0);  // party 2 in the middle
    // From party 2 the first two taps reach party 0 and the third has nowhere to go.
    for (int i = 0; i < 3; ++i) Tap("FilmyLeftSelect");
    EXPECT_EQ(GameManager::selectedPartyIndex.Get(), 0);
    // Parties are 500 apart with party 2 at 0, so x is (2 - index) * 500: party 0 gives 1000 and
    // party 6 gives -2000.
    EXPECT_EQ(list->localPosition.x, 1000);
    // Six of the eight taps move the list, from party 0 to party 6; the other two meet the end.
    for (int i = 0; i < 8; ++i) Tap("FilmyRightSelect");
    EXPECT_EQ(GameManager::selectedPartyIndex.Get(), 6);
    EXPECT_EQ(list->localPosition.x, -2000);
    EXPECT_TRUE(Shown("FilmyParty6Frame"));
    EXPECT_FALSE(Shown("FilmyParty5Frame"));
    // The 1 is the automatic choice on opening, then two moves left and six right; taps at an end
    // are silent.
    EXPECT_EQ(Played("ballot-box"), 1 + 2 + 6);  // the selections that moved
}

TEST_F(MainMenuTest, PassAndPlayKeepsTheEarlierParty) {
    platform::Device::Scope scope(h.device());
    Tap("LeftThemeButton");
    Tap("PlayButton");
    Tap("PoliticalVsLocalButton");
    // Pass and play chooses no party itself, so the index keeps its initial -1 here and the 4
    // picked later on.
    EXPECT_EQ(GameManager::selectedPartyIndex.Get(), -1);
    EXPECT_EQ(GameManager::gameMode.Get(), GameMode::local);
    Tap("PoliticalPlayerSelectionBack");
    Tap("PoliticalVsComputerButton");
    Tap("PoliticalParty4");
    Tap("PoliticalPlayerSelectionBack");
    Tap("PoliticalVsLocalButton");
    EXPECT_EQ(GameManager::selectedPartyIndex.Get(), 4);
    EXPECT_EQ(GameManager::NumberOfPlayers.Get(), 2);
}

// Each case sets the two start flags as a finished match would, loads the menu again and checks
// which panel opens. All cases share one device, so every static a case depends on is set afresh.
TEST_F(MainMenuTest, StartFlagsRouteTheReturnFromAMatch) {
    struct Case {
        const char* name;
        bool lobby, partySelect;
        const char* panel;
        bool banner;
        GameMode mode;
    };
    const Case cases[] = {
        {"online", true, false, "FilmyLobby", true, GameMode::online},
        {"offline", false, true, "FilmyPlayerSelection", true, GameMode::vsai},
        {"plain", false, false, "MainMenuPanel", false, GameMode::local},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            platform::Device::Scope scope(h.device());
            MainMenuUI::startInLobby = c.lobby;
            MainMenuUI::startInPartySelect = c.partySelect;
            // Starting values that differ from what a return sets: local would become online or
            // vsai, and 4 players would become 2.
            GameManager::gameMode = GameMode::local;
            GameManager::NumberOfPlayers = 4;
            GameManager::IsFirstVariant = true;
        }
        Load();
        platform::Device::Scope scope(h.device());
        EXPECT_TRUE(Shown(c.panel));
        EXPECT_EQ(Shown("MainMenuPanel"), !c.lobby && !c.partySelect);
        EXPECT_EQ(menu->bannerRequested(), c.banner);
        EXPECT_EQ(GameManager::gameMode.Get(), c.mode);
        // The banner column also tells a return from a plain start: a return resets the count to
        // 2, a plain start leaves the 4.
        EXPECT_EQ(GameManager::NumberOfPlayers.Get(), c.banner ? 2 : 4);
        EXPECT_TRUE(GameManager::IsFirstVariant.Get()) << "the variant is offered again";
        // The menu clears both flags once it has used them, so a later load opens the main panel.
        EXPECT_FALSE(MainMenuUI::startInLobby.Get());
        EXPECT_FALSE(MainMenuUI::startInPartySelect.Get());
        if (c.partySelect) {
            EXPECT_EQ(GameManager::selectedPartyIndex.Get(), 2);
            EXPECT_TRUE(Shown("FilmyParty2OwnMark"));
        }
    }
}

TEST_F(MainMenuTest, StartGameFadesIntoTheThemesMatchScene) {
    {
        platform::Device::Scope scope(h.device());
        // Leaves a board choice and a stopped clock behind, as a paused match could, for the next
        // load to reset.
        GameManager::selectedBoard = 2;
        h->time.timeScale = 0;
    }
    Load();
    platform::Device::Scope scope(h.device());
    EXPECT_EQ(GameManager::selectedBoard.Get(), 0) << "the menu starts on board 0";
    EXPECT_EQ(h->time.timeScale, 1);
    Tap("LeftThemeButton");
    Tap("PlayButton");
    Tap("PoliticalVsComputerButton");
    Tap("PoliticalStartGameButton");
    EXPECT_EQ(h->scenes.GetActiveScene().name, main_menu_scene::NAME) << "the fade comes first";
    // The scene changes only when the fade is done, so the test steps until the new name appears,
    // within a limit.
    ASSERT_TRUE(
        h.StepUntil([&] { return h->scenes.GetActiveScene().name == "PoliticalMainScene"; }, 120));
}

// Does not use the fixture, whose SetUp loads the menu at once: here the ads must be installed
// before the first load.
TEST(MainMenuBannerTest, TheBannerFollowsTheWayTheMenuWasEntered) {
    test::Harness h;
    platform::Device::Scope scope(h.device());
    platform::ads::HouseAdsConfig config;
    // With no load time the banner can be ready within the few frames stepped below.
    config.loadSeconds = 0;
    // The test keeps its own share of the ads object so that it can ask whether the banner is up.
    auto house = std::make_shared<platform::ads::HouseAdsSdk>(h.device(), config);
    platform::ads::InstallSdk(house);
    h->CreateObject("AdsManager")->AddComponent<AdsManager>();
    RegisterScenes(h.device());
    MainMenuUI::startInLobby = true;  // back from an online match
    h->LoadSceneNow(main_menu_scene::NAME);
    h.Step(3);
    ASSERT_TRUE(MainMenuUI::AdsAvailable());
    EXPECT_TRUE(house->IsBannerShown());

    h->LoadSceneNow(main_menu_scene::NAME);  // a plain start
    h.Step(3);
    // The banner from the first load was still up, so the plain start has to take it down, not
    // just leave it unrequested.
    EXPECT_FALSE(house->IsBannerShown());
    ASSERT_TRUE(h.Tap("PlayButton"));
    // Opening the play menu asks for the banner again, without another scene load.
    EXPECT_TRUE(house->IsBannerShown());
}

}  // namespace
