#pragma once

#include <cstdlib>

// A room service and devices with their own clients, all stepped in turn on the test's thread.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log.h"
#include "platform/net/network_client.h"
#include "platform/net/network_view.h"
#include "server/server_host.h"
#include "support/harness.h"
#include "support/loopback_network.h"

namespace nettest {

// Writes every callback of one client as a short line.
class Recorder : public platform::net::NetworkCallbacks {
  public:
    std::vector<std::string> events;
    std::vector<platform::net::RoomInfo> rooms;
    std::string lastFailure;  // the server's words on the last failed join

    void OnConnectedToMaster() override { events.push_back("connected"); }
    void OnJoinedLobby() override { events.push_back("lobby"); }
    void OnRoomListUpdate(const std::vector<platform::net::RoomInfo>& list) override {
        rooms = list;
        events.push_back("list " + std::to_string(list.size()));
    }
    void OnCreatedRoom() override { events.push_back("created"); }
    void OnJoinedRoom() override { events.push_back("joined"); }
    void OnJoinFailed(const platform::net::JoinFailure& f) override {
        events.push_back("failed " + std::to_string(static_cast<int>(f.code)));
        lastFailure = f.message;
    }
    void OnLeftRoom() override { events.push_back("left"); }
    void OnMemberEntered(const platform::net::RoomMember& m) override {
        events.push_back("entered " + std::to_string(m.actorNumber) + " " + m.nickName);
    }
    void OnMemberLeft(const platform::net::RoomMember& m) override {
        events.push_back("gone " + std::to_string(m.actorNumber));
    }
    void OnMasterSwitched(const platform::net::RoomMember& m) override {
        events.push_back("master " + std::to_string(m.actorNumber));
    }
    void OnDisconnected(platform::net::DisconnectCause c) override {
        events.push_back(std::string("disconnected ") + platform::net::DisconnectCauseName(c));
    }
    void OnConnectionInterrupted() override { events.push_back("interrupted"); }
    void OnRejoinedRoom() override { events.push_back("rejoined"); }
    void OnMemberReturned(const platform::net::RoomMember& m) override {
        events.push_back("returned " + std::to_string(m.actorNumber));
    }
    bool Has(const std::string& e) const {
        for (const auto& x : events) {
            if (x == e) return true;
        }
        return false;
    }
};

// One device under test with its client and the recorder of its callbacks.
struct Member {
    std::unique_ptr<test::Harness> harness;
    Recorder recorder;
    platform::net::NetworkClient* client = nullptr;
    platform::Device& device() { return harness->device(); }
};

// Devices and one room service. By default they meet on the in-memory network and everything
// runs on the game clock: each round moves the network one frame on and steps every device once,
// and a wait is counted in game seconds. A fixture whose RealNetwork() says so runs a real
// service on a free loopback port over ENet instead, and waits in wall time.
class NetFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        server::ServerOptions options;
        options.port = 0;
        options.peerTimeoutMs = 1000;  // a dropped client is noticed within about a second
        // The rooms' dice repeat from run to run (HOMEWARD_REFEREE_SEED tries other draws).
        const char* seed = std::getenv("HOMEWARD_REFEREE_SEED");
        options.limits.refereeSeed = seed ? std::strtoull(seed, nullptr, 10) : 1;
        ConfigureServer(options);
        if (!RealNetwork()) {
            test::LoopbackOptions o;
            o.seed = 7;
            o.servicePeerTimeoutMs = options.peerTimeoutMs;
            o.limits = options.limits;
            // A little delay each way, so that nothing counts on an answer in the same frame.
            o.conditions.latency = 0.02;
            o.conditions.jitter = 0.01;
            network = std::make_unique<test::LoopbackNetwork>(o);
            serviceCapture_ = std::make_unique<platform::LogCapture>(network->log());
            return;
        }
        serviceCapture_ = std::make_unique<platform::LogCapture>(serverLog);
        host = std::make_unique<server::ServerHost>(options, serverLog);
        std::string error;
        ASSERT_TRUE(host->Start(error)) << error;
        port = host->port();
    }
    void TearDown() override {
        members.clear();
        host.reset();
        serviceCapture_.reset();  // it reads the network's log
        network.reset();
    }
    virtual bool RealNetwork() const { return false; }
    // Changes the settings a member connects with (by its index), e.g. its transport.
    std::function<void(platform::net::NetworkSettings&, size_t)> adjustSettings;
    virtual void ConfigureServer(server::ServerOptions&) {}

    platform::net::NetworkSettings Settings() const {
        platform::net::NetworkSettings s =
            network ? network->Settings() : platform::net::NetworkSettings{};
        s.port = port;
        s.connectTimeout = 1.0f;
        s.peerTimeoutMs = 1000;
        return s;
    }

    server::RoomService& service() { return network ? network->service() : host->service(); }

    // A new device whose client is connected (and in the lobby, if asked).
    Member& AddMember(const std::string& nick, bool joinLobby = false) {
        auto m = std::make_unique<Member>();
        m->harness = std::make_unique<test::Harness>();
        platform::Device::Scope scope(m->device());
        m->client = &platform::net::NetworkClient::Of(m->device());
        m->client->AddCallbackTarget(&m->recorder);
        m->client->SetNickName(nick);
        m->client->automaticallySyncScene = true;
        platform::net::NetworkSettings settings = Settings();
        if (adjustSettings) adjustSettings(settings, members.size());
        EXPECT_TRUE(m->client->ConnectUsingSettings(settings));
        Member& ref = *m;
        members.push_back(std::move(m));
        EXPECT_TRUE(PumpUntil([&] { return ref.client->IsConnected(); }))
            << nick << " did not connect";
        if (joinLobby) {
            ref.client->JoinLobby();
            EXPECT_TRUE(PumpUntil([&] { return ref.client->InLobby(); }));
        }
        return ref;
    }

    // Creates (first) or joins a room and waits until the member is in it.
    void Enter(Member& m, const std::string& room, int maxPlayers = 4,
               const std::string& theme = "") {
        platform::Device::Scope scope(m.device());
        platform::net::RoomOptions o;
        o.maxPlayers = maxPlayers;
        o.theme = theme;
        ASSERT_TRUE(m.client->JoinOrCreateRoom(room, o));
        ASSERT_TRUE(PumpUntil([&] { return m.client->InRoom(); })) << "could not enter " << room;
    }

    // The network's share of a round: one frame of its clock, or what the real service has
    // received so far.
    void AdvanceNetwork() {
        if (network) {
            network->Advance(test::Harness::STEP);
        } else if (host) {
            host->Service(0);
        }
    }

    // One round: the network, then every device runs a frame.
    void Pump() {
        if (network) {
            network->Advance(test::Harness::STEP);
        } else if (host) {
            host->Service(1);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (auto& m : members) m->harness->Step();
    }
    // Rounds until the condition holds, for at most that many seconds (of game time on the
    // in-memory network, of wall time on a real one, where the sanitizers' build gets longer).
    bool PumpUntil(const std::function<bool()>& condition, double seconds = 5) {
        if (!RealNetwork()) {
            const int rounds = static_cast<int>(seconds / test::Harness::STEP + 0.5);
            for (int i = 0; i < rounds; ++i) {
                if (condition()) return true;
                Pump();
            }
            return condition();
        }
        return PumpInWallTime(condition, seconds * WALL_TIME_SLACK);
    }
    // Pumps for a while, for checks that something does not happen.
    void PumpFor(double seconds) {
        if (RealNetwork()) {
            PumpInWallTime([] { return false; }, seconds);
        } else {
            PumpUntil([] { return false; }, seconds);
        }
    }
    bool ServerLogged(const std::string& text) const { return serviceCapture_->Contains(text); }
    const platform::LogCapture& ServiceLog() const { return *serviceCapture_; }

    std::unique_ptr<test::LoopbackNetwork> network;  // the in-memory network, when in use
    platform::Log serverLog;
    std::unique_ptr<server::ServerHost> host;  // the real service, when in use
    uint16_t port = 0;
    std::vector<std::unique_ptr<Member>> members;

  private:
#ifdef HOMEWARD_SANITIZED
    static constexpr double WALL_TIME_SLACK = 6;
#else
    static constexpr double WALL_TIME_SLACK = 1;
#endif
    bool PumpInWallTime(const std::function<bool()>& condition, double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (condition()) return true;
            Pump();
        }
        return condition();
    }

    std::unique_ptr<platform::LogCapture> serviceCapture_;
};

}  // namespace nettest
