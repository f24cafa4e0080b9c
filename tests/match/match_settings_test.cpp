// The device's match settings: what a fresh device starts from, the names the match and the menu
// read them by, and the command line's match landing in them.
#include "match/match_settings.h"

#include <utility>

#include <gtest/gtest.h>

#include "match/game_manager.h"
#include "platform/device.h"
#include "support/harness.h"
#include "support/program_harness.h"
#include "ui/main_menu_ui.h"

using platform::Device;

TEST(MatchSettingsTest, EachNamedSettingIsItsOwnFieldOfTheCurrentDevicesRecord) {
    test::Harness a;
    test::Harness b;
    {
        Device::Scope scope(a.device());
        // A reference to the device's live record: later writes through the old names show in it
        // without fetching it again.
        const MatchSettings& s = MatchSettings::Current();
        // The values the menu has always started from.
        EXPECT_EQ(s.selectedBoard, 2);
        EXPECT_EQ(s.numberOfPlayers, 4);
        EXPECT_EQ(s.gameMode, GameMode::online);
        EXPECT_FALSE(s.isFirstVariant || s.isSecondVariant);
        for (int party : {s.selectedPartyIndex, s.redPartyIndex, s.yellowPartyIndex,
                          s.greenPartyIndex, s.bluePartyIndex}) {
            EXPECT_EQ(party, -1);
        }
        EXPECT_EQ(s.theme, MatchTheme::Filmy);
        EXPECT_FALSE(s.startInLobby || s.startInPartySelect);

        // Distinct values through the old names, so a name wired to the wrong field shows.
        GameManager::selectedBoard = 1;
        GameManager::NumberOfPlayers = 3;
        GameManager::gameMode = GameMode::local;
        // Only one of the two variant flags is written, so a swapped pair would fail both checks
        // below. startInPartySelect and startInLobby are tested the same way.
        GameManager::IsSecondVariant = true;
        // The five party values differ from each other and from the starting -1, so two names
        // sharing a field, or a crossed pair, cannot go unnoticed.
        GameManager::selectedPartyIndex = 6;
        GameManager::redPartyIndex = 0;
        GameManager::yellowPartyIndex = 1;
        GameManager::greenPartyIndex = 2;
        GameManager::bluePartyIndex = 3;
        MainMenuUI::selectedMode = MainMenuUI::Mode::Political;
        MainMenuUI::startInPartySelect = true;
        EXPECT_EQ(s.selectedBoard, 1);
        EXPECT_EQ(s.numberOfPlayers, 3);
        EXPECT_EQ(s.gameMode, GameMode::local);
        EXPECT_FALSE(s.isFirstVariant);
        EXPECT_TRUE(s.isSecondVariant);
        EXPECT_EQ(s.selectedPartyIndex, 6);
        EXPECT_EQ(s.redPartyIndex, 0);
        EXPECT_EQ(s.yellowPartyIndex, 1);
        EXPECT_EQ(s.greenPartyIndex, 2);
        EXPECT_EQ(s.bluePartyIndex, 3);
        EXPECT_EQ(s.theme, MatchTheme::Political);
        EXPECT_FALSE(s.startInLobby);
        EXPECT_TRUE(s.startInPartySelect);
    }
    // The menu's fields are the device's too.
    Device::Scope scope(b.device());
    // Device b already existed when a was changed to Political with party select on, yet it must
    // still show the starting values.
    EXPECT_EQ(MainMenuUI::selectedMode.Get(), MainMenuUI::Mode::Filmy);
    EXPECT_FALSE(MainMenuUI::startInPartySelect.Get());
}

// Writes the field directly and reads it back by GameManager's name, so the limits must hold even
// for a writer that goes round that name: 0 reads as 2, 9 as 4, and 3 is unchanged.
TEST(MatchSettingsTest, ThePlayerCountWrittenIntoTheRecordStaysWithinTwoToFour) {
    test::Harness h;
    const std::pair<int, int> cases[] = {{0, 2}, {3, 3}, {9, 4}};
    for (auto [written, kept] : cases) {
        MatchSettings::Current().numberOfPlayers = written;
        EXPECT_EQ(GameManager::NumberOfPlayers.Get(), kept) << "written " << written;
    }
}

// Players 3, party 5 and board 1 differ from a fresh device's 4, -1 and 2, so these checks pass
// only if the options were carried over.
TEST(MatchSettingsTest, TheCommandLinesMatchLandsInTheRecord) {
    Options o = test::ProgramHarness::Headless("timed");
    o.players = 3;
    o.theme = "filmy";
    o.party = 5;
    o.board = 1;
    test::ProgramHarness h(o);
    Device::Scope scope(h.device());
    const MatchSettings& s = MatchSettings::Current();
    // The word timed has to select both the computer match and the first variant; a fresh device
    // starts with online and no variant.
    EXPECT_EQ(s.gameMode, GameMode::vsai);
    EXPECT_TRUE(s.isFirstVariant);
    EXPECT_FALSE(s.isSecondVariant);
    EXPECT_EQ(s.numberOfPlayers, 3);
    EXPECT_EQ(s.theme, MatchTheme::Filmy);
    EXPECT_EQ(s.selectedPartyIndex, 5);
    EXPECT_EQ(s.selectedBoard, 1);
}
