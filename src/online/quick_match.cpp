/*
 * Runs a quick match as a chain of network callbacks plus a poll once a frame. Once connected, the
 * client is sent to the first numbered room, and a refused join-or-create moves on to the next
 * number. Tick then waits for the room to fill before the host loads the scene. loaded_ ends the
 * polling, and a non-empty failure_ is what marks the attempt as failed.
 */
#include "online/quick_match.h"

#include <utility>

#include "platform/device.h"

using platform::net::DisconnectCause;
using platform::net::JoinFailure;
using platform::net::NetworkClient;
using platform::net::RoomOperation;

namespace online {

QuickMatch::QuickMatch(platform::Device& device, int players, std::string scene, std::string theme)
    : device_(device),
      client_(NetworkClient::Of(device)),
      players_(players),
      scene_(std::move(scene)),
      theme_(std::move(theme)) {
    client_.AddCallbackTarget(this);
}

QuickMatch::~QuickMatch() {
    client_.RemoveCallbackTarget(this);
}

bool QuickMatch::Start(const platform::net::NetworkSettings& settings,
                       const std::string& nickName) {
    // Set before connecting, so that the host's later LoadLevel is followed by the other devices.
    client_.automaticallySyncScene = true;
    if (!nickName.empty()) client_.SetNickName(nickName);
    if (!client_.ConnectUsingSettings(settings)) {
        failure_ = "cannot connect to the room service";
        return false;
    }
    return true;
}

void QuickMatch::OnConnectedToMaster() {
    if (joining_) return;  // also reported after leaving a room
    joining_ = true;
    TryRoom();
}

std::string QuickRoomName(int players, int number) {
    return "quick-" + std::to_string(players) + "-" + std::to_string(number);
}

std::string ShownRoomName(const std::string& name) {
    // For three players the prefix is "quick-3-", eight characters. "quick-3-12" is shown as
    // "Quick match", while "quick-3-" and "quick-3-x" keep their own names, because only digits
    // may follow and at least one must.
    for (int players = 2; players <= 4; ++players) {
        const std::string prefix = QuickRoomName(players, 0).substr(0, 8);  // "quick-<p>-"
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (name.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
            return "Quick match";
    }
    return name;
}

void QuickMatch::TryRoom() {
    platform::net::RoomOptions options;
    options.maxPlayers = players_;
    options.theme = theme_;
    client_.JoinOrCreateRoom(QuickRoomName(players_, roomNumber_), options);
}

void QuickMatch::OnJoinFailed(const JoinFailure& failure) {
    // The step from 999 still passes this test, so the last number tried is 1000. A failure of
    // another operation ends the search at once.
    if (failure.operation == RoomOperation::JoinOrCreate && roomNumber_ < QUICK_ROOMS_TRIED) {
        ++roomNumber_;  // full, already playing or of another theme: the next one
        TryRoom();
        return;
    }
    failure_ = "no room to play in: " + failure.message;
}

void QuickMatch::OnDisconnected(DisconnectCause cause) {
    if (loaded_) return;
    if (cause == DisconnectCause::ServerFull) {
        failure_ = "the room service is full: " +
                   platform::net::wire::Printable(client_.disconnectReason());
    } else {
        failure_ = std::string("the room service went away: ") + DisconnectCauseName(cause);
    }
}

void QuickMatch::Tick() {
    if (loaded_ || !client_.InRoom()) return;
    if (!client_.IsMasterClient()) {
        loaded_ = true;  // the host's load brings this device into the match
        return;
    }
    if (static_cast<int>(client_.PlayerList().size()) < players_) return;
    // Closed before the load, so that nobody new enters a match that is starting.
    client_.SetRoomOpen(false);
    client_.LoadLevel(scene_);
    loaded_ = true;
}

}  // namespace online
