// The menu's online lobby on several devices in one process against one room service on the
// in-memory network: quick matches, rooms, the waiting room, the parties and the host's start.
#include "online/lobby.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "match/game_manager.h"
#include "platform/game_object.h"
#include "platform/net/net_fixture.h"
#include "platform/net/network_view.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/main_menu_scene.h"
#include "scenes/scene_registry.h"
#include "ui/main_menu_ui.h"

using namespace platform;
using namespace platform::net;
using nettest::Member;

namespace {

// Runs f with a member's device current.
template <class F>
auto On(Member& m, F f) {
    Device::Scope scope(m.device());
    return f();
}

class LobbyTest : public nettest::NetFixture {
  protected:
    // A device on the menu of a theme, its lobby not yet opened.
    Member& AddPlayer(const std::string& nick, MainMenuUI::Mode theme = MainMenuUI::Mode::Political,
                      uint64_t seed = 0) {
        auto m = std::make_unique<Member>();
        m->harness = std::make_unique<test::Harness>();
        Device& d = m->device();
        Device::Scope scope(d);
        m->harness->Seed(seed ? seed : 500 + members.size());
        m->client = &NetworkClient::Of(d);
        m->client->AddCallbackTarget(&m->recorder);
        m->client->SetNickName(nick);
        // As the program sets it: a dropped connection is made again while the seat is held.
        Lobby::connectionSettings = Settings();
        MainMenuUI::selectedMode = theme;
        GameManager::gameMode = GameMode::vsai;
        RegisterScenes(d);
        d.LoadSceneNow("MainMenu");
        members.push_back(std::move(m));
        return *members.back();
    }

    static std::string T(MainMenuUI::Mode theme) {
        return theme == MainMenuUI::Mode::Political ? "Political" : "Filmy";
    }

    Lobby* LobbyOf(Member& m) {
        Device::Scope scope(m.device());
        MainMenuUI* menu = Menu(m);
        GameObject* panel = MainMenuUI::selectedMode.Get() == MainMenuUI::Mode::Political
                                ? menu->politicalLobby
                                : menu->filmyLobby;
        return panel->GetComponent<Lobby>();
    }
    MainMenuUI* Menu(Member& m) {
        Device::Scope scope(m.device());
        return m.device().FindObjectOfType<MainMenuUI>();
    }

    // Through the menu into the lobby of the theme (2, 3 or 4 from the play menu), until the
    // service's lobby is joined.
    Lobby* OpenLobby(Member& m, int count = 2) {
        const std::string t = T(On(m, [] { return MainMenuUI::selectedMode.Get(); }));
        EXPECT_TRUE(TapOnScreen(m, "PlayButton"));
        EXPECT_TRUE(TapOnScreen(m, t + "Online" + std::to_string(count) + "PButton"));
        Lobby* lobby = LobbyOf(m);
        EXPECT_TRUE(PumpUntil([&] { return lobby->LobbyObject->activeInHierarchy(); }))
            << "the lobby did not open";
        return lobby;
    }

    // Taps the middle of the named element where it shows on the screen, as a player would: an
    // element covered by another panel, or off the screen, does not get the tap.
    bool TapOnScreen(Member& m, const std::string& name) {
        Device::Scope scope(m.device());
        GameObject* o = m.device().Find(name);
        auto* rect = o ? o->GetComponent<RectTransform>() : nullptr;
        if (!rect) return false;
        const Rect r = rect->ScreenRect();
        m.harness->TapAt({r.x + r.width / 2, r.y + r.height / 2});
        return true;
    }

    bool Tap(Member& m, const std::string& name) {
        const std::string t = T(On(m, [] { return MainMenuUI::selectedMode.Get(); }));
        return TapOnScreen(m, t + name);
    }

    bool InRoom(Member& m) { return m.client->InRoom(); }
    int Party(Member& m) {
        return On(m, [] { return GameManager::selectedPartyIndex.Get(); });
    }

    // Whether sub-element e (0 frame, 1 own mark, 2 rival mark) of party k shows on a device.
    bool Mark(Member& m, int k, int e) {
        Lobby* lobby = LobbyOf(m);
        Transform* list =
            On(m, [] { return MainMenuUI::selectedMode.Get(); }) == MainMenuUI::Mode::Political
                ? lobby->politicalSelectionTransform
                : lobby->filmySelectionTransform;
        return list->GetChild(k)->GetChild(e)->gameObject().activeSelf();
    }
    // The marks of every party of a device, as "k:fo r" pieces for the parties with any mark.
    std::string Marks(Member& m) {
        std::string s;
        const int count =
            On(m, [] { return MainMenuUI::selectedMode.Get(); }) == MainMenuUI::Mode::Political
                ? Lobby::POLITICAL_PARTY_COUNT
                : Lobby::FILMY_PARTY_COUNT;
        for (int k = 0; k < count; ++k) {
            const bool f = Mark(m, k, 0), o = Mark(m, k, 1), r = Mark(m, k, 2);
            if (!f && !o && !r) continue;
            s += std::to_string(k) + ":" + (f ? "f" : "") + (o ? "o" : "") + (r ? "r" : "") + " ";
        }
        return s;
    }

    // Quick match into the host's room, and wait until the member has its party.
    void QuickMatchIn(Member& m, const std::string& button = "QuickMatchButton") {
        Lobby* lobby = OpenLobby(m);
        ASSERT_TRUE(PumpUntil([&] { return lobby->roomListReceived; }));
        ASSERT_TRUE(Tap(m, button));
        ASSERT_TRUE(PumpUntil([&] { return InRoom(m) && Party(m) != -1; }))
            << m.client->nickName() << " got no room or no party";
    }

    void SettleAll() { PumpFor(0.2); }
};

// Two devices meet by quick match: the host's room, the parties, the waiting-room pictures, the
// countdown stopped by the arrival, and the host's start that brings both into the match scene
// with the parties by colour.
TEST_F(LobbyTest, TwoDevicesQuickMatchAndTheHostStarts) {
    Member& a = AddPlayer("anna");
    Member& b = AddPlayer("ben");
    Lobby* la = OpenLobby(a);
    ASSERT_TRUE(PumpUntil([&] { return la->roomListReceived; }));
    ASSERT_TRUE(Tap(a, "QuickMatchButton"));
    ASSERT_TRUE(PumpUntil([&] { return InRoom(a) && Party(a) == 0; }));
    const Room* room = a.client->CurrentRoom();
    // The room every program's quick match of two looks for first.
    EXPECT_EQ(room->name, "quick-2-0");
    EXPECT_TRUE(room->isVisible);
    EXPECT_EQ(room->maxPlayers, 2);
    EXPECT_TRUE(a.client->IsMasterClient());
    EXPECT_TRUE(la->startCountdownToCheckForPlayers);
    EXPECT_EQ(la->coundownTimerForCheckingPlayersText->text,
              "Starting against the computer in 30 s");
    EXPECT_EQ(la->playerRoomNameText->text, "Quick match");
    EXPECT_EQ(Marks(a), "0:fo ");
    EXPECT_FALSE(la->roomStartButton->activeSelf());

    // The second device sees the room in its list and quick-matches into it.
    Lobby* lb = OpenLobby(b);
    ASSERT_TRUE(PumpUntil([&] { return lb->roomInfo.size() == 1; }));
    EXPECT_EQ(lb->RoomsParent->childCount(), 1);
    EXPECT_EQ(lb->RoomAvailable->text, room->name + "\n");
    ASSERT_TRUE(Tap(b, "QuickMatchButton"));
    ASSERT_TRUE(PumpUntil([&] { return InRoom(b) && Party(b) == 1; }));
    SettleAll();
    EXPECT_EQ(b.client->CurrentRoom()->name, room->name);
    EXPECT_FALSE(la->startCountdownToCheckForPlayers) << "the arrival stops the countdown";
    EXPECT_EQ(la->PlayerCount->text, "2");
    // Both see how full the room is, the joining member too.
    EXPECT_EQ(la->roomCountText->text, "2 of 2 players");
    EXPECT_EQ(lb->roomCountText->text, "2 of 2 players");
    EXPECT_TRUE(la->roomStartButton->activeSelf());
    EXPECT_FALSE(lb->roomStartButton->activeSelf());
    EXPECT_FALSE(la->searchingIndicator->activeSelf());
    EXPECT_FALSE(lb->searchingIndicator->activeSelf());
    EXPECT_FALSE(la->waitingIndicator->activeSelf());
    EXPECT_TRUE(lb->waitingIndicator->activeSelf());
    EXPECT_TRUE(la->playerBalletTwoPlayer->activeSelf());
    EXPECT_TRUE(lb->playerBalletTwoPlayer->activeSelf());
    EXPECT_EQ(Marks(a), "0:fo 1:fr ");
    EXPECT_EQ(Marks(b), "0:fr 1:fo ");

    // The host starts (twice: once counts).
    {
        Device::Scope scope(a.device());
        la->StartTheGame();
        la->StartTheGame();
    }
    ASSERT_TRUE(PumpUntil([&] {
        return a.device().scenes.GetActiveScene().name == "PoliticalMainScene" &&
               b.device().scenes.GetActiveScene().name == "PoliticalMainScene";
    }));
    for (Member* m : {&a, &b}) {
        EXPECT_EQ(On(*m, [] { return GameManager::NumberOfPlayers.Get(); }), 2);
        EXPECT_EQ(On(*m, [] { return GameManager::redPartyIndex.Get(); }), 0);
        EXPECT_EQ(On(*m, [] { return GameManager::yellowPartyIndex.Get(); }), 1);
        EXPECT_EQ(On(*m, [] { return GameManager::greenPartyIndex.Get(); }), -1);
        EXPECT_EQ(On(*m, [] { return GameManager::gameMode.Get(); }), GameMode::online);
    }
    // The match sets itself up on both, from the host's calls.
    EXPECT_TRUE(PumpUntil([&] {
        for (Member* m : {&a, &b}) {
            GameManager* gm = On(*m, [] { return GameManager::instance.Get().Get(); });
            if (!gm || !gm->isStarted) return false;
        }
        return true;
    }));
    int starts = 0;
    for (const auto& e : a.harness->log().Entries())
        starts += e.text.rfind("Players : ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(starts, 1);
    EXPECT_FALSE(a.client->CurrentRoom()->isOpen);

    // Back from the match (as its end panel sends them), both land in the lobby again, still
    // connected, with a fresh room list, and can meet again.
    for (Member* m : {&a, &b}) {
        Device::Scope scope(m->device());
        m->client->LeaveRoom();
        MainMenuUI::startInLobby = true;
        m->device().scenes.LoadScene("MainMenu");
    }
    ASSERT_TRUE(PumpUntil([&] {
        for (Member* m : {&a, &b}) {
            if (On(*m, [] { return GameManager::instance.Get().Get(); })) return false;
            if (!Menu(*m) || !LobbyOf(*m)->roomListReceived) return false;
        }
        return true;
    }));
    ASSERT_TRUE(Tap(a, "QuickMatchButton"));
    ASSERT_TRUE(PumpUntil([&] { return InRoom(a) && Party(a) == 0; }));
    ASSERT_TRUE(PumpUntil([&] { return LobbyOf(b)->roomInfo.size() == 1; }));
    ASSERT_TRUE(Tap(b, "QuickMatchButton"));
    ASSERT_TRUE(PumpUntil([&] { return InRoom(b) && Party(b) == 1; }));
    EXPECT_EQ(a.client->CurrentRoom()->name, b.client->CurrentRoom()->name);
}

// Parties in a room of four: the lowest free party for each newcomer, refused requests for held
// parties, a late joiner that shows every other member's current party only, and a departure
// that frees the party (and its slot) everywhere.
TEST_F(LobbyTest, PartiesAreHandedOutRequestedAndFreed) {
    Member& a = AddPlayer("anna");
    Member& b = AddPlayer("ben");
    Member& c = AddPlayer("cleo");
    Lobby* la = OpenLobby(a, 4);
    ASSERT_TRUE(PumpUntil([&] { return la->roomListReceived; }));
    ASSERT_TRUE(Tap(a, "FourPlayerQuickMatchButton"));
    ASSERT_TRUE(PumpUntil([&] { return InRoom(a) && Party(a) == 0; }));
    EXPECT_EQ(a.client->CurrentRoom()->maxPlayers, 4);
    QuickMatchIn(b, "FourPlayerQuickMatchButton");
    QuickMatchIn(c, "FourPlayerQuickMatchButton");
    EXPECT_EQ(Party(b), 1);
    EXPECT_EQ(Party(c), 2);

    // A held party: nothing changes anywhere.
    const std::string before = Marks(a) + "|" + Marks(b) + "|" + Marks(c);
    ASSERT_TRUE(TapOnScreen(b, "RoomPoliticalParty0"));
    SettleAll();
    EXPECT_EQ(Party(b), 1);
    EXPECT_EQ(Marks(a) + "|" + Marks(b) + "|" + Marks(c), before);

    // A free one: granted and shown everywhere.
    ASSERT_TRUE(TapOnScreen(b, "RoomPoliticalParty5"));
    ASSERT_TRUE(PumpUntil([&] { return Party(b) == 5; }));
    SettleAll();
    EXPECT_EQ(Marks(a), "0:fo 2:fr 5:fr ");
    EXPECT_EQ(Marks(b), "0:fr 2:fr 5:fo ");
    EXPECT_EQ(Marks(c), "0:fr 2:fo 5:fr ");

    // A late joiner rebuilds the others' current parties from the room's kept calls.
    Member& d = AddPlayer("dev");
    QuickMatchIn(d, "FourPlayerQuickMatchButton");
    SettleAll();
    EXPECT_EQ(Party(d), 1);
    EXPECT_EQ(Marks(d), "0:fr 1:fo 2:fr 5:fr ");
    EXPECT_FALSE(a.client->CurrentRoom()->isOpen) << "the fourth arrival closes the room";
    EXPECT_FALSE(a.client->CurrentRoom()->isVisible);

    // Cleo leaves: her party is free on every device and the room reopens.
    {
        Device::Scope scope(c.device());
        Menu(c)->Back();
    }
    ASSERT_TRUE(PumpUntil([&] { return a.client->PlayerList().size() == 3; }));
    SettleAll();
    EXPECT_EQ(Marks(a), "0:fo 1:fr 5:fr ");
    EXPECT_EQ(Marks(b), "0:fr 1:fr 5:fo ");
    EXPECT_EQ(Marks(d), "0:fr 1:fo 5:fr ");
    EXPECT_EQ(Marks(c), "") << "leaving clears the leaver's marks";
    EXPECT_TRUE(a.client->CurrentRoom()->isOpen);
    EXPECT_TRUE(a.client->CurrentRoom()->isVisible);
    EXPECT_EQ(la->PlayerCount->text, "3");

    // A newcomer takes the freed slot and the lowest free party; nobody shares a slot.
    Member& e = AddPlayer("eve");
    QuickMatchIn(e, "FourPlayerQuickMatchButton");
    EXPECT_EQ(Party(e), 2);
    const auto& slots = la->slotMembers();
    EXPECT_EQ(slots[2], e.client->LocalPlayer().actorNumber);
    EXPECT_EQ(la->selectedPartyList, (std::vector<int32_t>{0, 5, 2, 1}));

    // The host starts: each colour gets the party of the member who plays it (member order).
    {
        Device::Scope scope(a.device());
        la->StartTheGame();
    }
    ASSERT_TRUE(
        PumpUntil([&] { return e.device().scenes.GetActiveScene().name == "PoliticalMainScene"; }));
    // Member order is actor order: anna, ben, dev, eve.
    EXPECT_EQ(On(e, [] { return GameManager::redPartyIndex.Get(); }), 0);
    EXPECT_EQ(On(e, [] { return GameManager::yellowPartyIndex.Get(); }), 5);
    EXPECT_EQ(On(e, [] { return GameManager::greenPartyIndex.Get(); }), 1);
    EXPECT_EQ(On(e, [] { return GameManager::bluePartyIndex.Get(); }), 2);
    EXPECT_EQ(On(e, [] { return GameManager::NumberOfPlayers.Get(); }), 4);
}

// Rooms of a theme: listed only for that theme's lobbies, and refused by name to the other.
TEST_F(LobbyTest, RoomsKeepToTheirTheme) {
    Member& a = AddPlayer("anna");
    Member& b = AddPlayer("ben", MainMenuUI::Mode::Filmy);
    Lobby* la = OpenLobby(a);
    {
        Device::Scope scope(a.device());
        la->createRoomText->SetText("Our Room");
    }
    ASSERT_TRUE(Tap(a, "CreateRoomButton"));
    ASSERT_TRUE(Tap(a, "CreateButton"));
    ASSERT_TRUE(PumpUntil([&] { return InRoom(a); }));
    EXPECT_EQ(a.client->CurrentRoom()->name, "Our Room");

    Lobby* lb = OpenLobby(b);
    ASSERT_TRUE(PumpUntil([&] { return lb->roomListReceived; }));
    SettleAll();
    EXPECT_TRUE(lb->roomInfo.empty()) << "a film lobby lists no election rooms";
    {
        Device::Scope scope(b.device());
        lb->createRoomText->SetText("Our Room");
    }
    ASSERT_TRUE(Tap(b, "JoinByNameButton"));
    ASSERT_TRUE(PumpUntil([&] { return !lb->joinFailedText->text.empty(); }));
    EXPECT_FALSE(InRoom(b));
    EXPECT_EQ(a.client->PlayerList().size(), 1u);
}

// A service that is closing says so to the lobby, and a new room is refused with its reason.
TEST_F(LobbyTest, AClosingServiceIsToldInTheLobbyAndStartsNoNewRoom) {
    Member& a = AddPlayer("anna");
    Lobby* la = OpenLobby(a);
    ASSERT_TRUE(PumpUntil([&] { return la->roomListReceived; }));
    service().Drain("The room service is closing soon and starts no new matches.");
    ASSERT_TRUE(PumpUntil([&] { return !la->joinFailedText->text.empty(); }));
    EXPECT_EQ(la->joinFailedText->text,
              "The room service is closing soon and starts no new matches.");
    {
        Device::Scope scope(a.device());
        la->joinFailedText->text.clear();
        la->createRoomText->SetText("Late Room");
    }
    ASSERT_TRUE(Tap(a, "CreateRoomButton"));
    ASSERT_TRUE(Tap(a, "CreateButton"));
    ASSERT_TRUE(PumpUntil([&] { return !la->joinFailedText->text.empty(); }));
    EXPECT_FALSE(InRoom(a));
}

// The room list follows the service while it shows (an entry made then joins with a tap) and
// after the lobby has been closed and opened again.
TEST_F(LobbyTest, TheRoomListJoinsByTapAndFollowsAReopenedLobby) {
    Member& a = AddPlayer("anna");
    Member& b = AddPlayer("ben");
    Member& c = AddPlayer("cleo");
    Lobby* lb = OpenLobby(b);
    ASSERT_TRUE(Tap(b, "JoinRoomButton"));
    Lobby* lc = OpenLobby(c);
    {
        Device::Scope scope(c.device());
        Menu(c)->Back();
    }
    Lobby* la = OpenLobby(a);
    for (const char* name : {"First", "Second"}) {
        {
            Device::Scope scope(a.device());
            if (InRoom(a)) la->ExitWindow();
            la->createRoomText->SetText(name);
        }
        ASSERT_TRUE(PumpUntil([&] { return a.client->InLobby(); }));
        ASSERT_TRUE(Tap(a, "CreateRoomButton"));
        ASSERT_TRUE(Tap(a, "CreateButton"));
        ASSERT_TRUE(PumpUntil([&] { return InRoom(a) && a.client->CurrentRoom()->name == name; }));
    }
    ASSERT_TRUE(PumpUntil([&] { return lb->roomInfo.size() == 1; }));
    SettleAll();
    EXPECT_EQ(lb->roomInfo.front().name, "Second");
    EXPECT_EQ(lb->RoomsParent->childCount(), 1) << "the last list's entries only";
    EXPECT_EQ(RectTransform::Of(lb->RoomsParent->GetChild(0)->gameObject()).anchoredPosition.y, 0)
        << "the first row of the list";
    ASSERT_TRUE(TapOnScreen(b, "Second"));
    ASSERT_TRUE(PumpUntil([&] { return InRoom(b) && Party(b) == 1; }));

    // Cleo's lobby was closed meanwhile; opened again, it lists the room as it is now.
    ASSERT_TRUE(TapOnScreen(c, "PoliticalOnline2PButton"));
    SettleAll();
    ASSERT_EQ(lc->roomInfo.size(), 1u);
    EXPECT_EQ(lc->roomInfo.front().name, "Second");
    EXPECT_EQ(lc->roomInfo.front().playerCount, 2);
}

// Made rooms: the name field or "VESSA_ROOM" and a number, private stays unlisted (also after a
// departure), and PCreate4P always lists its room.
TEST_F(LobbyTest, CreatedRoomsArePublicOrPrivateAsChosen) {
    Member& a = AddPlayer("anna");
    Member& b = AddPlayer("ben");
    Lobby* la = OpenLobby(a);
    ASSERT_TRUE(Tap(a, "CreateRoomButton"));
    ASSERT_TRUE(Tap(a, "CreateP3"));
    ASSERT_TRUE(Tap(a, "PrivateButton"));
    EXPECT_EQ(la->roomOpenCloseText->text, "PRIVATE");
    ASSERT_TRUE(Tap(a, "CreateButton"));
    ASSERT_TRUE(PumpUntil([&] { return InRoom(a); }));
    const Room room = *a.client->CurrentRoom();
    EXPECT_EQ(room.name.rfind("VESSA_ROOM", 0), 0u) << room.name;
    const int number = std::stoi(room.name.substr(10));
    EXPECT_TRUE(number >= 1 && number <= 998) << room.name;
    EXPECT_FALSE(room.isVisible);
    EXPECT_EQ(room.maxPlayers, 3);

    // A friend joins by name and leaves again: the room stays private.
    Lobby* lb = OpenLobby(b);
    ASSERT_TRUE(PumpUntil([&] { return lb->roomListReceived; }));
    EXPECT_TRUE(lb->roomInfo.empty());
    {
        Device::Scope scope(b.device());
        lb->createRoomText->SetText(room.name);
    }
    ASSERT_TRUE(Tap(b, "JoinByNameButton"));
    ASSERT_TRUE(PumpUntil([&] { return InRoom(b) && Party(b) == 1; }));
    ASSERT_TRUE(TapOnScreen(b, "PoliticalLeaveRoomButton"));
    ASSERT_TRUE(PumpUntil([&] { return a.client->PlayerList().size() == 1; }));
    SettleAll();
    EXPECT_FALSE(a.client->CurrentRoom()->isVisible);
    EXPECT_TRUE(a.client->CurrentRoom()->isOpen);
    EXPECT_EQ(Marks(a), "0:fo ");
    EXPECT_EQ(la->PlayerCount->text, "1");

    // The host leaves too, and makes a room for friends: listed, whatever the choice said.
    ASSERT_TRUE(TapOnScreen(a, "PoliticalLeaveRoomButton"));
    ASSERT_TRUE(PumpUntil([&] { return !InRoom(a) && a.client->InLobby(); }));
    ASSERT_TRUE(Tap(a, "PlayWithFriendsButton"));
    ASSERT_TRUE(Tap(a, "FriendsCreate"));
    ASSERT_TRUE(PumpUntil([&] { return InRoom(a); }));
    EXPECT_TRUE(a.client->CurrentRoom()->isVisible);
}

// The host alone: the countdown shows whole seconds from 30 and then sends the host into a game
// against the computer; leaving the room before that stops it.
TEST_F(LobbyTest, TheHostsCountdownEndsInAGameAgainstTheComputer) {
    Member& a = AddPlayer("anna");
    Member& b = AddPlayer("ben");
    for (Member* m : {&a, &b}) {
        Lobby* lobby = OpenLobby(*m);
        ASSERT_TRUE(PumpUntil([&] { return lobby->roomListReceived; }));
        {
            Device::Scope scope(m->device());
            lobby->createRoomText->SetText(m->client->nickName() + "'s room");
        }
        ASSERT_TRUE(Tap(*m, "CreateRoomButton"));
        ASSERT_TRUE(Tap(*m, "CreateButton"));
        ASSERT_TRUE(PumpUntil([&] { return InRoom(*m); }));
        SettleAll();
    }
    EXPECT_EQ(LobbyOf(a)->roomCountText->text, "1 of 2 players");
    // Ben leaves his room and goes back to the play menu before his countdown ends.
    {
        Device::Scope scope(b.device());
        Menu(b)->Back();
    }
    // 31 s of game time on both devices and the network.
    Lobby* la = LobbyOf(a);
    const Ref<Text> notice(la->fallbackNotice), countdown(la->coundownTimerForCheckingPlayersText);
    bool told = false;
    for (int i = 0; i < 31 * 60; ++i) {
        AdvanceNetwork();
        a.harness->Step();
        b.harness->Step();
        // The host is told, in the countdown's place, why a game against the computer begins.
        if (!told && notice.Get() && notice.Get()->text == Lobby::FALLBACK_NOTICE) {
            told = true;
            EXPECT_EQ(countdown.Get()->text, "");
        }
    }
    EXPECT_TRUE(told);
    a.harness->StepSeconds(1.5f);  // the fade into the match
    EXPECT_EQ(a.device().scenes.GetActiveScene().name, "PoliticalMainScene");
    EXPECT_EQ(On(a, [] { return GameManager::gameMode.Get(); }), GameMode::vsai);
    EXPECT_EQ(On(a, [] { return GameManager::NumberOfPlayers.Get(); }), 2);
    EXPECT_FALSE(InRoom(a));
    EXPECT_EQ(b.device().scenes.GetActiveScene().name, "MainMenu");
    EXPECT_EQ(On(b, [] { return GameManager::gameMode.Get(); }), GameMode::online);
}

// A member in the waiting room whose network goes: within the service's time-out it is told in
// a dialog, out of the room with nothing of it left on screen; the dialog's button goes back to
// the menu, and the lobby connects afresh once the network is back. The host, meanwhile, counts
// the member gone once the service reports it.
TEST_F(LobbyTest, ALostConnectionIsToldAndTheLobbyConnectsAgain) {
    Member& a = AddPlayer("anna");
    Member& b = AddPlayer("ben");
    QuickMatchIn(a);
    QuickMatchIn(b);
    Lobby* lb = LobbyOf(b);
    // A short drop: told at once, and back in the same room.
    network->Cut(b.device());
    EXPECT_TRUE(PumpUntil([&] { return lb->connectionLostPanel->activeInHierarchy(); }, 10))
        << "the member was not told within 10 s";
    EXPECT_EQ(lb->connectionLostText->text, "Connection lost. Getting back into the room");
    PumpFor(3);
    network->Restore(b.device());
    EXPECT_TRUE(PumpUntil([&] { return !lb->connectionLostPanel->activeInHierarchy(); }, 5));
    EXPECT_TRUE(InRoom(b));
    EXPECT_TRUE(lb->roomPanel->activeSelf());
    EXPECT_EQ(a.client->PlayerList().size(), 2u);

    // A long one: the room is gone for it once its seat's grace is over.
    network->Cut(b.device());
    EXPECT_TRUE(PumpUntil(
        [&] { return lb->connectionLostText->text == "Connection to the room service was lost."; },
        40));
    EXPECT_FALSE(InRoom(b));
    EXPECT_FALSE(lb->roomPanel->activeSelf()) << "the dead room is off the screen";
    EXPECT_FALSE(lb->LobbyObject->activeSelf());

    network->Restore(b.device());
    ASSERT_TRUE(Tap(b, "ConnectionLostPanelButton"));
    SettleAll();
    EXPECT_FALSE(lb->connectionLostPanel->activeSelf());
    EXPECT_TRUE(Menu(b)->politicalPlayMenu->activeSelf()) << "back on the menu";
    ASSERT_TRUE(Tap(b, "Online2PButton"));
    EXPECT_TRUE(PumpUntil([&] { return lb->roomListReceived && lb->LobbyObject->activeSelf(); }))
        << "the lobby connects again";

    // The host heard of the departure from the service, after its grace period.
    EXPECT_TRUE(PumpUntil([&] { return a.client->PlayerList().size() == 1; }, 40));
}

// The host leaving the waiting room sends every member back to the play menu, out of the room.
TEST_F(LobbyTest, TheHostLeavingSendsEveryoneBack) {
    Member& a = AddPlayer("anna");
    Member& b = AddPlayer("ben");
    QuickMatchIn(a);
    QuickMatchIn(b);
    {
        Device::Scope scope(a.device());
        Menu(a)->Back();
    }
    ASSERT_TRUE(PumpUntil([&] { return !InRoom(b); }));
    EXPECT_TRUE(Menu(b)->politicalPlayMenu->activeSelf());
    EXPECT_FALSE(Menu(b)->politicalLobby->activeSelf());
}

// Calls only the host may send, from another member: every device ignores them.
TEST_F(LobbyTest, ForgedHostCallsAreIgnored) {
    Member& a = AddPlayer("anna");
    Member& b = AddPlayer("ben");
    QuickMatchIn(a);
    QuickMatchIn(b);
    SettleAll();
    const RoomMember anna = a.client->LocalPlayer();
    {
        Device::Scope scope(b.device());
        Lobby* lb = LobbyOf(b);
        lb->networkView->Call("SetPlayers", Target::Others, 2, 7, 7, -1, -1);
        lb->networkView->Call("startmatch", Target::Others);
        lb->networkView->Call("SetSpecificPlayerClientRpc", Target::Others, 6, anna);
        lb->networkView->Call("RemoveSelectPlayerClientRPC", Target::Others, 0);
        lb->networkView->Call("GotoMenuClientRPC", Target::Others);
        // A party request in another member's name.
        CallOptions toHost;
        toHost.target = Target::Master;
        lb->networkView->Call("SelectPlayerServerRpc", toHost, 0, 4, anna);
    }
    SettleAll();
    EXPECT_EQ(a.device().scenes.GetActiveScene().name, "MainMenu");
    EXPECT_TRUE(InRoom(a));
    EXPECT_EQ(Party(a), 0);
    EXPECT_EQ(Marks(a), "0:fo 1:fr ");
    EXPECT_NE(On(a, [] { return GameManager::redPartyIndex.Get(); }), 7);
    EXPECT_TRUE(a.harness->LogContains("who is not the host; dropped"));
}

}  // namespace
