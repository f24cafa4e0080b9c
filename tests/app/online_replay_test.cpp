// Online matches played back from the record of each member: the replay needs no room and ends on
// the board the member's match ended on, also after time-outs, a removal and a new host.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "app/program.h"
#include "app/replay.h"
#include "match/game_manager.h"
#include "platform/net/network_client.h"
#include "server/embedded_server.h"
#include "support/program_harness.h"
#include "support/record_files.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

constexpr int MAX_FRAMES = 200000;

using test::ReadLines;
using test::TempFile;
using test::WriteLines;

std::vector<Json> JsonLines(const std::string& text) {
    std::vector<Json> out;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        Json j = Json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.is_object()) out.push_back(std::move(j));
    }
    return out;
}

// One member of a room: its record, the line it printed and its exit status.
struct Played {
    std::string record;
    Json printed;
    std::optional<int> status;
};

// n programs quick-match in one room of an embedded service, each recording its match. The one
// numbered idle never acts; it comes into the room first, so it is the host.
std::vector<Played> PlayOnline(int n, const std::string& label, int idle = -1) {
    server::EmbeddedServer service;
    server::ServerOptions so;
    so.port = 0;
    // The programs are stepped many times faster than real time: the calls of a few seconds of
    // play reach the service within milliseconds, which its flood limit must not count.
    so.limits.messagesPerSecond = so.limits.messageBurst = 1e9;
    so.limits.bytesPerSecond = so.limits.byteBurst = 1e12;
    std::string error;
    EXPECT_TRUE(service.Start(so, error)) << error;
    std::vector<Played> played(static_cast<size_t>(n));
    std::vector<std::unique_ptr<test::ProgramHarness>> programs;
    testing::internal::CaptureStdout();
    const auto start = [&](int i) {
        Options o = test::ProgramHarness::Headless("online");
        o.players = n;
        o.autoplay = true;
        o.afk = i == idle;
        o.seed = static_cast<uint64_t>(i + 1);
        o.name = "p" + std::to_string(i + 1);
        o.server = "127.0.0.1:" + std::to_string(service.port());
        played[i].record = TempFile(label + "-" + std::to_string(i) + ".jsonl");
        o.record = played[i].record;
        programs[i] = std::make_unique<test::ProgramHarness>(o);
    };
    programs.resize(static_cast<size_t>(n));
    if (idle >= 0) {
        start(idle);
        test::ProgramHarness& h = *programs[idle];
        // Counted in wall time: the connection to the service runs on the clock, and a frame of
        // a program stepped by hand takes a fraction of a millisecond, so on a busy machine a
        // lost first handshake and its retry alone span many thousand frames.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        const auto inRoom = [&h] {
            platform::Device::Scope scope(h.device());
            return platform::net::NetworkClient::Of(h.device()).InRoom();
        };
        while (!inRoom() && !h.exited() && std::chrono::steady_clock::now() < deadline) h.Step();
        EXPECT_TRUE(inRoom()) << "the idle program did not get into the room";
    }
    for (int i = 0; i < n; ++i) {
        if (i != idle) start(i);
    }
    // A program whose match is over waits for the others to end theirs: stepped by hand, a busy
    // machine lets the service's thread fall behind, and a winner that left at once could take
    // the room away before the last move has reached the others.
    const auto over = [](test::ProgramHarness& h) {
        if (h.exited()) return true;
        platform::Device::Scope scope(h.device());
        const GameManager* gm = GameManager::instance.Get().Get();
        return gm && gm->gameOver;
    };
    for (int frame = 0; frame < MAX_FRAMES; ++frame) {
        bool allOver = true;
        for (auto& p : programs) allOver = allOver && over(*p);
        bool running = false;
        for (auto& p : programs) {
            if (allOver || !over(*p)) p->Step();
            running = running || !p->exited();
        }
        if (!running) break;
    }
    for (int i = 0; i < n; ++i) played[i].status = programs[i]->exited();
    programs.clear();
    // Each member prints its result with its own seat.
    std::map<std::string, Json> bySeat;
    for (Json& j : JsonLines(testing::internal::GetCapturedStdout())) {
        if (j.value("event", "") == "match_end") bySeat[j["localSeat"]] = j;
    }
    for (Played& p : played) {
        const std::vector<std::string> lines = ReadLines(p.record);
        if (lines.empty()) continue;
        const std::string seat = Json::parse(lines.front()).value("localSeat", "");
        if (bySeat.contains(seat)) p.printed = bySeat[seat];
    }
    return played;
}

// Plays a record back headless; its status and the last result line it printed.
std::pair<std::optional<int>, Json> Replayed(const std::string& record) {
    Options o;
    o.headless = true;
    o.replay = record;
    testing::internal::CaptureStdout();
    std::optional<int> status;
    {
        test::ProgramHarness h(o);
        h.StepUntil([&h] { return h.exited().has_value(); }, 400000);
        status = h.exited();
    }
    Json result = Json::object();
    for (Json& j : JsonLines(testing::internal::GetCapturedStdout())) result = std::move(j);
    return {status, result};
}

void ExpectReplaysToPrintedBoard(const Played& p) {
    SCOPED_TRACE(p.record);
    ASSERT_TRUE(p.printed.contains("boardHash")) << "the member printed no result";
    const auto [status, replayed] = Replayed(p.record);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(replayed.value("event", ""), "match_end") << replayed.dump();
    for (const char* key :
         {"boardHash", "mode", "players", "order", "reason", "localSeat", "turns"}) {
        EXPECT_EQ(replayed[key], p.printed[key]) << key;
    }
}

bool Holds(const std::string& record, const std::string& e) {
    for (const std::string& line : ReadLines(record)) {
        if (Json::parse(line)["e"] == e) return true;
    }
    return false;
}

TEST(OnlineReplayTest, EachMemberOfATwoSeatMatchReplaysToItsPrintedBoard) {
    const std::vector<Played> played = PlayOnline(2, "online-two");
    for (const Played& p : played) {
        EXPECT_EQ(p.status, 0);
        ExpectReplaysToPrintedBoard(p);
    }
}

// Three members, the host idle: it is played out of time twice, removed the third time, and the
// role of host goes on to another member; the two left finish the match.
class OnlineReplayOfThree : public testing::Test {
  protected:
    static void SetUpTestSuite() { played_ = PlayOnline(3, "online-three", IDLE); }
    static constexpr int IDLE = 0;
    static inline std::vector<Played> played_;
};

TEST_F(OnlineReplayOfThree, TimeOutsARemovalAndANewHostReplayAsTheyHappened) {
    ASSERT_EQ(played_.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        if (i == IDLE) continue;
        EXPECT_EQ(played_[i].status, 0);
        for (const char* e : {"auto", "leave", "host"}) {
            EXPECT_TRUE(Holds(played_[i].record, e)) << i << " records no " << e;
        }
        ExpectReplaysToPrintedBoard(played_[i]);
        EXPECT_EQ(played_[i].printed["players"], 2);
    }
    // The removed host's own record ends where it left; so does its replay.
    const Played& gone = played_[IDLE];
    EXPECT_EQ(gone.status, 4);
    const std::vector<std::string> lines = ReadLines(gone.record);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "{\"e\":\"exit\"}");
    const auto [status, replayed] = Replayed(gone.record);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(replayed.value("event", ""), "match_left") << replayed.dump();
}

TEST_F(OnlineReplayOfThree, ACorruptedOnlineRecordIsRefusedAtItsLine) {
    ASSERT_EQ(played_.size(), 3u);
    const std::vector<std::string> source = ReadLines(played_[IDLE == 0 ? 1 : 0].record);
    ASSERT_GT(source.size(), 10u);
    const auto find = [&](const std::string& e) {
        for (size_t i = 0; i < source.size(); ++i) {
            if (Json::parse(source[i])["e"] == e) return i;
        }
        ADD_FAILURE() << "no " << e << " line";
        return size_t{0};
    };
    const auto edit = [](std::vector<std::string>& l, size_t i,
                         const std::function<void(Json&)>& f) {
        Json j = Json::parse(l[i]);
        f(j);
        l[i] = j.dump();
        return static_cast<int>(i + 1);
    };
    const size_t autoLine = find("auto");
    const size_t leave = find("leave");
    struct Corruption {
        std::string what;
        std::function<int(std::vector<std::string>&)> change;
        std::string reason;
    };
    const std::vector<Corruption> table = {
        {"a record from before the members were recorded",
         [&](auto& l) { return edit(l, 0, [](Json& j) { j.erase("members"); }); },
         "no \"members\""},
        {"the local seat played remotely",
         [&](auto& l) {
             return edit(l, 0, [](Json& j) {
                 for (Json& m : j["members"]) m["remote"] = true;
             });
         },
         "played on this device"},
        {"a member's nickname that is no text",
         [&](auto& l) { return edit(l, 0, [](Json& j) { j["members"][0]["name"] = 7; }); },
         "not a nickname"},
        {"an automatic play without its roll",
         [&](auto& l) {
             l.erase(l.begin() + static_cast<long>(autoLine) + 1);
             return static_cast<int>(autoLine + 1);
         },
         "not followed by its seat's roll"},
        {"an automatic play of something else",
         [&](auto& l) { return edit(l, autoLine, [](Json& j) { j["play"] = "dance"; }); },
         "not \"roll\" or \"choice\""},
        {"a seat that leaves twice",
         [&](auto& l) {
             l.insert(l.begin() + static_cast<long>(leave) + 1, l[leave]);
             return static_cast<int>(leave + 2);
         },
         "no longer in the match"},
        {"lines after this device's exit",
         [&](auto& l) {
             const std::string roll = l[autoLine + 1];
             l.resize(leave + 1);
             l.push_back("{\"e\":\"exit\"}");
             l.push_back(roll);
             return static_cast<int>(l.size());
         },
         "after this device left"},
    };
    for (const Corruption& c : table) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = source;
        const int line = c.change(lines);
        const std::string path = TempFile("online-corrupt.jsonl");
        WriteLines(path, lines);
        const std::string at = "line " + std::to_string(line) + ": ";
        Options o;
        o.headless = true;
        o.replay = path;
        int status = 0;
        std::string error;
        test::ScratchFolder folder("online-replay");
        std::unique_ptr<Program> p =
            Program::Create(o, {folder.path(), folder.path()}, status, error);
        if (!p) {
            EXPECT_EQ(status, 1);
            EXPECT_NE(error.find(at + ""), std::string::npos) << error;
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
            continue;
        }
        std::optional<int> exited;
        for (int i = 0; i < 400000 && !exited; ++i) exited = p->Frame();
        EXPECT_EQ(exited, 1);
        ASSERT_TRUE(p->replay()->failed());
        EXPECT_NE(p->replay()->failure().find(at), std::string::npos) << p->replay()->failure();
        EXPECT_NE(p->replay()->failure().find(c.reason), std::string::npos)
            << p->replay()->failure();
    }
}

}  // namespace
