#pragma once

// A real room service on a free loopback port inside the test process, and devices with their
// own clients, all stepped in turn on the test's thread.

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

class NetFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        serverCapture_ = std::make_unique<platform::LogCapture>(serverLog);
        server::ServerOptions options;
        options.port = 0;
        options.peerTimeoutMs = 1000;  // a dropped client is noticed within about a second
        ConfigureServer(options);
        host = std::make_unique<server::ServerHost>(options, serverLog);
        std::string error;
        ASSERT_TRUE(host->Start(error)) << error;
        port = host->port();
    }
    void TearDown() override {
        members.clear();
        host.reset();
    }
    virtual void ConfigureServer(server::ServerOptions&) {}

    platform::net::NetworkSettings Settings() const {
        platform::net::NetworkSettings s;
        s.port = port;
        s.connectTimeout = 1.0f;
        s.peerTimeoutMs = 1000;
        return s;
    }

    // A new device whose client is connected (and in the lobby, if asked).
    Member& AddMember(const std::string& nick, bool joinLobby = false) {
        auto m = std::make_unique<Member>();
        m->harness = std::make_unique<test::Harness>();
        platform::Device::Scope scope(m->device());
        m->client = &platform::net::NetworkClient::Of(m->device());
        m->client->AddCallbackTarget(&m->recorder);
        m->client->SetNickName(nick);
        m->client->automaticallySyncScene = true;
        EXPECT_TRUE(m->client->ConnectUsingSettings(Settings()));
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

    // One round: the server handles what arrived, then every device runs a frame.
    void Pump() {
        if (host) {
            host->Service(1);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (auto& m : members) m->harness->Step();
    }
    bool PumpUntil(const std::function<bool()>& condition, double seconds = 5) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (condition()) return true;
            Pump();
        }
        return condition();
    }
    // Pumps for a while, for checks that something does not happen.
    void PumpFor(double seconds) {
        PumpUntil([] { return false; }, seconds);
    }
    bool ServerLogged(const std::string& text) const { return serverCapture_->Contains(text); }

    platform::Log serverLog;
    std::unique_ptr<server::ServerHost> host;
    uint16_t port = 0;
    std::vector<std::unique_ptr<Member>> members;

  private:
    std::unique_ptr<platform::LogCapture> serverCapture_;
};

}  // namespace nettest
