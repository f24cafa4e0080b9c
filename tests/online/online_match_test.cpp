// Whole online matches on several devices in one process against one room service, on the
// in-memory network and game time (and one over ENet): every device must see the same match.
#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/robot.h"
#include "match/board_positions.h"
#include "match/dice_cube.h"
#include "match/game_manager.h"
#include "match/match_record.h"
#include "match/node.h"
#include "match/roll_dice_button.h"
#include "online/match_sync.h"
#include "platform/ads/ads_sdk.h"
#include "platform/net/net_fixture.h"
#include "platform/net/network_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/match_scene.h"
#include "scenes/scene_registry.h"
#include "services/ads_manager.h"
#include "support/websocket_client.h"
#include "ui/main_menu_ui.h"
#include "ui/pause_menu_ui.h"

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
    bool playing = true;     // false: the robot never acts
    bool rollsOnly = false;  // the robot rolls but never chooses a token
};

// An advertising SDK with an interstitial always ready that closes only when the test says so.
class HeldAdvertSdk : public platform::ads::AdsSdk {
  public:
    int shown = 0;
    void ValidateIntegration() override {}
    void Init(const std::string&) override {}
    void OnApplicationPause(bool) override {}
    void LoadRewardedVideo() override {}
    bool IsRewardedVideoAvailable() const override { return false; }
    void ShowRewardedVideo() override {}
    void LoadInterstitial() override {}
    bool IsInterstitialReady() const override { return true; }
    void ShowInterstitial() override { ++shown; }
    void LoadBanner(platform::ads::BannerSize, platform::ads::BannerPosition) override {}
    void DisplayBanner() override {}
    void HideBanner() override {}
    void DestroyBanner() override {}
};

bool InMenu(Member& m) {
    return m.device().scenes.GetActiveScene().name == "MainMenu";
}

class OnlineMatchTest : public nettest::NetFixture {
  protected:
    // Over ENet the devices run many game seconds per wall second, so the calls of a few seconds
    // of play reach the service within milliseconds: its flood limit must not count them. On the
    // in-memory network the service counts game seconds, and its limits stand.
    void ConfigureServer(server::ServerOptions& options) override {
        options.limits.referee = Referee();
        if (!RealNetwork()) return;
        options.limits.messagesPerSecond = options.limits.messageBurst = 1e9;
        options.limits.bytesPerSecond = options.limits.byteBurst = 1e12;
    }

    // n members in one room, each with the match settings a lobby would leave behind.
    void Room(int n, const std::string& name = "match") {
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
            Enter(*seats.back()->member, name, n);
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
        })) << "not every device set the match up"
            <<
            [&] {
                std::string why;
                for (auto& s : seats) {
                    GameManager* gm = Gm(*s);
                    Device::Scope scope(s->member->device());
                    why += " [" + s->member->device().scenes.GetActiveScene().name +
                           (gm ? (gm->isStarted ? " started" : " not started") : " no match") + "]";
                }
                return why;
            }();
    }

    // Waits, playing, until the current seat is (or is not) the colour.
    bool UntilTurnOf(PlayerType colour, bool is = true) {
        GameManager* gm = Gm(*seats[0]);
        return PumpUntil(
            [&] {
                Round();
                return gm->currentPlayer && gm->waitingForRoll &&
                       (gm->currentPlayer->playerType == colour) == is;
            },
            120);
    }

    // One round: the network, then every device's robot and frame. After each frame the turn's
    // phase on that device is the one its flags describe (the first disagreement fails the test).
    void Round() {
        AdvanceNetwork();
        for (auto& s : seats) {
            Device::Scope scope(s->member->device());
            const GameManager* seen = GameManager::instance.Get().Get();
            if (s->playing &&
                (!s->rollsOnly || (seen && seen->phase() == TurnPhase::WaitingForRoll)))
                s->robot->Tick();
            s->member->harness->Step();
            const GameManager* gm = GameManager::instance.Get().Get();
            if (gm && !phaseFault_ && gm->phase() != gm->PhaseOfFlags()) {
                phaseFault_ = true;
                ADD_FAILURE() << s->member->client->nickName() << ", frame "
                              << s->member->device().time.frameCount << ": the phase is "
                              << ToString(gm->phase()) << ", the flags say "
                              << ToString(gm->PhaseOfFlags());
            }
        }
    }

    // Two members at the guest's (YELLOW's) turn, nobody playing by itself and no clock running
    // out: the test makes every move.
    void TwoSeatsAtTheGuestsTurn() {
        Room(2);
        StartMatch();
        seats[1]->playing = false;  // the guest's seat never rolls by itself
        ASSERT_TRUE(UntilTurnOf(PlayerType::YELLOW));
        for (auto& s : seats) {
            s->playing = false;
            Gm(*s)->timeLimit = 1e6f;
        }
    }

    // Waits, playing, until the host has played that many die values and waits for the next.
    bool UntilHostHasRolled(int rolls) {
        GameManager* host = Gm(*seats[0]);
        return PumpUntil(
            [&] {
                Round();
                return host->rollsPlayed() >= rolls && host->phase() == TurnPhase::WaitingForRoll;
            },
            120);
    }

    // Rounds for that many seconds of the network's and the devices' time, or until the condition
    // holds (true).
    bool RoundsFor(double seconds, const std::function<bool()>& condition) {
        for (int i = 0; i < static_cast<int>(seconds / test::Harness::STEP); ++i) {
            if (condition()) return true;
            Round();
        }
        return condition();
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

    // n members play a whole match: every device ends with the same record lines and the same
    // board; the host's set-up gave each member its seat colour by member number.
    void PlayWholeMatch(int n) {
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
            // The digests agreed all along, and they are the same at the end.
            EXPECT_FALSE(
                seats[i]->member->harness->log().Contains(LogLevel::Error, "The board differs"))
                << "member " << i + 1;
            EXPECT_EQ(Gm(*seats[i])->boardDigest(), Gm(*seats[0])->boardDigest())
                << "member " << i + 1;
        }
        EXPECT_NE(Gm(*seats[0])->boardDigest(), rules::DIGEST_START);
        // The first finisher ends the match: its own device says it has won, every other device
        // names the winner on the defeat panel.
        ASSERT_FALSE(Gm(*seats[0])->winningTypeList.empty());
        const PlayerType winner = Gm(*seats[0])->winningTypeList.front();
        for (int i = 0; i < n; ++i) {
            GameManager* gm = Gm(*seats[i]);
            const bool won = gm->mePlayer == winner;
            EXPECT_EQ(gm->youWonPanel->activeSelf(), won) << "member " << i + 1;
            EXPECT_EQ(gm->defeatPanel->activeSelf(), !won) << "member " << i + 1;
            if (!won) {
                EXPECT_EQ(gm->youlostUIText->text.rfind(ToString(winner), 0), 0u);
            }
        }
    }

    // Whether the room service referees the match (it always does in the game).
    virtual bool Referee() const { return true; }

    // A call to every member through the service, from that member's match, for the roll the
    // member's device is at.
    template <typename... Args>
    void Announce(Seat& s, const std::string& call, Args... args) {
        Device::Scope scope(s.member->device());
        CallOptions o;
        o.target = Target::All;
        o.viaServer = true;
        Gm(s)->networkView->Call(call, o, args...);
    }

    // Whatever a test does to the room (time-outs, removals, a new host, a dropped connection),
    // the boards agree unless the test made one drift.
    void TearDown() override {
        for (auto& s : seats) {
            if (s->member && s->member->harness) {
                EXPECT_FALSE(
                    s->member->harness->log().Contains(LogLevel::Error, "The board differs") &&
                    !drifts_)
                    << s->member->client->nickName() << "'s board differed from the host's";
            }
        }
        nettest::NetFixture::TearDown();
    }

    std::vector<std::unique_ptr<Seat>> seats;
    bool phaseFault_ = false;
    bool drifts_ = false;  // the test moves a token on one device alone
};

class WholeOnlineMatch : public OnlineMatchTest, public ::testing::WithParamInterface<int> {};

TEST_P(WholeOnlineMatch, EveryDeviceSeesTheSameMatch) {
    PlayWholeMatch(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Seats, WholeOnlineMatch, ::testing::Values(2, 3, 4));

// The same over ENet and a real service on loopback.
class OnlineMatchOverEnetTest : public OnlineMatchTest {
  protected:
    bool RealNetwork() const override { return true; }
};

TEST_F(OnlineMatchOverEnetTest, TwoDevicesSeeTheSameMatch) {
    PlayWholeMatch(2);
}

// One device over WebSocket (as the page plays), the other over ENet, on the same service.
class OnlineMatchOverWebSocketTest : public OnlineMatchOverEnetTest {
  protected:
    void ConfigureServer(server::ServerOptions& options) override {
        OnlineMatchOverEnetTest::ConfigureServer(options);
        options.wsPort = 0;
    }
    void SetUp() override {
        OnlineMatchOverEnetTest::SetUp();
        adjustSettings = [this](NetworkSettings& s, size_t index) {
            if (index != 1) return;
            s.port = host->wsPort();
            s.makeTransport = [this](Device&) {
                ++webSocketTransports;
                return std::make_unique<test::WebSocketClient>();
            };
        };
    }
    int webSocketTransports = 0;
};

TEST_F(OnlineMatchOverWebSocketTest, AWebSocketDeviceAndAnEnetDeviceSeeTheSameMatch) {
    PlayWholeMatch(2);
    EXPECT_GE(webSocketTransports, 1);
}

// What every device refuses by itself, shown with a room service that does not referee (the
// game's own service always does; see below): a member that is not the host cannot set the match
// up or run the advert break, one whose seat is not the current seat cannot roll or move for it,
// and the current seat cannot move a token the rules do not let move or move twice for one roll.
class OnlineMatchWithoutRefereeTest : public OnlineMatchTest {
  protected:
    bool Referee() const override { return false; }
};

TEST_F(OnlineMatchWithoutRefereeTest, ForgedCallsAreDroppedOnEveryHonestDevice) {
    Room(2);
    StartMatch();
    // Let the guest forge while it is the host's seat's turn.
    GameManager* host = Gm(*seats[0]);
    ASSERT_TRUE(UntilTurnOf(PlayerType::RED));
    seats[0]->playing = false;  // the host's seat stays idle: nothing else happens meanwhile
    const size_t before = seats[0]->lines.size();
    {
        Device::Scope scope(seats[1]->member->device());
        NetworkView* view = Gm(*seats[1])->networkView;
        const int roll = Gm(*seats[1])->rollsPlayed();
        view->Call("SetDiceValue", Target::Others, 6, roll);
        view->Call("onTokenMove", Target::Others, 1, roll);
        view->Call("SetupGame", Target::Others);
        view->Call("ChangeValues", Target::Others, 1);
        // The advert break: only the host starts and ends one, and counts reports while one
        // is under way.
        view->Call("ShowAdForEveryoneInRoom", Target::Others);
        view->Call("EveryIsReady", Target::Others);
        view->Call("SetEveryoneToContinue", Target::Master);
    }
    {
        // Reports are the host's to count: a member drops one sent to it.
        Device::Scope scope(seats[0]->member->device());
        host->networkView->Call("SetEveryoneToContinue", Target::Others);
    }
    for (int i = 0; i < 200; ++i) Round();
    test::Harness& h = *seats[0]->member->harness;
    EXPECT_TRUE(h.LogContains("Dropped \"SetDiceValue\" from member 2"));
    EXPECT_TRUE(h.LogContains("Dropped \"onTokenMove\" from member 2"));
    EXPECT_TRUE(h.LogContains("Dropped \"SetupGame\" from member 2: only the host sends it"));
    EXPECT_TRUE(h.LogContains("Dropped \"ChangeValues\" from member 2: only the host sends it"));
    EXPECT_TRUE(
        h.LogContains("Dropped \"ShowAdForEveryoneInRoom\" from member 2: only the host sends it"));
    EXPECT_TRUE(h.LogContains("Dropped \"EveryIsReady\" from member 2: only the host sends it"));
    EXPECT_TRUE(h.LogContains(
        "Dropped \"SetEveryoneToContinue\" from member 2: no advert break is under way"));
    EXPECT_TRUE(seats[1]->member->harness->LogContains(
        "Dropped \"SetEveryoneToContinue\" from member 1: only the host counts"));
    EXPECT_FALSE(host->adBreakPanel->activeSelf());
    EXPECT_FALSE(host->watchingAdRightNow);
    EXPECT_EQ(seats[0]->lines.size(), before);
    EXPECT_EQ(host->players.size(), 2u);
    EXPECT_EQ(host->currentPlayer->playerType, PlayerType::RED);
}

// A modified client that names its own values (which the referee would never let through) and
// then moves what the rules forbid: every honest device refuses the same moves, with a warning
// naming the sender, and the boards stay alike.
TEST_F(OnlineMatchWithoutRefereeTest, MovesTheRulesForbidAreRefusedOnEveryDevice) {
    ASSERT_NO_FATAL_FAILURE(TwoSeatsAtTheGuestsTurn());
    Seat& guest = *seats[1];
    auto settle = [&] { RoundsFor(4, [] { return false; }); };
    auto value = [&](int v) {
        Announce(guest, "SetDiceValue", v, Gm(guest)->rollsPlayed());
        settle();
    };
    auto choose = [&](int token, const char* call = "IsInteract") {
        Announce(guest, call, token, Gm(guest)->rollsPlayed());
        settle();
    };
    auto positions = [&](Seat& s) {
        return SeatPositions(*Gm(s)->GetPlayerFromPlayerType(PlayerType::YELLOW));
    };
    // Token 1 out, then a second move for the same six: refused as that roll's move is made.
    value(6);
    const int roll = Gm(guest)->rollsPlayed();
    choose(1);
    Announce(guest, "IsInteract", 2, roll);
    settle();
    for (auto& s : seats) {
        EXPECT_EQ(positions(*s), (std::array<int, 4>{0, -1, -1, -1}));
        EXPECT_TRUE(s->member->harness->LogContains(
            "Dropped \"IsInteract\" from member 2: that roll has its move already"));
    }
    // Token 1 home in sixes and a two (each six brings another roll), then a six: token 1 is at
    // its goal and cannot move.
    for (int i = 0; i < 9; ++i) {
        value(6);
        choose(1, "onTokenMove");
    }
    value(2);
    ASSERT_EQ(positions(*seats[0])[0], rules::GOAL);
    value(6);
    choose(1, "onTokenMove");
    // Tokens 2 and 3 out; with a three token 4 (in its yard) cannot move.
    choose(2);
    value(6);
    choose(3);
    value(3);
    choose(4);
    // Nor can the host move for the guest's seat.
    {
        Device::Scope scope(seats[0]->member->device());
        CallOptions o;
        o.target = Target::All;
        o.viaServer = true;
        Gm(*seats[0])->networkView->Call("onTokenMove", o, 2, Gm(*seats[0])->rollsPlayed());
    }
    settle();
    for (auto& s : seats) {
        SCOPED_TRACE(s->member->client->nickName());
        test::Harness& h = *s->member->harness;
        EXPECT_TRUE(h.log().Contains(LogLevel::Warning,
                                     "Dropped \"onTokenMove\" from member 2: token 1 "
                                     "cannot move with a 6"));
        EXPECT_TRUE(
            h.log().Contains(LogLevel::Warning,
                             "Dropped \"IsInteract\" from member 2: token 4 cannot move with a 3"));
        EXPECT_TRUE(h.log().Contains(LogLevel::Warning,
                                     "Dropped \"onTokenMove\" from member 1: it does not "
                                     "play the current seat"));
        EXPECT_EQ(positions(*s), (std::array<int, 4>{rules::GOAL, 0, 0, -1}));
        EXPECT_EQ(Gm(*s)->phase(), TurnPhase::Choosing);
        EXPECT_EQ(Shared(s->lines), Shared(seats[0]->lines));
    }
}

// With the game's room service, the same forgeries never reach a device: the referee refuses
// them, a member that names its own die value included, and draws the value the seat asks for.
TEST_F(OnlineMatchTest, TheRefereeRefusesForgedInputsBeforeAnyDeviceSeesThem) {
    ASSERT_NO_FATAL_FAILURE(TwoSeatsAtTheGuestsTurn());
    Seat& guest = *seats[1];
    const int roll = Gm(guest)->rollsPlayed();
    const size_t before = seats[0]->lines.size();
    Announce(guest, "SetDiceValue", 6, roll);
    Announce(*seats[0], "SetDiceValue", 0, roll);
    Announce(*seats[0], "onTokenMove", 1, roll);
    Announce(guest, "BeginTurnToPlayAutomaticallyRPC", roll);
    Announce(guest, "SetupGame");
    RoundsFor(3, [] { return false; });
    EXPECT_TRUE(
        ServerLogged("call 'SetDiceValue' refused by the referee: it names its own die "
                     "value (6); the room service draws every value"));
    EXPECT_TRUE(ServerLogged(
        "call 'SetDiceValue' refused by the referee: it does not play the current seat"));
    EXPECT_TRUE(ServerLogged(
        "call 'onTokenMove' refused by the referee: it does not play the current seat"));
    EXPECT_TRUE(
        ServerLogged("call 'BeginTurnToPlayAutomaticallyRPC' refused by the referee: only "
                     "the host plays for an idle seat"));
    EXPECT_TRUE(
        ServerLogged("call 'SetupGame' refused by the referee: only the host sets the match up"));
    for (auto& s : seats) {
        EXPECT_EQ(s->lines.size(), before);
        EXPECT_FALSE(s->member->harness->LogContains("Dropped"));
    }
    // Asked properly, one value reaches both devices.
    Announce(guest, "SetDiceValue", 0, roll);
    ASSERT_TRUE(RoundsFor(5, [&] { return Gm(*seats[0])->rollsPlayed() == roll + 1; }));
    RoundsFor(1, [] { return false; });
    EXPECT_EQ(Shared(seats[1]->lines), Shared(seats[0]->lines));
    EXPECT_EQ(Gm(*seats[0])->dice->value, Gm(guest)->dice->value);
}

// A member's roll in the last moments of its clock and the host's automatic roll for it cross
// in flight (200 ms each way): the room service takes whichever reaches it first, every device
// lands its die on that one value, and the other is dropped as late.
TEST_F(OnlineMatchTest, CrossingRollsGiveOneValueOnEveryDevice) {
    for (int framesBeforeTheEnd : {2, -2}) {
        SCOPED_TRACE(framesBeforeTheEnd > 0 ? "the member rolls just before its time runs out"
                                            : "the member rolls just after");
        seats.clear();
        members.clear();
        Room(2, "cross" + std::to_string(framesBeforeTheEnd));
        for (auto& m : members) network->Conditions(m->device()).latency = 0.2;
        Seat& guest = *seats[1];
        guest.playing = false;
        StartMatch();
        ASSERT_TRUE(UntilTurnOf(PlayerType::YELLOW));
        GameManager* host = Gm(*seats[0]);
        const int roll = host->rollsPlayed();
        // The host's clock for the guest's roll, in frames left.
        const float frame = test::Harness::STEP / host->timeLimit;
        ASSERT_TRUE(RoundsFor(30, [&] {
            return host->actionTaken ||
                   host->playerTime->fillAmount() <= framesBeforeTheEnd * frame;
        }));
        if (framesBeforeTheEnd < 0) {
            ASSERT_TRUE(RoundsFor(1, [&] { return host->actionTaken; }));
            for (int i = 0; i < -framesBeforeTheEnd; ++i) Round();
        }
        {
            Device::Scope scope(guest.member->device());
            GameManager* gm = Gm(guest);
            ASSERT_TRUE(gm->SeatMayRoll(PlayerType::YELLOW)) << "the guest still sees its turn";
            gm->Rolldice[static_cast<int>(PlayerType::YELLOW)]->DiceRollBtn();
        }
        ASSERT_TRUE(RoundsFor(8, [&] {
            return host->rollsPlayed() > roll && Gm(guest)->rollsPlayed() > roll &&
                   !host->dice->isRolling && !Gm(guest)->dice->isRolling;
        }));
        EXPECT_TRUE(host->actionTaken || host->rollsPlayed() > roll) << "the host rolled for it";
        EXPECT_TRUE(ServerLogged("has its value already"));
        seats[0]->playing = false;  // the boards come to rest for the comparison
        RoundsFor(6, [] { return false; });
        EXPECT_EQ(Shared(guest.lines), Shared(seats[0]->lines));
        EXPECT_EQ(Gm(guest)->dice->value, host->dice->value);
    }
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
    // Its connection was closed: it could not tell the room it was going.
    EXPECT_TRUE(seats[2]->member->harness->LogContains("Left the room without telling it"));
}

// Leaving through the pause panel's MENU, as host or guest, in rooms of two to four: the leaver
// is out of the room at once and can join another; a room of two ends for the other; in a larger
// room the others play to the end on the same record, even with one of them idle, so that the
// (new) host's clocks must play its seat, and an advert break right after the departure waits
// for nobody who has gone.
struct Leave {
    int seats;
    bool host;
    bool retry = false;  // through RETRY (the way back to the lobby online) instead of MENU
};

class LeavingThroughThePausePanel : public OnlineMatchTest,
                                    public ::testing::WithParamInterface<Leave> {};

TEST_P(LeavingThroughThePausePanel, NobodyIsLeftWaiting) {
    const Leave leave = GetParam();
    Room(leave.seats);
    StartMatch();
    const int out = leave.host ? 0 : 1;
    // The seat after the leaver's never acts: only a host's clock plays it.
    const int idle = leave.seats > 2 ? (out + 1) % leave.seats : -1;
    if (idle >= 0) seats[idle]->playing = false;
    for (int i = 0; i < 240; ++i) Round();
    {
        Device::Scope scope(seats[out]->member->device());
        PauseMenuUI* pause = seats[out]->member->device().FindObjectOfType<PauseMenuUI>();
        ASSERT_NE(pause, nullptr);
        pause->Open();
        EXPECT_FALSE(pause->retryButton->activeSelf()) << "no retry online";
        if (leave.retry) {
            pause->Retry();
            pause->Retry();
        } else {
            pause->Menu();
            pause->Menu();  // a second press announces nothing more
        }
    }
    const std::string leaveLine =
        std::string("{\"e\":\"leave\",\"seat\":\"") + ToString(Gm(*seats[out])->mePlayer) + "\"}";
    seats[out]->playing = false;
    EXPECT_FALSE(seats[out]->member->client->InRoom()) << "the leaver is out of the room at once";
    ASSERT_TRUE(PumpUntil([&] {
        Round();
        return InMenu(*seats[out]->member);
    }));
    if (leave.retry) {
        EXPECT_TRUE(PumpUntil([&] {
            Round();
            Device::Scope scope(seats[out]->member->device());
            const MainMenuUI* menu = seats[out]->member->device().FindObjectOfType<MainMenuUI>();
            return menu && ((menu->politicalLobby && menu->politicalLobby->activeInHierarchy()) ||
                            (menu->filmyLobby && menu->filmyLobby->activeInHierarchy()));
        })) << "a retry leads to the lobby";
    }
    // The leaver can meet others again.
    {
        Device::Scope scope(seats[out]->member->device());
        seats[out]->member->client->JoinOrCreateRoom("another");
    }
    EXPECT_TRUE(PumpUntil([&] {
        Round();
        return seats[out]->member->client->InRoom();
    }));

    if (leave.seats == 2) {
        EXPECT_TRUE(PumpUntil([&] {
            Round();
            return InMenu(*seats[1 - out]->member);
        })) << "alone in the match, the other goes back to the menu";
        return;
    }
    const int host = leave.host ? 1 : 0;
    ASSERT_TRUE(PumpUntil([&] {
        Round();
        return seats[host]->member->client->IsMasterClient();
    }));
    Gm(*seats[host])->adTimer = Gm(*seats[host])->adTimerMax;  // a break falls due at once
    // The idle seat is played by the host's clock (its roll, or its choice) before it plays
    // again by itself.
    const std::string idleAuto =
        std::string("{\"e\":\"auto\",\"seat\":\"") + ToString(Gm(*seats[idle])->mePlayer) + "\"";
    const size_t known = seats[host]->lines.size();
    ASSERT_TRUE(PumpUntil(
        [&] {
            Round();
            for (size_t k = known; k < seats[host]->lines.size(); ++k)
                if (seats[host]->lines[k].rfind(idleAuto, 0) == 0) return true;
            return false;
        },
        120))
        << "nobody played the idle seat";
    // It comes back once the host's play for it is over on its own device (a roll of its own
    // crossing the host's is another matter): its turn has passed, or the host's six left it a
    // roll of its own.
    GameManager* idleGm = Gm(*seats[idle]);
    const auto playedFor = [&] {
        for (const std::string& l : seats[idle]->lines)
            if (l.rfind(idleAuto, 0) == 0) return true;
        return false;
    };
    ASSERT_TRUE(PumpUntil(
        [&] {
            Round();
            return playedFor() && idleGm->currentPlayer &&
                   (idleGm->currentPlayer->playerType != idleGm->mePlayer ||
                    idleGm->phase() == TurnPhase::WaitingForRoll);
        },
        60));
    seats[idle]->playing = true;
    seats[out]->lines.clear();
    seats[out]->record = std::make_shared<MatchRecord>([](const std::string&) {}, 1);
    bool ended = false;
    for (int i = 0; i < 400000 && !ended; ++i) {
        Round();
        ended = true;
        for (int k = 0; k < leave.seats; ++k)
            ended = ended && (k == out || seats[k]->record->ended());
    }
    ASSERT_TRUE(ended) << "the others did not finish";
    for (int k = 0; k < leave.seats; ++k) {
        if (k == out) continue;
        EXPECT_EQ(Shared(seats[k]->lines), Shared(seats[host]->lines)) << "member " << k + 1;
        EXPECT_EQ(std::count(seats[k]->lines.begin(), seats[k]->lines.end(), leaveLine), 1)
            << "member " << k + 1;
        EXPECT_EQ(seats[k]->member->harness->log().Count("has already left"), 0)
            << "member " << k + 1;
        EXPECT_EQ(Gm(*seats[k])->players.size(), static_cast<size_t>(leave.seats - 1));
        // One set-up only: a retry does not set the match up again.
        EXPECT_EQ(
            std::count_if(seats[k]->lines.begin(), seats[k]->lines.end(),
                          [](const std::string& l) { return l.rfind("{\"e\":\"setup\"", 0) == 0; }),
            1)
            << "member " << k + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, LeavingThroughThePausePanel,
                         ::testing::Values(Leave{2, false}, Leave{2, true}, Leave{3, false},
                                           Leave{3, true}, Leave{4, false}, Leave{4, true},
                                           Leave{3, true, true}),
                         [](const auto& info) {
                             return std::to_string(info.param.seats) +
                                    (info.param.host ? "SeatsTheHost" : "SeatsAGuest") +
                                    (info.param.retry ? "ByRetry" : "");
                         });

// A member that rolls but never chooses: the host's choice clock plays its token for it, counts
// each time-out, and removes it at the third; the others finish the match.
TEST_F(OnlineMatchTest, AMemberThatNeverChoosesIsPlayedForAndRemovedAtItsThirdTimeOut) {
    Room(3);
    seats[2]->rollsOnly = true;
    StartMatch();
    const int actor = seats[2]->member->client->LocalPlayer().actorNumber;
    GameManager* host = Gm(*seats[0]);
    // Until the two others have finished (the removed member's device plays no more).
    bool fin = false;
    for (int i = 0; i < 600000 && !fin; ++i) {
        Round();
        fin = seats[0]->record->ended() && seats[1]->record->ended();
    }
    ASSERT_TRUE(fin) << "the others did not finish";
    EXPECT_EQ(host->playerIdAFKCountDict[actor], 3);
    EXPECT_EQ(host->players.size(), 2u);
    int autoChoices = 0;
    for (const auto& l : seats[0]->lines)
        autoChoices += l == "{\"e\":\"auto\",\"seat\":\"GREEN\",\"play\":\"choice\"}";
    EXPECT_EQ(autoChoices, 2) << "two choices played for it, the third time-out removed it";
    EXPECT_EQ(Shared(seats[1]->lines), Shared(seats[0]->lines));
    Device::Scope scope(seats[2]->member->device());
    EXPECT_EQ(seats[2]->member->device().scenes.GetActiveScene().name, "MainMenu");
}

// A member whose program dies without a word: once the service reports it gone, the host takes
// its seat out of the match at once (no turn time-outs are waited for) and the others finish.
TEST_F(OnlineMatchTest, AMemberKilledWithoutAWordLeavesAtTheServicesReport) {
    Room(3);
    StartMatch();
    for (int i = 0; i < 300; ++i) Round();
    const int actor = seats[1]->member->client->LocalPlayer().actorNumber;
    seats[1]->playing = false;
    network->Cut(seats[1]->member->device());  // and never restored
    GameManager* host = Gm(*seats[0]);
    auto listed = [&] {
        for (const RoomMember& m : seats[0]->member->client->PlayerList())
            if (m.actorNumber == actor) return true;
        return false;
    };
    ASSERT_TRUE(PumpUntil(
        [&] {
            AdvanceNetwork();
            seats[0]->member->harness->Step();
            seats[2]->member->harness->Step();
            return !listed();
        },
        60))
        << "the service never reported the member gone";
    for (int i = 0; i < 3; ++i) {
        AdvanceNetwork();
        seats[0]->member->harness->Step();
        seats[2]->member->harness->Step();
    }
    EXPECT_EQ(host->players.size(), 2u) << "its seat left with the service's report";
    EXPECT_EQ(Gm(*seats[2])->players.size(), 2u);
    EXPECT_LT(host->playerIdAFKCountDict[actor], 3);
    seats.erase(seats.begin() + 1);  // its device no longer takes part
    ASSERT_TRUE(PlayToEnd(400000)) << "the others did not finish";
    EXPECT_EQ(Shared(seats[1]->lines), Shared(seats[0]->lines));
}

// A member whose connection ends in the middle of the match goes back to the menu; it does not
// stay in a match scene outside any room.
TEST_F(OnlineMatchTest, AMemberThatLosesTheRoomGoesBackToTheMenu) {
    Room(2);
    StartMatch();
    for (int i = 0; i < 120; ++i) Round();
    {
        Device::Scope scope(seats[1]->member->device());
        seats[1]->member->client->Disconnect();
    }
    EXPECT_TRUE(PumpUntil([&] {
        Round();
        return InMenu(*seats[1]->member);
    }));
    EXPECT_TRUE(seats[1]->member->harness->LogContains("The room was lost; back to the menu"));
}

// A member whose network goes in the middle of the match is told so in a dialog (the match
// stays behind it, out of any room) and its button leads to the menu; the others play on.
TEST_F(OnlineMatchTest, AMemberCutOffIsToldItsConnectionWasLost) {
    Room(3);
    StartMatch();
    for (int i = 0; i < 120; ++i) Round();
    seats[1]->playing = false;
    network->Cut(seats[1]->member->device());
    GameManager* cut = Gm(*seats[1]);
    // Past the time the client would try to come back in.
    ASSERT_TRUE(PumpUntil(
        [&] {
            Round();
            return cut->connectionLostPanel->activeSelf();
        },
        40));
    EXPECT_FALSE(seats[1]->member->client->InRoom());
    EXPECT_FALSE(InMenu(*seats[1]->member));
    {
        Device::Scope scope(seats[1]->member->device());
        seats[1]
            ->member->device()
            .Find("ConnectionLostPanelButton")
            ->GetComponent<Button>()
            ->onClick.Invoke();
    }
    EXPECT_TRUE(PumpUntil([&] {
        Round();
        return InMenu(*seats[1]->member);
    }));
    EXPECT_EQ(Gm(*seats[0])->players.size(), 2u) << "the others play on without its seat";
}

// A member whose network drops for 8 s gets back in: meanwhile it says so and waits, and on its
// return the host's picture of the match brings it up to date. Every device ends the match with
// the same record and board. Cut off for 30 s, it is out for good after the service's 20 s, and
// the others play on without it.
TEST_F(OnlineMatchTest, AMemberCutOffForAWhileComesBackAndEveryDeviceEndsAlike) {
    Room(3);
    StartMatch();
    // Cut as the host's seat is to roll: the others play on meanwhile.
    for (int i = 0; i < 300; ++i) Round();
    ASSERT_TRUE(UntilTurnOf(PlayerType::RED));
    Gm(*seats[0])->adTimer = 0;  // no advert break meanwhile: it would wait for the absent one
    Member& away = *seats[1]->member;
    GameManager* cut = Gm(*seats[1]);
    network->Cut(away.device());
    RoundsFor(8, [] { return false; });
    EXPECT_TRUE(away.client->IsRejoining()) << "still trying after 8 s";
    EXPECT_TRUE(cut->reconnectingNotice->activeSelf());
    network->Restore(away.device());
    ASSERT_TRUE(RoundsFor(5, [&] { return !away.client->IsRejoining(); }));
    EXPECT_TRUE(away.client->InRoom());
    EXPECT_FALSE(cut->reconnectingNotice->activeSelf());
    EXPECT_TRUE(RoundsFor(2, [&] { return away.harness->LogContains("Back in the match"); }));
    EXPECT_TRUE(seats[0]->member->harness->LogContains("is back: it gets the picture"));
    EXPECT_FALSE(away.harness->LogContains("Back in the match: 0 ")) << "it missed nothing";
    ASSERT_TRUE(PlayToEnd(400000)) << "the match did not end on every device";
    const auto hostLines = Shared(seats[0]->lines);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Shared(seats[i]->lines), hostLines) << "member " << i + 1;
        Device::Scope scope(seats[i]->member->device());
        EXPECT_EQ(MatchRecord::BoardHash(Gm(*seats[i])->players),
                  MatchRecord::BoardHash(Gm(*seats[0])->players))
            << "member " << i + 1;
    }
}

TEST_F(OnlineMatchTest, AMemberCutOffForLongerThanTheGraceIsGoneForGood) {
    Room(3);
    StartMatch();
    for (int i = 0; i < 300; ++i) Round();
    Member& away = *seats[1]->member;
    network->Cut(away.device());
    const auto twoSeats = [&] {
        return Gm(*seats[0])->players.size() == 2 && Gm(*seats[2])->players.size() == 2;
    };
    // Held for the service's grace: still three seats after 18 s, two soon after 20 s.
    EXPECT_FALSE(RoundsFor(18, twoSeats));
    EXPECT_TRUE(RoundsFor(4, twoSeats));
    RoundsFor(12, [] { return false; });
    network->Restore(away.device());
    EXPECT_TRUE(RoundsFor(5, [&] { return Gm(*seats[1])->connectionLostPanel->activeSelf(); }));
    EXPECT_FALSE(away.client->InRoom());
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
    // The former host told the room before it left; each member writes its own colour.
    EXPECT_TRUE(seats[1]->member->harness->LogContains("YELLOW has left the room!!!!!!!!!"));
    EXPECT_TRUE(seats[2]->member->harness->LogContains("GREEN has left the room!!!!!!!!!"));
    EXPECT_FALSE(seats[0]->member->harness->LogContains("Left the room without telling it"));
}

// The host's advert break covers every member's match and waits for the last one: members
// without adverts report back at once, one whose advert is up reports when it closes, and a
// second report from one member does not count twice. Only the host's work stands still.
TEST_F(OnlineMatchTest, TheAdvertBreakEndsWhenTheLastMemberIsBack) {
    Room(3);
    auto sdk = std::make_shared<HeldAdvertSdk>();
    {
        Device::Scope scope(seats[1]->member->device());
        platform::ads::InstallSdk(sdk);
        seats[1]->member->device().CreateObject("AdsManager")->AddComponent<AdsManager>();
    }
    for (auto& seat : seats) seat->playing = false;  // nobody rolls: only the host's clock moves
    StartMatch();
    GameManager* host = Gm(*seats[0]);
    for (int i = 0; i < 30; ++i) Round();
    ASSERT_LT(host->playerTime->fillAmount(), 1.0f) << "the host's roll clock runs";
    host->adTimer = host->adTimerMax;  // the break falls due in the host's next frame
    auto panelsUp = [&](bool up) {
        for (auto& seat : seats) {
            if (Gm(*seat)->adBreakPanel->activeSelf() != up) return false;
        }
        return true;
    };
    ASSERT_TRUE(PumpUntil([&] {
        Round();
        return panelsUp(true) && host->everyoneIsReadyToContinue == 2;
    })) << "every member covers its match; the two without adverts are back at once";
    EXPECT_EQ(sdk->shown, 1);
    EXPECT_TRUE(host->watchingAdRightNow);
    EXPECT_FALSE(Gm(*seats[1])->watchingAdRightNow);
    EXPECT_FALSE(Gm(*seats[2])->watchingAdRightNow);
    {
        // A member that reports again is still one member.
        Device::Scope scope(seats[2]->member->device());
        Gm(*seats[2])->networkView->Call("SetEveryoneToContinue", Target::Master);
    }
    const float clock = host->playerTime->fillAmount();
    for (int i = 0; i < 300; ++i) Round();
    EXPECT_TRUE(seats[0]->member->harness->LogContains(
        "Dropped \"SetEveryoneToContinue\" from member 3: it has already reported back"));
    EXPECT_EQ(host->everyoneIsReadyToContinue, 2);
    EXPECT_TRUE(panelsUp(true)) << "the break waits for the member whose advert is up";
    EXPECT_EQ(host->playerTime->fillAmount(), clock) << "the host's clock stands still";

    {
        Device::Scope scope(seats[1]->member->device());
        sdk->onInterstitialClosed.Invoke();
    }
    ASSERT_TRUE(PumpUntil([&] {
        Round();
        return panelsUp(false);
    })) << "the last report ends the break everywhere";
    EXPECT_EQ(host->everyoneIsReadyToContinue, 3);
    EXPECT_FALSE(host->watchingAdRightNow);
    EXPECT_LT(host->adTimer, 1) << "the next break is a whole interval away";
    for (int i = 0; i < 30; ++i) Round();
    EXPECT_LT(host->playerTime->fillAmount(), clock) << "the clock goes on from where it stood";
}

// A host that leaves during its advert break hands the break on with the host role: the new
// host counts afresh, the members already back say so again, and the break still ends only when
// the last member is back.
TEST_F(OnlineMatchTest, ANewHostCarriesOnTheAdvertBreak) {
    Room(3);
    auto sdk = std::make_shared<HeldAdvertSdk>();
    {
        Device::Scope scope(seats[1]->member->device());
        platform::ads::InstallSdk(sdk);
        seats[1]->member->device().CreateObject("AdsManager")->AddComponent<AdsManager>();
    }
    StartMatch();
    // The host leaves in its own turn, so that the other two play on.
    ASSERT_TRUE(UntilTurnOf(PlayerType::RED));
    for (auto& seat : seats) seat->playing = false;
    GameManager* host = Gm(*seats[0]);
    GameManager* next = Gm(*seats[1]);
    GameManager* third = Gm(*seats[2]);
    host->adTimer = host->adTimerMax;
    ASSERT_TRUE(PumpUntil([&] {
        Round();
        return third->adBreakPanel->activeSelf() && host->everyoneIsReadyToContinue == 2;
    }));
    {
        Device::Scope scope(seats[0]->member->device());
        host->LeftRoom();
    }
    ASSERT_TRUE(PumpUntil([&] {
        Round();
        return seats[1]->member->client->IsMasterClient() && next->everyoneIsReadyToContinue == 1 &&
               seats[1]->member->client->PlayerList().size() == 2;
    })) << "the new host has the third member's report again";
    for (int i = 0; i < 100; ++i) Round();
    EXPECT_TRUE(next->watchingAdRightNow) << "the new host's work stands still";
    EXPECT_TRUE(next->adBreakPanel->activeSelf());
    EXPECT_TRUE(third->adBreakPanel->activeSelf());
    EXPECT_EQ(next->players.size(), 2u);
    {
        Device::Scope scope(seats[1]->member->device());
        sdk->onInterstitialClosed.Invoke();
    }
    EXPECT_TRUE(PumpUntil([&] {
        Round();
        return !next->adBreakPanel->activeSelf() && !third->adBreakPanel->activeSelf();
    }));
    EXPECT_FALSE(next->watchingAdRightNow);
}

// A sticker or a phrase sent by one member shows on every member's screen, the sender's too; a
// pair that names no sticker and an over-long phrase are dropped, and a phrase's tags show as
// written.
TEST_F(OnlineMatchTest, StickersAndPhrasesReachEveryMember) {
    Room(2);
    {
        // The sender plays party 1; its sticker menu shows that party's stickers.
        Device::Scope scope(seats[0]->member->device());
        GameManager::selectedPartyIndex = 1;
    }
    for (auto& seat : seats) seat->playing = false;
    StartMatch();
    GameManager* sender = Gm(*seats[0]);
    GameManager* other = Gm(*seats[1]);
    auto shows = [&](GameManager* gm, const platform::SpritePtr& sticker) {
        return gm->emojiDisplay->activeSelf() && gm->emojiDisplayImage->sprite == sticker;
    };
    const platform::SpritePtr sticker = other->partyStickersList[1].partyStickerArray[4];
    {
        Device::Scope scope(seats[0]->member->device());
        sender->ShowEmoji(sender->stickerMenuImages[4]);
    }
    EXPECT_TRUE(shows(sender, sticker)) << "the sender sees its sticker at once";
    EXPECT_TRUE(PumpUntil([&] {
        Round();
        return shows(other, sticker);
    })) << "the other member sees the sender's party sticker";

    // What a modified client might send: tags, a phrase of 200 characters and one of 201
    // (counted in characters, not bytes), pairs outside the theme's parties and stickers.
    std::string longest;
    for (int i = 0; i < GameManager::MAX_CHAT_PHRASE_CHARACTERS; ++i) longest += "\u00e9";
    const int parties = static_cast<int>(other->partyStickersList.size());
    const int stickers = static_cast<int>(other->partyStickersList[0].partyStickerArray.size());
    auto phraseShown = [&](const std::string& phrase) {
        return PumpUntil([&] {
            Round();
            return other->chatDisplay->activeSelf() && other->chatDisplayText->text == phrase;
        });
    };
    NetworkView* view = Gm(*seats[0])->networkView;
    {
        Device::Scope scope(seats[0]->member->device());
        view->Call("ShowChat", Target::Others, std::string("<b>Nice</b> move!"));
    }
    ASSERT_TRUE(phraseShown("<b>Nice</b> move!"));
    EXPECT_EQ(other->chatDisplayText->Runs(),
              (std::vector<platform::TextRun>{{"<b>Nice</b> move!", false}}))
        << "the tags are plain characters";
    EXPECT_EQ(other->chatDisplayText->PlainText(), "<b>Nice</b> move!");
    {
        Device::Scope scope(seats[0]->member->device());
        view->Call("ShowChat", Target::Others, longest);
    }
    EXPECT_TRUE(phraseShown(longest));
    other->HideChat();
    other->HideEmoji();
    {
        Device::Scope scope(seats[0]->member->device());
        view->Call("ShowChat", Target::Others, longest + "x");
        const std::pair<int, int> noSticker[] = {{parties, 0}, {-1, 0}, {0, stickers}, {0, -1}};
        for (const auto& [party, position] : noSticker) {
            view->Call("ShowEmojiRPC", Target::Others, party, position);
        }
    }
    for (int i = 0; i < 200; ++i) Round();
    test::Harness& h = *seats[1]->member->harness;
    EXPECT_TRUE(h.LogContains("Dropped \"ShowChat\" from member 1: 201 characters, more than 200"));
    EXPECT_FALSE(other->chatDisplay->activeSelf());
    EXPECT_FALSE(other->emojiDisplay->activeSelf());
    EXPECT_EQ(h.log().Count("Dropped \"ShowEmojiRPC\" from member 1"), 4);
}

// In a two-seat room every departure ends the match for the one who stays: the host or the
// other member leaving, in its own turn or in the other's, by the exit button or by closing
// the application. The one who stays goes to the menu and leaves the room.
TEST_F(OnlineMatchTest, InATwoSeatRoomAnyDepartureEndsTheMatchForTheOther) {
    struct Departure {
        const char* what;
        int leaver;  // 0: the host
        bool inOwnTurn;
        bool quits;  // closes the application instead of pressing exit
    };
    const Departure cases[] = {{"the host, in its turn", 0, true, false},
                               {"the host, in the other's turn", 0, false, false},
                               {"the other, in its turn", 1, true, false},
                               {"the other, in the host's turn", 1, false, true}};
    for (const Departure& c : cases) {
        SCOPED_TRACE(c.what);
        seats.clear();
        members.clear();
        Room(2, "duo" + std::to_string(&c - cases));
        StartMatch();
        Seat& leaver = *seats[c.leaver];
        Seat& stayer = *seats[1 - c.leaver];
        const PlayerType gone = Gm(leaver)->mePlayer;
        ASSERT_TRUE(UntilTurnOf(gone, c.inOwnTurn));
        leaver.playing = false;
        {
            Device::Scope scope(leaver.member->device());
            if (c.quits) {
                leaver.member->device().SendApplicationQuit();
            } else {
                Gm(leaver)->OnExitButton();
            }
        }
        EXPECT_TRUE(PumpUntil([&] {
            Round();
            return InMenu(*stayer.member) && !stayer.member->client->InRoom();
        })) << "the one who stays goes to the menu";
        EXPECT_TRUE(InMenu(*leaver.member));
        const std::string leave =
            std::string("{\"e\":\"leave\",\"seat\":\"") + ToString(gone) + "\"}";
        EXPECT_TRUE(std::find(stayer.lines.begin(), stayer.lines.end(), leave) !=
                    stayer.lines.end());
    }
}

// A member whose board has drifted from the host's (a token moved on its board alone, a few
// rolls in) finds out at the host's next digest, says so with both digests, takes the host's
// board and plays on: every device ends the match with the same board.
TEST_F(OnlineMatchTest, AMemberWhoseBoardDriftsTakesTheHostsBoardAndEndsLikeTheOthers) {
    Room(3);
    StartMatch();
    GameManager* host = Gm(*seats[0]);
    ASSERT_TRUE(UntilHostHasRolled(6));
    Seat& drifted = *seats[2];
    drifts_ = true;
    {
        Device::Scope scope(drifted.member->device());
        GameManager* gm = Gm(drifted);
        // The first token of the seat that is not about to play: out of its yard, or back in.
        Token& t = gm->players[(gm->CurrentPlayerIndex() + 1) % 3]->tokens[0];
        if (Node* square = t.GetParentNodeComponent()) {
            square->RemovePlayer(&t);
            t.Despawn();
        } else {
            t.Spawn();
            t.GetParentNodeComponent()->AddPlayer(&t);
        }
    }
    test::Harness& h = *drifted.member->harness;
    ASSERT_TRUE(RoundsFor(120, [&] { return h.LogContains("Took the host's board at roll "); }))
        << "the member never took the host's board";
    const auto error = std::find_if(h.log().Entries().begin(), h.log().Entries().end(),
                                    [](const LogEntry& e) { return e.level == LogLevel::Error; });
    ASSERT_NE(error, h.log().Entries().end());
    std::smatch m;
    ASSERT_TRUE(std::regex_search(
        error->text, m,
        std::regex("^The board differs from the host's after roll [0-9]+ \\(input [0-9]+\\): "
                   "host ([0-9a-f]{16}), here ([0-9a-f]{16}); asking for the host's board$")))
        << error->text;
    EXPECT_NE(m[1].str(), m[2].str());
    EXPECT_TRUE(seats[0]->member->harness->LogContains("member 3 asks for the host's board"));
    EXPECT_EQ(h.log().Count("asking for the host's board"), 1) << "one request per divergence";
    EXPECT_FALSE(seats[1]->member->harness->log().Contains(LogLevel::Error, "The board differs"));

    ASSERT_TRUE(PlayToEnd(600000)) << "the match did not end on every device";
    for (int i = 0; i < 3; ++i) {
        Device::Scope scope(seats[i]->member->device());
        EXPECT_EQ(MatchRecord::BoardHash(Gm(*seats[i])->players),
                  MatchRecord::BoardHash(host->players))
            << "member " << i + 1;
        EXPECT_EQ(Gm(*seats[i])->boardDigest(), host->boardDigest()) << "member " << i + 1;
    }
    EXPECT_EQ(h.log().Count("The board differs from the host's"), 1) << "it drifted only once";
}

// Only the host's digest and board count: a member's are dropped, whatever they say, and so is
// a board of the host's that does not fit this match's seats.
TEST_F(OnlineMatchTest, ADigestOrBoardFromAMemberWhoIsNotTheHostIsDropped) {
    Room(3);
    StartMatch();
    GameManager* host = Gm(*seats[0]);
    ASSERT_TRUE(UntilHostHasRolled(3));
    GameManager* target = Gm(*seats[2]);
    const RoomMember third = seats[2]->member->client->LocalPlayer();
    rules::BoardSnapshot forged = target->BoardNow();
    forged.seats[0].positions = {rules::GOAL, rules::GOAL, rules::GOAL, 50};
    forged.currentIndex = (forged.currentIndex + 1) % 3;
    {
        Device::Scope scope(seats[1]->member->device());
        NetworkView* view = Gm(*seats[1])->networkView;
        view->CallTo("BoardSnapshot", third, rules::EncodeBoard(forged));
        view->Call("BoardDigest", Target::Others, std::string("0123456789abcdef"), 0,
                   host->rollsPlayed());
    }
    {
        Device::Scope scope(seats[0]->member->device());
        rules::BoardSnapshot strange = forged;
        strange.seats.pop_back();
        strange.currentIndex = 0;
        host->networkView->CallTo("BoardSnapshot", third, rules::EncodeBoard(strange));
    }
    test::Harness& h = *seats[2]->member->harness;
    ASSERT_TRUE(RoundsFor(2, [&] {
        return h.LogContains("Dropped \"BoardSnapshot\" from member 1: its seats are not");
    }));
    for (int i = 0; i < 100; ++i) Round();
    EXPECT_TRUE(h.LogContains("Dropped \"BoardSnapshot\" from member 2: only the host sends it"));
    EXPECT_TRUE(h.LogContains("Dropped \"BoardDigest\" from member 2: only the host sends it"));
    EXPECT_FALSE(h.LogContains("Took the host's board"));
    EXPECT_FALSE(h.log().Contains(LogLevel::Error, "The board differs"));
    EXPECT_FALSE(seats[0]->member->harness->LogContains("asks for the host's board"));
    ASSERT_TRUE(PlayToEnd(600000));
    Device::Scope scope(seats[2]->member->device());
    EXPECT_EQ(MatchRecord::BoardHash(target->players), MatchRecord::BoardHash(host->players));
}

}  // namespace
