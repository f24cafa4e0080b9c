// Whole online matches on several devices in one process against a real room service on
// loopback: every device must see the same match.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/robot.h"
#include "match/game_manager.h"
#include "match/match_record.h"
#include "net/net_fixture.h"
#include "online/match_sync.h"
#include "platform/net/network_view.h"
#include "scenes/match_scene.h"
#include "scenes/scene_registry.h"

using namespace platform;
using namespace platform::net;
using nettest::Member;

namespace {

// One room member's match: its record lines and its robot.
struct Seat {
    Member* member = nullptr;
    std::shared_ptr<MatchRecord> record;
    std::vector<std::string> lines;
    std::unique_ptr<Robot> robot;
    bool playing = true;  // false: the robot never acts
};

class OnlineMatchTest : public nettest::NetFixture {
  protected:
    // The devices run many game seconds per wall second, so the calls of a few seconds of play
    // reach the service within milliseconds: its flood limit must not count them.
    void ConfigureServer(server::ServerOptions& options) override {
        options.limits.messagesPerSecond = options.limits.messageBurst = 1e9;
        options.limits.bytesPerSecond = options.limits.byteBurst = 1e12;
    }

    // n members in one room, each with the match settings a lobby would leave behind.
    void Room(int n) {
        for (int i = 0; i < n; ++i) {
            auto seat = std::make_unique<Seat>();
            seat->member = &AddMember("p" + std::to_string(i + 1));
            Device& d = seat->member->device();
            Device::Scope scope(d);
            seat->member->harness->Seed(100 + i);
            RegisterScenes(d);
            Seat* s = seat.get();
            seat->record = std::make_shared<MatchRecord>(
                [s](const std::string& l) { s->lines.push_back(l); }, 100 + i);
            MatchRecord::current = seat->record;
            GameManager::NumberOfPlayers = n;
            GameManager::gameMode = GameMode::online;
            GameManager::selectedBoard = 1;
            GameManager::redPartyIndex = 0;
            GameManager::yellowPartyIndex = 1;
            GameManager::greenPartyIndex = 2;
            GameManager::bluePartyIndex = 3;
            seat->robot = std::make_unique<Robot>(d, false);
            seats.push_back(std::move(seat));
            Enter(*seats.back()->member, "match", n);
        }
        ASSERT_TRUE(PumpUntil([&] {
            for (auto& s : seats) {
                if (static_cast<int>(s->member->client->PlayerList().size()) != n) return false;
            }
            return true;
        }));
    }

    GameManager* Gm(Seat& s) {
        Device::Scope scope(s.member->device());
        return GameManager::instance.Get().Get();
    }

    // The host loads the match scene; the others follow it.
    void StartMatch() {
        {
            Device::Scope scope(seats[0]->member->device());
            seats[0]->member->client->LoadLevel(match_scene::POLITICAL);
        }
        ASSERT_TRUE(PumpUntil([&] {
            for (auto& s : seats) {
                GameManager* gm = Gm(*s);
                if (!gm || !gm->isStarted) return false;
            }
            return true;
        })) << "not every device set the match up";
    }

    // One round: the service, then every device's robot and frame.
    void Round() {
        host->Service(0);
        for (auto& s : seats) {
            Device::Scope scope(s->member->device());
            if (s->playing) s->robot->Tick();
            s->member->harness->Step();
        }
    }

    bool PlayToEnd(int maxRounds) {
        for (int i = 0; i < maxRounds; ++i) {
            bool all = true;
            for (auto& s : seats) all = all && (!s->playing || s->record->ended());
            if (all) return true;
            Round();
        }
        return false;
    }

    // The lines every device must share, in order.
    static std::vector<std::string> Shared(const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (const auto& l : lines) {
            for (const char* e : {"roll", "move", "pass", "finish", "end"}) {
                if (l.rfind(std::string("{\"e\":\"") + e + "\"", 0) == 0) out.push_back(l);
            }
        }
        return out;
    }

    std::vector<std::unique_ptr<Seat>> seats;
};

// Every device ends with the same record lines and the same board; the host's set-up gave each
// member its seat colour by member number.
class WholeOnlineMatch : public OnlineMatchTest, public ::testing::WithParamInterface<int> {};

TEST_P(WholeOnlineMatch, EveryDeviceSeesTheSameMatch) {
    const int n = GetParam();
    Room(n);
    StartMatch();
    const PlayerType colours[4] = {PlayerType::RED, PlayerType::YELLOW, PlayerType::GREEN,
                                   PlayerType::BLUE};
    for (int i = 0; i < n; ++i) {
        GameManager* gm = Gm(*seats[i]);
        EXPECT_EQ(gm->mePlayer, colours[i]) << "member " << i + 1;
        EXPECT_EQ(gm->playerIdPlayerTypeList.size(), static_cast<size_t>(n));
        EXPECT_EQ(gm->CurrentPlayerIndex(), Gm(*seats[0])->CurrentPlayerIndex());
        Device::Scope scope(seats[i]->member->device());
        EXPECT_EQ(GameManager::selectedBoard.Get(), 1);
    }

    ASSERT_TRUE(PlayToEnd(600000)) << "the match did not end on every device";
    const auto hostLines = Shared(seats[0]->lines);
    EXPECT_GT(hostLines.size(), 20u);
    std::string hostHash;
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(Shared(seats[i]->lines), hostLines) << "member " << i + 1;
        Device::Scope scope(seats[i]->member->device());
        const std::string hash = MatchRecord::BoardHash(Gm(*seats[i])->players);
        if (i == 0) hostHash = hash;
        EXPECT_EQ(hash, hostHash) << "member " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Seats, WholeOnlineMatch, ::testing::Values(2, 3, 4));

// A member that is not the host cannot set the match up, and one whose seat is not the current
// seat cannot roll or move for it: every device drops such calls with a warning.
TEST_F(OnlineMatchTest, ForgedCallsAreDroppedEverywhere) {
    Room(2);
    StartMatch();
    // Let the guest forge while it is the host's seat's turn.
    GameManager* host = Gm(*seats[0]);
    ASSERT_TRUE(PumpUntil([&] {
        Round();
        return host->currentPlayer && host->currentPlayer->playerType == PlayerType::RED &&
               host->waitingForRoll;
    }));
    seats[0]->playing = false;  // the host's seat stays idle: nothing else happens meanwhile
    const size_t before = seats[0]->lines.size();
    {
        Device::Scope scope(seats[1]->member->device());
        NetworkView* view = Gm(*seats[1])->networkView;
        view->Call("SetDiceValue", Target::Others, 6);
        view->Call("onTokenMove", Target::Others, 1);
        view->Call("SetupGame", Target::Others);
        view->Call("ChangeValues", Target::Others, 1);
    }
    for (int i = 0; i < 200; ++i) Round();
    test::Harness& h = *seats[0]->member->harness;
    EXPECT_TRUE(h.LogContains("Dropped \"SetDiceValue\" from member 2"));
    EXPECT_TRUE(h.LogContains("Dropped \"onTokenMove\" from member 2"));
    EXPECT_TRUE(h.LogContains("Dropped \"SetupGame\" from member 2: only the host sends it"));
    EXPECT_TRUE(h.LogContains("Dropped \"ChangeValues\" from member 2: only the host sends it"));
    EXPECT_EQ(seats[0]->lines.size(), before);
    EXPECT_EQ(host->players.size(), 2u);
    EXPECT_EQ(host->currentPlayer->playerType, PlayerType::RED);
}

// An idle member's first two time-outs are rolled and played for it by the host; the third
// sends it to the menu and closes its connection, and the others play on without its seat.
TEST_F(OnlineMatchTest, AnIdleMemberIsPlayedForTwiceAndRemovedAtItsThirdTimeOut) {
    Room(3);
    seats[2]->playing = false;
    StartMatch();
    const int idleActor = seats[2]->member->client->LocalPlayer().actorNumber;
    auto idleMoves = [&](Seat& s) {
        int n = 0;
        for (const auto& l : s.lines) {
            if (l.rfind("{\"e\":\"roll\",\"seat\":\"GREEN\"", 0) == 0) ++n;
        }
        return n;
    };
    GameManager* host = Gm(*seats[0]);
    ASSERT_TRUE(PlayToEnd(400000)) << "the others did not finish";
    EXPECT_EQ(host->playerIdAFKCountDict[idleActor], 3);
    EXPECT_EQ(Gm(*seats[1])->playerIdAFKCountDict[idleActor], 3);
    EXPECT_GE(idleMoves(*seats[0]), 2);  // at least its two automatic rolls
    EXPECT_EQ(host->players.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Shared(seats[i]->lines), Shared(seats[0]->lines)) << "member " << i + 1;
        EXPECT_TRUE(std::find(seats[i]->lines.begin(), seats[i]->lines.end(),
                              "{\"e\":\"leave\",\"seat\":\"GREEN\"}") != seats[i]->lines.end());
    }
    EXPECT_TRUE(PumpUntil([&] { return !seats[2]->member->client->IsConnected(); }));
    Device::Scope scope(seats[2]->member->device());
    EXPECT_EQ(seats[2]->member->device().scenes.GetActiveScene().name, "MainMenu");
}

// A member leaving during another seat's turn sends everybody to the menu three seconds later;
// a second press of the exit button announces nothing more.
TEST_F(OnlineMatchTest, AMemberLeavingDuringAnotherSeatsTurnEndsTheMatchForAll) {
    Room(3);
    StartMatch();
    GameManager* leaver = Gm(*seats[1]);
    ASSERT_TRUE(PumpUntil([&] {
        Round();
        return leaver->currentPlayer && leaver->currentPlayer->playerType != PlayerType::YELLOW;
    }));
    {
        Device::Scope scope(seats[1]->member->device());
        leaver->LeftRoom();
        leaver->LeftRoom();
    }
    auto inMenu = [&](Seat& s) {
        return s.member->device().scenes.GetActiveScene().name == "MainMenu";
    };
    for (int i = 0; i < 60; ++i) Round();  // one second: nobody but the leaver is in the menu
    EXPECT_FALSE(inMenu(*seats[0]));
    EXPECT_TRUE(PumpUntil([&] {
        Round();
        return inMenu(*seats[0]) && inMenu(*seats[1]) && inMenu(*seats[2]);
    }));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(std::count(seats[i]->lines.begin(), seats[i]->lines.end(),
                             "{\"e\":\"leave\",\"seat\":\"YELLOW\"}"),
                  1)
            << "member " << i + 1;
    }
}

// The host's own third time-out hands the host role on; the former host goes to the menu and the
// others finish the match on the new host's clocks.
TEST_F(OnlineMatchTest, AnIdleHostHandsTheHostRoleOnAtItsThirdTimeOut) {
    Room(3);
    seats[0]->playing = false;
    StartMatch();
    ASSERT_TRUE(PlayToEnd(400000)) << "the others did not finish";
    EXPECT_TRUE(seats[1]->member->client->IsMasterClient());
    EXPECT_FALSE(seats[0]->member->client->InRoom());
    EXPECT_EQ(seats[0]->member->device().scenes.GetActiveScene().name, "MainMenu");
    EXPECT_EQ(Shared(seats[1]->lines), Shared(seats[2]->lines));
    EXPECT_EQ(Gm(*seats[1])->players.size(), 2u);
}

}  // namespace
