// The texts of every screen outside the match as a player reaches them by taps: the start scene
// with its panels and the first-launch notice, the main menu and each of its panels in both
// themes, the lobby with its boxes, the waiting room of a host and of a member, the pause panel
// offline and online, and the credits. On each, no two visible texts overlap and none runs out
// of its box, and every text reads on what is drawn under it, on the reference screen and on a
// larger one. The match itself is looked at by
// match_texts_test.cpp.
//
// With HOMEWARD_TEXT_PICTURES naming a folder, every screen looked at is written there as a PNG.
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "assets/ui_art.h"
#include "core/global_class.h"
#include "match/game_manager.h"
#include "platform/net/network_client.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/ui_kit.h"
#include "support/program_harness.h"
#include "support/text_layout.h"
#include "template/achievement_notice.h"
#include "template/menu_screen.h"
#include "ui/main_menu_ui.h"

namespace {

// About a second and a half: a fade has run out and panels have settled.
constexpr int SETTLE = 90;

class SceneTexts : public ::testing::TestWithParam<int> {
  protected:
    // Makes the program's screen the size under test.
    void Size(test::ProgramHarness& h) const {
        h.device().application.SetScreenSize(GetParam() * 9 / 16, GetParam());
    }
    // Looks at the program's screen now; every overlap is a failure, named by the screen.
    void Look(test::ProgramHarness& h, const std::string& screen) {
        const std::string name = screen + "_" + std::to_string(GetParam());
        look_.Picture(h.device(), name);
        for (const std::string& overlap : look_.Overlaps(h.device())) {
            if (seen_.insert(screen + overlap).second) ADD_FAILURE() << screen << ": " << overlap;
        }
        for (const std::string& poor : look_.PoorContrast(h.device())) {
            if (seen_.insert(screen + poor).second) ADD_FAILURE() << screen << ": " << poor;
        }
    }
    // Taps a control that must be there, then lets the screen settle and looks at it.
    void TapAndLook(test::ProgramHarness& h, const std::string& control,
                    const std::string& screen) {
        ASSERT_TRUE(h.Tap(control)) << control << " is not on the screen";
        h.Step(SETTLE);
        Look(h, screen);
    }
    static bool Shows(test::ProgramHarness& h, const std::string& name) { return h.Shows(name); }
    // The prefix of the menu's names for the theme on show.
    static std::string Theme(test::ProgramHarness& h) {
        platform::Device::Scope scope(h.device());
        return MainMenuUI::selectedMode.Get() == MainMenuUI::Mode::Filmy ? "Filmy" : "Political";
    }

  private:
    test::TextLook look_;
    std::set<std::string> seen_;
};

}  // namespace

TEST_P(SceneTexts, TheStartSceneItsNoticeAndItsPanels) {
    test::ProgramHarness h(test::ProgramHarness::OnScene("StartScene"));
    Size(h);
    // The first launch brings the notice of its achievement down over the start menu: looked
    // at as it slides in and while it rests.
    bool noticeSeen = false;
    for (int frame = 0; frame < 240; ++frame) {
        h.Step();
        if (Shows(h, AchievementNotice::CARD_NAME) && frame % 10 == 0) {
            noticeSeen = true;
            Look(h, "start_notice");
        }
    }
    EXPECT_TRUE(noticeSeen) << "the first launch shows its notice";
    h.Step(SETTLE);
    Look(h, "start_menu");
    TapAndLook(h, "PortalLogin", "start_login");
    h.Restart();
    Size(h);
    h.Step(240 + SETTLE);
    {
        // Some unlocked, some not: both kinds of entry show.
        platform::Device::Scope scope(h.device());
        GlobalClass::achievementsArray.Get()[2] = true;
        GlobalClass::achievementsArray.Get()[5] = true;
    }
    TapAndLook(h, "Achievements", "start_achievements");
    TapAndLook(h, "Back", "start_menu");
    TapAndLook(h, "Credits", "start_credits");
    TapAndLook(h, "Back", "start_menu");
    TapAndLook(h, "MoreGamesButton", "start_more_games");
    TapAndLook(h, "Back", "start_menu");
}

TEST_P(SceneTexts, TheMainMenuAndItsPanelsInBothThemes) {
    test::ProgramHarness h(test::ProgramHarness::OnScene("MainMenu"));
    Size(h);
    h.Step(SETTLE);
    Look(h, "menu");
    TapAndLook(h, "RightThemeButton", "menu_cricket");
    TapAndLook(h, "LeftThemeButton", "menu");
    TapAndLook(h, "LeftThemeButton", "menu_political");
    for (const char* theme : {"Political", "Filmy"}) {
        const std::string t = theme;
        ASSERT_EQ(Theme(h), t);
        TapAndLook(h, "PlayButton", t + "_play_menu");
        TapAndLook(h, t + "VariantsButton", t + "_quick_games");
        TapAndLook(h, t + "VariantsBack", t + "_play_menu");
        TapAndLook(h, t + "VsComputerButton", t + "_party_choice");
        // Another party, player count and board: the marks and names change.
        TapAndLook(h, t == "Political" ? "PoliticalParty7" : "FilmyRightSelect",
                   t + "_party_choice");
        TapAndLook(h, t + "P3Button", t + "_party_choice");
        TapAndLook(h, t + "BoardRightButton", t + "_party_choice");
        TapAndLook(h, t + "PlayerSelectionBack", t + "_play_menu");
        TapAndLook(h, t + "VsLocalButton", t + "_pass_and_play");
        TapAndLook(h, t + "PlayerSelectionBack", t + "_play_menu");
        TapAndLook(h, t + "PlayMenuBack", "menu_" + t);
        if (t == "Political") {
            ASSERT_TRUE(h.Tap("RightThemeButton"));
        }
    }
}

// Two programs meet in a room: the lobby and its three boxes, then the waiting room as its host
// and as a member sees it, with the countdown running; a host left alone sees the fallback
// notice when the countdown runs out.
TEST_P(SceneTexts, TheLobbyAndTheWaitingRoomOfAHostAndAMember) {
    test::LocalRoomService service;
    ASSERT_EQ(service.error(), "");
    Options o = test::ProgramHarness::OnScene("MainMenu");
    o.server = service.address();
    test::ProgramHarness host(o);
    o.seed = 2;
    test::ProgramHarness member(o);
    Size(host);
    Size(member);
    test::StepBoth(host, member, SETTLE);
    const std::string t = Theme(host);

    ASSERT_TRUE(host.Tap("PlayButton"));
    ASSERT_TRUE(host.Tap(t + "Online2PButton"));
    host.Step(30);
    Look(host, "lobby_connecting");
    ASSERT_TRUE(
        test::StepBothUntil(host, member, [&] { return Shows(host, t + "QuickMatchButton"); }));
    host.Step(SETTLE);
    Look(host, "lobby");
    TapAndLook(host, t + "CreateRoomButton", "lobby_create_room");
    TapAndLook(host, t + "CreateP4", "lobby_create_room");
    TapAndLook(host, t + "PrivateButton", "lobby_create_room");
    TapAndLook(host, t + "CreateRoomPanelClose", "lobby");
    TapAndLook(host, t + "PlayWithFriendsButton", "lobby_friends");
    TapAndLook(host, t + "FriendsPanelClose", "lobby");
    TapAndLook(host, t + "JoinRoomButton", "lobby_rooms");
    TapAndLook(host, t + "JoinRoomPanelClose", "lobby");
    ASSERT_TRUE(host.Tap(t + "QuickMatchButton"));
    ASSERT_TRUE(
        test::StepBothUntil(host, member, [&] { return Shows(host, t + "LeaveRoomButton"); }));
    host.Step(SETTLE);
    Look(host, "waiting_room_host_alone");

    ASSERT_TRUE(member.Tap("PlayButton"));
    ASSERT_TRUE(member.Tap(t + "Online2PButton"));
    ASSERT_TRUE(
        test::StepBothUntil(host, member, [&] { return Shows(member, t + "JoinRoomButton"); }));
    member.Step(10);
    ASSERT_TRUE(member.Tap(t + "JoinRoomButton"));
    test::StepBoth(host, member, 60);
    Look(member, "lobby_rooms_listed");
    std::string room;
    {
        platform::Device::Scope scope(host.device());
        room = platform::net::NetworkClient::Of(host.device()).CurrentRoom()->name;
    }
    ASSERT_TRUE(member.Tap(room));
    ASSERT_TRUE(
        test::StepBothUntil(host, member, [&] { return Shows(member, t + "LeaveRoomButton"); }));
    test::StepBoth(host, member, SETTLE);
    Look(member, "waiting_room_member");
    Look(host, "waiting_room_host");
    // The dialog of a lost connection, over the lobby.
    {
        platform::Device::Scope scope(member.device());
        member.device().FindIncludingInactive(t + "ConnectionLostPanel")->SetActive(true);
    }
    member.Step(40);
    Look(member, "lobby_connection_lost");
    {
        platform::Device::Scope scope(member.device());
        member.device().Find(t + "ConnectionLostPanel")->SetActive(false);
    }
    // The member goes; the host leaves too and quick-matches into a room of its own again,
    // where it waits out the countdown alone.
    ASSERT_TRUE(member.Tap(t + "LeaveRoomButton"));
    test::StepBoth(host, member, 30);
    ASSERT_TRUE(host.Tap(t + "LeaveRoomButton"));
    ASSERT_TRUE(
        test::StepBothUntil(host, member, [&] { return Shows(host, t + "QuickMatchButton"); }));
    host.Step(10);
    ASSERT_TRUE(host.Tap(t + "QuickMatchButton"));
    ASSERT_TRUE(
        test::StepBothUntil(host, member, [&] { return Shows(host, t + "LeaveRoomButton"); }));
    const auto notice = [&] {
        platform::Device::Scope scope(host.device());
        platform::GameObject* o = host.device().Find(t + "RoomFallbackNotice");
        return o && !o->GetComponent<platform::Text>()->text.empty();
    };
    ASSERT_TRUE(test::StepBothUntil(host, member, notice, 60 * 40)) << "the countdown ran out";
    Look(host, "waiting_room_fallback");
}

// Offline in both themes: the panel is dressed in the colours of the match's theme.
TEST_P(SceneTexts, ThePausePanelOfAMatchOffline) {
    for (const assets::Theme theme : {assets::Theme::Political, assets::Theme::Filmy}) {
        Options o = test::ProgramHarness::Headless("vsai");
        o.autoplay = true;
        o.theme = theme == assets::Theme::Filmy ? "filmy" : "political";
        test::ProgramHarness h(o);
        Size(h);
        h.Step(600);
        TapAndLook(h, "PauseButton", "pause_offline_" + o.theme);
        platform::Device::Scope scope(h.device());
        platform::GameObject* box = h.device().Find("PauseBox");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetComponent<platform::Image>()->sprite,
                  ui_kit::PanelFaceSprite(640, 540, assets::PaletteOf(theme).panel))
            << o.theme;
    }
}

TEST_P(SceneTexts, ThePausePanelOfAMatchOnline) {
    test::LocalRoomService service;
    ASSERT_EQ(service.error(), "");
    Options o = test::ProgramHarness::Headless("online");
    o.players = 2;
    o.server = service.address();
    test::ProgramHarness a(o);
    o.seed = 2;
    test::ProgramHarness b(o);
    Size(a);
    const auto started = [&] {
        platform::Device::Scope scope(a.device());
        GameManager* gm = GameManager::instance.Get().Get();
        return gm && gm->isStarted && a.device().Find("PauseButton");
    };
    ASSERT_TRUE(test::StepBothUntil(a, b, started, 20000)) << "the online match began";
    test::StepBoth(a, b, 60);
    // The first launch's achievement notice slides over whatever shows: the panel is looked at
    // once it has gone, however many frames meeting in the room took.
    ASSERT_TRUE(test::StepBothUntil(
        a, b, [&] { return !a.Shows(AchievementNotice::CARD_NAME); }, 2000));
    ASSERT_TRUE(a.Tap("PauseButton"));
    test::StepBoth(a, b, 40);
    Look(a, "pause_online");
    // The notice while a dropped connection is made again, then the dialog of a lost one, over
    // the match.
    ASSERT_TRUE(a.Tap("ResumeButton"));
    {
        platform::Device::Scope scope(a.device());
        GameManager::instance.Get().Get()->reconnectingNotice->SetActive(true);
    }
    test::StepBoth(a, b, 40);
    Look(a, "reconnecting");
    {
        platform::Device::Scope scope(a.device());
        GameManager::instance.Get().Get()->reconnectingNotice->SetActive(false);
        GameManager::instance.Get().Get()->connectionLostPanel->SetActive(true);
    }
    test::StepBoth(a, b, 40);
    Look(a, "connection_lost");
}

TEST_P(SceneTexts, TheCredits) {
    test::ProgramHarness h(test::ProgramHarness::OnScene("CreditsScene"));
    Size(h);
    h.Step(SETTLE);
    Look(h, "credits");
}

INSTANTIATE_TEST_SUITE_P(Screens, SceneTexts, ::testing::Values(1280, 1920));
