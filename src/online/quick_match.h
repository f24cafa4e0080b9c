#pragma once

#include <string>

#include "platform/net/network_client.h"

namespace platform {
class Device;
}

namespace online {

// The theme tags rooms carry, one per theme that has a match scene.
inline constexpr const char* THEME_POLITICAL = "Political";
inline constexpr const char* THEME_FILMY = "Filmy";

// The rooms of a quick match have well-known names, so that programs started together meet in
// one room instead of each making its own: the first one with space is joined or made, and a room
// that refuses (full, playing already, of another theme) sends the player on to the next number.
// The lobby's QUICK MATCH and the program's --play online go the same way.
inline constexpr int QUICK_ROOMS_TRIED = 1000;
std::string QuickRoomName(int players, int number);
// How the waiting room names a room: "Quick match" for a quick match's room, else its own name.
std::string ShownRoomName(const std::string& name);

// A quick match without the menus: connects, joins any open room for that many players and that
// theme or makes one, and once the room is full its host closes it and loads the match scene,
// which the others follow. Programs of different themes never share a room.
class QuickMatch : public platform::net::NetworkCallbacks {
  public:
    // theme is the room's theme tag (THEME_POLITICAL, THEME_FILMY); empty meets any program.
    QuickMatch(platform::Device& device, int players, std::string scene, std::string theme = "");
    ~QuickMatch() override;
    QuickMatch(const QuickMatch&) = delete;
    QuickMatch& operator=(const QuickMatch&) = delete;

    // Starts connecting under that nickname; false (with failure()) when it cannot start.
    bool Start(const platform::net::NetworkSettings& settings, const std::string& nickName);
    // The host's look at the room, once a frame: loads the match when the room is full.
    void Tick();
    // The match scene has been asked for (on the host) or the room has been joined.
    bool loaded() const { return loaded_; }
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }

    void OnConnectedToMaster() override;
    void OnJoinFailed(const platform::net::JoinFailure& failure) override;
    void OnDisconnected(platform::net::DisconnectCause cause) override;

  private:
    void TryRoom();

    platform::Device& device_;
    platform::net::NetworkClient& client_;
    int players_;
    std::string scene_;
    std::string theme_;
    bool joining_ = false;
    int roomNumber_ = 0;
    bool loaded_ = false;
    std::string failure_;
};

}  // namespace online
