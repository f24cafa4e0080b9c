#include "server/room_service.h"

#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log.h"

namespace wire = platform::net::wire;
using server::PeerId;

namespace {

// A room service whose transport writes down every message to every peer, on a clock the test
// moves. Peers 1, 2, 3 ... are the test's; a peer that reconnects comes back under a new number.
struct World final : server::Transport {
    struct Sent {
        PeerId peer;
        wire::Message message;
    };

    explicit World(server::ServiceLimits limits = {}) : capture(log), service(*this, log, limits) {}

    void Send(std::span<const PeerId> peers, std::span<const uint8_t> bytes) override {
        wire::DecodeResult r = wire::Decode(bytes);
        EXPECT_TRUE(r.message) << r.error;
        for (PeerId p : peers) sent.push_back({p, *r.message});
    }
    void SendLatest(std::span<const PeerId> peers, std::span<const uint8_t> bytes) override {
        latestSent += peers.size();
        Send(peers, bytes);
    }
    void Close(PeerId peer) override { closed.push_back(peer); }

    void Feed(PeerId peer, const wire::Message& m) { service.Received(peer, wire::Encode(m), now); }
    void Connect(PeerId peer, const std::string& nick) {
        service.Connected(peer);
        Feed(peer, wire::Hello{wire::PROTOCOL_VERSION, nick});
    }
    // A member joining (or creating) room "r"; its JoinedRoom.
    wire::JoinedRoom Seat(PeerId peer, int maxPlayers = 4) {
        Connect(peer, "p" + std::to_string(peer));
        Feed(peer, wire::JoinOrCreateRoom{"r", {maxPlayers, true, true, ""}});
        return Last<wire::JoinedRoom>(peer);
    }
    // The connection drops without a leave.
    void Drop(PeerId peer) { service.Disconnected(peer, now); }
    void Wait(double seconds) {
        now += seconds;
        service.Tick(now);
    }
    void Call(PeerId from, const std::string& name, wire::Target target, int32_t actor = 0) {
        Feed(from, wire::Call{1, name, target, actor, wire::Buffering::None, false, {}});
    }

    template <class T>
    std::vector<T> All(PeerId peer) const {
        std::vector<T> out;
        for (const Sent& s : sent) {
            if (s.peer != peer) continue;
            if (const T* m = std::get_if<T>(&s.message)) out.push_back(*m);
        }
        return out;
    }
    template <class T>
    T Last(PeerId peer) const {
        std::vector<T> all = All<T>(peer);
        EXPECT_FALSE(all.empty()) << "peer " << peer << " got no " << typeid(T).name();
        return all.empty() ? T{} : all.back();
    }
    // The names of the calls delivered to a peer, in order.
    std::vector<std::string> Calls(PeerId peer) const {
        std::vector<std::string> out;
        for (const wire::CallDelivery& d : All<wire::CallDelivery>(peer)) out.push_back(d.name);
        return out;
    }
    std::vector<int32_t> Left(PeerId peer) const {
        std::vector<int32_t> out;
        for (const wire::MemberLeft& m : All<wire::MemberLeft>(peer)) out.push_back(m.actorNumber);
        return out;
    }
    // Three seated in room "r"; the third drops and comes back on peer 4 with its token.
    void ThirdDropsAndRejoins() {
        Seat(1);
        Seat(2);
        const wire::RejoinToken token = Seat(3).token;
        Drop(3);
        Connect(4, "p3");
        Feed(4, wire::Rejoin{"r", 3, token});
    }
    const server::Room::Member* Member(int32_t actor) const {
        const server::Room* r = service.FindRoom("r");
        return r ? r->Find(actor) : nullptr;
    }

    platform::Log log;
    platform::LogCapture capture;
    std::vector<Sent> sent;
    std::vector<PeerId> closed;
    size_t latestSent = 0;  // deliveries handed to SendLatest
    double now = 0;
    server::RoomService service;
};

using Strings = std::vector<std::string>;
using Actors = std::vector<int32_t>;

}  // namespace

// A member churning rooms next to 200 listed ones: the watchers get the whole list once, then
// only what changed, a few times a second, whatever the churn; one who joins the lobby later
// holds the same rooms as one who has watched all along.
TEST(RoomServiceTest, TheLobbyHearsOfChangesAFewTimesASecondNotWholeLists) {
    World w;
    for (PeerId p = 100; p < 300; ++p) {
        w.Connect(p, "owner");
        w.Feed(p, wire::CreateRoom{"room " + std::to_string(p), {4, true, true, ""}});
    }
    w.Connect(1, "watcher");
    w.Feed(1, wire::JoinLobby{});
    const size_t wholeBytes = wire::Encode(w.Last<wire::RoomList>(1)).size();
    ASSERT_EQ(w.Last<wire::RoomList>(1).rooms.size(), 200u);
    w.Connect(2, "churner");
    size_t changeBytes = 0;
    for (int i = 0; i < 50; ++i) {  // ten seconds of a room made and left, 0.1 s each way
        w.Feed(2, wire::CreateRoom{"churn " + std::to_string(i), {4, true, true, ""}});
        w.Wait(0.1);
        w.Feed(2, wire::LeaveRoom{});
        w.Wait(0.1);
    }
    w.Feed(101, wire::LeaveRoom{});  // a listed room goes
    w.Wait(1);
    const auto changes = w.All<wire::RoomListChanges>(1);
    for (const auto& c : changes) changeBytes += wire::Encode(c).size();
    EXPECT_EQ(w.All<wire::RoomList>(1).size(), 1u);
    EXPECT_LE(changes.size(), 45u) << "at most four a second";
    EXPECT_GE(changes.size(), 30u) << "the churn is seen";
    EXPECT_LT(changeBytes, wholeBytes) << "ten seconds of changes weigh less than one list";

    w.Connect(3, "late");
    w.Feed(3, wire::JoinLobby{});
    w.Wait(1);
    auto held = [&](PeerId peer) {
        std::vector<std::string> names;
        for (const auto& e : w.Last<wire::RoomList>(peer).rooms) names.push_back(e.name);
        for (const auto& c : w.All<wire::RoomListChanges>(peer)) {
            for (const auto& gone : c.removed) std::erase(names, gone);
            for (const auto& e : c.changed) {
                if (std::find(names.begin(), names.end(), e.name) == names.end()) {
                    names.push_back(e.name);
                }
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    EXPECT_EQ(held(1), held(3));
    EXPECT_EQ(held(1).size(), 199u);
}

TEST(RoomServiceTest, ADroppedMembersSeatIsHeldQuietlyAndCountedUntilTheGraceEnds) {
    World w;
    const wire::JoinedRoom a = w.Seat(1, 3);
    EXPECT_EQ(a.graceSeconds, 20u);
    const wire::JoinedRoom b = w.Seat(2);
    w.Seat(3);
    EXPECT_NE(a.token, b.token);

    w.Drop(2);
    w.Call(1, "Live", wire::Target::All);
    w.Wait(19.5);
    EXPECT_EQ(w.Left(1), Actors{});
    EXPECT_EQ(w.Left(3), Actors{});
    EXPECT_EQ(w.Calls(3), Strings{"Live"});
    ASSERT_TRUE(w.Member(2) && w.Member(2)->away);
    // The away seat still takes room: a fourth player finds the room full, and the lobby lists
    // it with three players.
    w.Connect(4, "late");
    w.Feed(4, wire::JoinRoom{"r", ""});
    EXPECT_EQ(w.Last<wire::OperationFailed>(4).code, wire::ErrorCode::RoomFull);
    w.Feed(4, wire::JoinLobby{});
    ASSERT_EQ(w.Last<wire::RoomList>(4).rooms.size(), 1u);
    EXPECT_EQ(w.Last<wire::RoomList>(4).rooms[0].playerCount, 3);

    w.Wait(1);
    EXPECT_EQ(w.Left(1), Actors{2});
    EXPECT_EQ(w.Left(3), Actors{2});
    EXPECT_EQ(w.Member(2), nullptr);
    EXPECT_TRUE(w.capture.Contains("did not come back in time"));
}

TEST(RoomServiceTest, AnAwayMastersRoleMovesAtOnceAndARoomOfAbsenteesWaitsForThem) {
    World w;
    const wire::JoinedRoom a = w.Seat(1);
    w.Seat(2);
    w.Seat(3);
    w.Drop(1);
    EXPECT_EQ(w.Last<wire::MasterSwitched>(2).actorNumber, 2);
    EXPECT_EQ(w.Last<wire::MasterSwitched>(3).actorNumber, 2);
    w.Drop(2);
    EXPECT_EQ(w.Last<wire::MasterSwitched>(3).actorNumber, 3);
    w.Drop(3);
    ASSERT_NE(w.service.FindRoom("r"), nullptr);  // everyone away: the room waits

    // The first back is alone there, so it is master at once and waits for nobody's picture.
    w.Wait(5);
    w.Connect(4, "p1");
    w.Feed(4, wire::Rejoin{"r", 1, a.token});
    const wire::Rejoined back = w.Last<wire::Rejoined>(4);
    EXPECT_EQ(back.localActor, 1);
    EXPECT_EQ(back.masterActor, 1);
    EXPECT_EQ(back.members.size(), 3u);
    EXPECT_TRUE(w.All<wire::MemberReturned>(4).empty());
    EXPECT_FALSE(w.Member(1)->catchingUp);

    w.Wait(16);  // the others' grace is over
    EXPECT_EQ(w.Left(4), (Actors{2, 3}));
    EXPECT_EQ(w.service.FindRoom("r")->members().size(), 1u);
}

TEST(RoomServiceTest, ARejoinNeedsTheSeatsOwnTokenWhileTheSeatIsHeld) {
    struct Case {
        const char* what;
        std::string room;
        int32_t actor;
        bool rightToken;
        double after;  // seconds after the drop
        wire::ErrorCode code;
    };
    const Case cases[] = {
        {"wrong token", "r", 2, false, 1, wire::ErrorCode::WrongToken},
        {"another seat's token", "r", 1, true, 1, wire::ErrorCode::InvalidRequest},
        {"unknown room", "elsewhere", 2, true, 1, wire::ErrorCode::NoSuchRoom},
        {"after the grace", "r", 2, true, 21, wire::ErrorCode::InvalidRequest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        w.Seat(1);
        wire::RejoinToken token = w.Seat(2).token;
        w.Drop(2);
        w.Wait(c.after);
        if (!c.rightToken) token[7] ^= 1;
        w.Connect(5, "p2");
        w.Feed(5, wire::Rejoin{c.room, c.actor, token});
        const wire::OperationFailed f = w.Last<wire::OperationFailed>(5);
        EXPECT_EQ(f.operation, wire::Operation::Rejoin);
        EXPECT_EQ(f.code, c.code);
        EXPECT_FALSE(f.reason.empty());
        EXPECT_TRUE(w.All<wire::Rejoined>(5).empty());
        EXPECT_TRUE(w.All<wire::MemberReturned>(1).empty());
        EXPECT_TRUE(w.capture.Contains(platform::LogLevel::Warning, "peer 5 'p2' cannot rejoin"));
    }

    // The right token, in time: the same seat, a fresh token, and the master is asked for its
    // picture. The spent token does not open the seat again.
    World w;
    w.Seat(1);
    const wire::RejoinToken token = w.Seat(2).token;
    w.Drop(2);
    w.Wait(10);
    w.Connect(5, "p2");
    w.Feed(5, wire::Rejoin{"r", 2, token});
    const wire::Rejoined back = w.Last<wire::Rejoined>(5);
    EXPECT_EQ(back.localActor, 2);
    EXPECT_EQ(back.masterActor, 1);
    EXPECT_EQ(back.graceSeconds, 20u);
    EXPECT_NE(back.token, token);
    EXPECT_EQ(w.Last<wire::MemberReturned>(1).actorNumber, 2);
    EXPECT_TRUE(w.Left(1).empty());
    w.Drop(5);
    w.Connect(6, "p2");
    w.Feed(6, wire::Rejoin{"r", 2, token});
    EXPECT_EQ(w.Last<wire::OperationFailed>(6).code, wire::ErrorCode::WrongToken);
}

TEST(RoomServiceTest, APeerGuessingTokensIsClosedAfterFiveWrongOnes) {
    World w;
    w.Seat(1);
    w.Seat(2);
    w.Drop(2);
    w.Connect(5, "guesser");
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(w.closed.empty()) << i;
        wire::RejoinToken guess{};
        guess[0] = static_cast<uint8_t>(i);
        w.Feed(5, wire::Rejoin{"r", 2, guess});
    }
    EXPECT_EQ(w.closed, std::vector<PeerId>{5});
    EXPECT_EQ(w.Last<wire::Closing>(5).code, wire::CloseCode::ProtocolError);
    EXPECT_TRUE(w.Member(2)->away);  // the seat stays held for its owner
}

TEST(RoomServiceTest, LeavesClosesAndAServiceWithoutGraceReportADepartureAtOnce) {
    struct Case {
        const char* what;
        uint32_t grace;
        std::function<void(World&)> depart;  // of actor 2 (peer 2)
    };
    const Case cases[] = {
        {"leave", 20, [](World& w) { w.Feed(2, wire::LeaveRoom{true}); }},
        {"closed by the master", 20, [](World& w) { w.Feed(1, wire::CloseConnection{2}); }},
        {"protocol error", 20, [](World& w) { w.service.Received(2, wire::Bytes{0xc1}, w.now); }},
        {"drop with the grace off", 0, [](World& w) { w.Drop(2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server::ServiceLimits limits;
        limits.rejoinGraceSeconds = c.grace;
        World w(limits);
        w.Seat(1);
        w.Seat(2);
        c.depart(w);
        w.Drop(2);  // the connection ends too, whatever ended it
        EXPECT_EQ(w.Left(1), Actors{2});
        EXPECT_EQ(w.Member(2), nullptr);
    }
    // Shutting down holds no seats either.
    World w;
    w.Seat(1);
    w.Seat(2);
    w.service.Shutdown();
    EXPECT_EQ(w.service.RoomCount(), 0u);
}

// A member back from away: what the room sends after the master has heard of the return waits
// (the master's own calls too: they may have crossed that word), and the picture comes first.
TEST(RoomServiceTest, AReturningMemberGetsTheMastersPictureFirstThenWhatWaitedThenLiveCalls) {
    World w;
    w.Seat(1);
    const wire::RejoinToken token = w.Seat(2).token;
    w.Seat(3);
    w.Drop(2);
    w.Call(1, "WhileAway", wire::Target::All);
    w.Connect(4, "p2");
    w.Feed(4, wire::Rejoin{"r", 2, token});
    ASSERT_EQ(w.Last<wire::MemberReturned>(1).actorNumber, 2);

    w.Call(1, "MasterToAll", wire::Target::All);
    w.Call(3, "OtherToAll", wire::Target::All);
    w.Call(1, "MasterToOthers", wire::Target::Others);
    w.Call(3, "OtherToIt", wire::Target::Member, 2);
    w.Call(4, "ItToOthers", wire::Target::Others);  // its own calls go out as usual
    EXPECT_EQ(w.Calls(4), Strings{});
    EXPECT_EQ(w.Calls(3).back(), "ItToOthers");
    w.Call(1, "Picture", wire::Target::Member, 2);
    w.Call(3, "Live", wire::Target::All);
    w.Call(1, "MasterLive", wire::Target::Others);
    EXPECT_EQ(w.Calls(4), (Strings{"Picture", "MasterToAll", "OtherToAll", "MasterToOthers",
                                   "OtherToIt", "Live", "MasterLive"}));
    EXPECT_EQ(w.Calls(3),
              (Strings{"WhileAway", "MasterToAll", "MasterToOthers", "ItToOthers", "MasterLive"}));
}

TEST(RoomServiceTest, AMasterChangeWhileAMemberCatchesUpAsksTheNewMasterAndDropsWhatWaited) {
    World w;
    w.ThirdDropsAndRejoins();
    w.Call(2, "CoveredByTheNewMaster", wire::Target::All);
    w.Feed(1, wire::LeaveRoom{false});
    EXPECT_EQ(w.Last<wire::MasterSwitched>(2).actorNumber, 2);
    ASSERT_EQ(w.All<wire::MemberReturned>(2).size(), 1u);
    w.Call(2, "Picture", wire::Target::Member, 3);
    EXPECT_EQ(w.Calls(4), Strings{"Picture"});
}

TEST(RoomServiceTest, AMemberHandedTheMasterRoleWhileItCatchesUpGetsWhatWaitedAtOnce) {
    World w;
    w.ThirdDropsAndRejoins();
    w.Call(1, "FromTheMaster", wire::Target::Others);
    w.Call(2, "Waited", wire::Target::All);
    EXPECT_EQ(w.Calls(4), Strings{});
    w.Feed(1, wire::SetMaster{3});
    EXPECT_EQ(w.Calls(4), (Strings{"FromTheMaster", "Waited"}));
    EXPECT_EQ(w.Last<wire::MasterSwitched>(4).actorNumber, 3);
    EXPECT_FALSE(w.Member(3)->catchingUp);
}

TEST(RoomServiceTest, AReturningMemberThatCannotBeBroughtUpToDateIsClosedAsADeparture) {
    server::ServiceLimits limits;
    limits.maxHeldBytesPerMember = 200;
    World w(limits);
    w.Seat(1);
    const wire::RejoinToken token = w.Seat(2).token;
    w.Seat(3);
    w.Drop(2);
    w.Connect(4, "p2");
    w.Feed(4, wire::Rejoin{"r", 2, token});
    for (int i = 0; i < 20 && w.closed.empty(); ++i) w.Call(3, "Chatter", wire::Target::All);
    EXPECT_EQ(w.closed, std::vector<PeerId>{4});
    EXPECT_EQ(w.Left(1), Actors{2});
    EXPECT_EQ(w.capture.Count("has more waiting than it may"), 1);
}

TEST(RoomServiceTest, AnOlderProtocolVersionIsRefusedNamingBothVersions) {
    for (uint32_t version : {1u, 2u, 3u, 4u, 5u}) {
        World w;
        w.service.Connected(1);
        w.Feed(1, wire::Hello{version, "old"});
        const wire::Closing c = w.Last<wire::Closing>(1);
        EXPECT_EQ(c.code, wire::CloseCode::VersionMismatch);
        EXPECT_EQ(c.reason, "protocol version " + std::to_string(version) +
                                " is not supported; this server speaks version 6");
    }
}

TEST(RoomServiceTest, APeerThatSaysNoHelloInTimeIsClosedAndTold) {
    server::ServiceLimits limits;
    limits.helloTimeoutSeconds = 5;
    World w(limits);
    w.service.Connected(1);
    w.Connect(2, "polite");
    w.Wait(4.9);
    w.service.Connected(3);  // later: its own five seconds
    EXPECT_TRUE(w.closed.empty());
    w.Wait(0.2);
    EXPECT_EQ(w.closed, std::vector<PeerId>{1});
    EXPECT_EQ(w.Last<wire::Closing>(1).reason, "no Hello within 5 s of connecting");
    w.Wait(5);
    EXPECT_EQ(w.closed, (std::vector<PeerId>{1, 3}));
}

TEST(RoomServiceTest, ABufferedCallBeyondTheRoomsBufferIsRefusedToItsSenderAndGoesToNobody) {
    server::ServiceLimits limits;
    limits.maxBufferedBytesPerRoom = 400;
    World w(limits);
    w.Seat(1);
    w.Seat(2);
    auto keep = [&](const std::string& name, wire::Buffering b = wire::Buffering::Buffered) {
        w.Feed(1, wire::Call{1, name, wire::Target::All, 0, b, false, {std::string(60, 'x')}});
    };
    int kept = 0;
    for (; kept < 20 && w.All<wire::OperationFailed>(1).empty(); ++kept) {
        keep("Kept" + std::to_string(kept));
    }
    const wire::OperationFailed f = w.Last<wire::OperationFailed>(1);
    EXPECT_EQ(f.operation, wire::Operation::Call);
    EXPECT_EQ(f.code, wire::ErrorCode::InvalidRequest);
    EXPECT_EQ(f.reason, "the room keeps as many calls as it may; this call was not sent");
    const int refused = kept - 1;
    ASSERT_GT(refused, 1);
    EXPECT_LE(w.service.FindRoom("r")->bufferedBytes(), 400u);
    // The refused call reached nobody; everything before it reached every member, and a later
    // member gets exactly the same history.
    Strings before;
    for (int i = 0; i < refused; ++i) before.push_back("Kept" + std::to_string(i));
    EXPECT_EQ(w.Calls(2), before);
    w.Seat(3);
    EXPECT_EQ(w.Calls(3), before);
    // Calls that are not kept still go, and so does a latest value replacing one of its size.
    w.Call(1, "Live", wire::Target::Others);
    keep("Kept0", wire::Buffering::Latest);
    EXPECT_EQ(w.Calls(2).back(), "Live");
    w.Feed(1, wire::Call{1, "Value", wire::Target::All, 0, wire::Buffering::Latest, false, {}});
    EXPECT_EQ(w.All<wire::OperationFailed>(1).size(), 2u) << "no room for a new latest value";
}

TEST(RoomServiceTest, TheMemoryBudgetRefusesNewRoomsAndBufferedCallsBeforeItIsReached) {
    server::ServiceLimits limits;
    limits.maxBufferedBytesPerRoom = 64 * 1024;
    limits.memoryBudgetBytes = 200 * 1024;
    World w(limits);
    // Each creator fills its room's buffer until it is refused, then the next one comes.
    PeerId p = 1;
    for (; p <= 10; ++p) {
        w.Connect(p, "p");
        w.Feed(p, wire::CreateRoom{"room" + std::to_string(p), {}});
        if (w.All<wire::JoinedRoom>(p).empty()) break;
        for (int i = 0; i < 500 && w.All<wire::OperationFailed>(p).empty(); ++i) {
            w.Feed(p, wire::Call{1,
                                 "Fill" + std::to_string(i),
                                 wire::Target::All,
                                 0,
                                 wire::Buffering::Buffered,
                                 false,
                                 {std::string(500, 'x')}});
            w.now += 0.01;  // within the rate limit
        }
        EXPECT_LE(w.service.BudgetUsage(), limits.memoryBudgetBytes);
        EXPECT_LE(w.service.MemoryUsage(), limits.memoryBudgetBytes);
    }
    EXPECT_GE(p, 3u) << "the first rooms fill their buffers";
    ASSERT_LE(p, 10u) << "a room is refused before the budget is used up";
    const wire::OperationFailed f = w.Last<wire::OperationFailed>(p);
    EXPECT_EQ(f.operation, wire::Operation::CreateRoom);
    EXPECT_EQ(f.code, wire::ErrorCode::TooManyRooms);
    EXPECT_EQ(f.reason, "the server holds as much as it may; try again later");
    EXPECT_TRUE(w.capture.Contains("the service is near its memory budget"));
    // Once a room goes, its bytes are free again.
    w.Feed(1, wire::LeaveRoom{false});
    w.Feed(p, wire::CreateRoom{"again", {}});
    EXPECT_EQ(w.Last<wire::JoinedRoom>(p).name, "again");
}

TEST(RoomServiceTest, RequestsTheLimitsForbidAreRefusedWithAnAnswer) {
    struct Case {
        const char* what;
        bool seated;
        wire::Message request;
        wire::Operation operation;
        wire::ErrorCode code;
    };
    const Case cases[] = {
        {"call outside a room", false, wire::Call{1, "Move", wire::Target::All, 0, {}, false, {}},
         wire::Operation::Call, wire::ErrorCode::NotInRoom},
        {"call without a name", true, wire::Call{1, "", wire::Target::All, 0, {}, false, {}},
         wire::Operation::Call, wire::ErrorCode::InvalidRequest},
        {"level without a name", true, wire::LoadLevel{""}, wire::Operation::LoadLevel,
         wire::ErrorCode::InvalidRequest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World w;
        if (c.seated) {
            w.Seat(1);
            w.Seat(2);
        } else {
            w.Connect(1, "p1");
        }
        w.Feed(1, c.request);
        const wire::OperationFailed f = w.Last<wire::OperationFailed>(1);
        EXPECT_EQ(f.operation, c.operation);
        EXPECT_EQ(f.code, c.code);
        EXPECT_TRUE(w.closed.empty());
        if (c.seated) {
            EXPECT_TRUE(w.Calls(2).empty());
            EXPECT_TRUE(w.All<wire::LevelLoaded>(2).empty());
            EXPECT_EQ(w.service.FindRoom("r")->level(), "");
        }
    }
}

TEST(RoomServiceTest, RefusalsAreLoggedOncePerPeerAndKindInAWhileWithACountOfTheRest) {
    server::ServiceLimits limits;
    limits.refusalLogSeconds = 10;
    World w(limits);
    w.Seat(1);
    w.Seat(2);
    w.Connect(3, "p3");
    for (int i = 0; i < 100; ++i) {
        w.Feed(2, wire::SetRoomFlags{false, false});
        w.Feed(3, wire::Call{1, "Move", wire::Target::All, 0, {}, false, {}});
        w.now += 0.05;
    }
    // Five seconds: one line each, in the words they always had.
    EXPECT_EQ(w.capture.Count("may not change the room's open and visible flags; refused"), 1);
    EXPECT_EQ(w.capture.Count("sent call 'Move' outside a room; dropped"), 1);
    EXPECT_EQ(w.All<wire::OperationFailed>(2).size(), 100u) << "every request is answered";
    w.now += 6;
    w.Feed(2, wire::SetRoomFlags{false, false});
    EXPECT_TRUE(w.capture.Contains("refused (and 99 more like it in the last 11 s)"));
    // What is left unsaid when a peer goes is said then.
    w.Feed(3, wire::Call{1, "Move", wire::Target::All, 0, {}, false, {}});
    w.Feed(3, wire::Call{1, "Move", wire::Target::All, 0, {}, false, {}});
    w.Drop(3);
    EXPECT_TRUE(
        w.capture.Contains("peer 3 'p3': 1 more refused (call outside a room) in its last"));
}

// A latest-value call goes the unreliable way to members in step, and is held (to go reliably,
// in order) for one catching up; anything else never takes the unreliable way.
TEST(RoomServiceTest, LatestValueDeliveriesGoUnreliableExceptToAMemberCatchingUp) {
    World w;
    w.ThirdDropsAndRejoins();  // actor 3 is back on peer 4, waiting for the master's picture
    ASSERT_TRUE(w.Member(3)->catchingUp);
    w.Feed(1, wire::Call{1, "Clock", wire::Target::Others, 0, wire::Buffering::Latest, false, {}});
    EXPECT_EQ(w.latestSent, 1u) << "to actor 2 alone";
    EXPECT_EQ(w.Calls(2), Strings{"Clock"});
    EXPECT_EQ(w.Calls(4), Strings{});
    w.Call(1, "Picture", wire::Target::Member, 3);
    EXPECT_EQ(w.Calls(4), (Strings{"Picture", "Clock"}));
    w.Feed(1, wire::Call{1, "Kept", wire::Target::Others, 0, wire::Buffering::Buffered, false, {}});
    EXPECT_EQ(w.latestSent, 1u);
    EXPECT_EQ(w.service.counters().callsIn, 3u);
    EXPECT_EQ(w.service.counters().deliveriesOut, 2u + 1u + 2u);
}
