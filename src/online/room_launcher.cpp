/*
 * Subscribes a scene object to the device's network client while it is enabled, and turns
 * membership changes into level loads. Both member callbacks log the nickname, stop unless this
 * device is the host, and otherwise go through LoadRoomScene. Leaving takes two steps: LeaveRoom
 * only asks the client, and the scene changes when OnLeftRoom is called.
 */
#include "online/room_launcher.h"

#include "platform/device.h"
#include "platform/net/wire.h"

using platform::net::NetworkClient;
using platform::net::RoomMember;

namespace online {

namespace {

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

// A nickname comes from another device: printed with control characters escaped.
std::string Nick(const RoomMember& member) {
    return platform::net::wire::Printable(member.nickName);
}

}  // namespace

void gameManager1::OnEnable() {
    client_ = &NetworkClient::Of(device());
    client_->AddCallbackTarget(this);
}

void gameManager1::OnDisable() {
    // The pointer is null if no client was taken up. Clearing it afterwards makes the member
    // callbacks stop after their first log line.
    if (client_) client_->RemoveCallbackTarget(this);
    client_ = nullptr;
}

void gameManager1::Start() {
    instace = platform::Ref<gameManager1>(this);
}

void gameManager1::LeaveRoom() {
    NetworkClient::Of(device()).LeaveRoom();
}

void gameManager1::OnLeftRoom() {
    device().scenes.LoadScene(0);
}

void gameManager1::OnMemberEntered(const RoomMember& member) {
    device().log.Info("OnPlayerEnteredRoom() " + Nick(member));
    if (!client_ || !client_->IsMasterClient()) return;
    device().log.Info("OnPlayerEnteredRoom");
    LoadRoomScene();
}

void gameManager1::OnMemberLeft(const RoomMember& member) {
    device().log.Info("OnPlayerLeftRoom() " + Nick(member));
    if (!client_ || !client_->IsMasterClient()) return;
    device().log.Info(std::string("OnPlayerLeftRoom IsMasterClient ") +
                      TrueFalse(client_->IsMasterClient()) + " ");
    LoadRoomScene();
}

void gameManager1::LoadRoomScene() {
    const platform::net::Room* room = client_ ? client_->CurrentRoom() : nullptr;
    if (!room) return;
    if (!client_->IsMasterClient()) {
        device().log.Error("gameManager1: only the host may load a level for the room");
    }
    // The count is read from the room at this moment, so a room that now holds three members gives
    // "Room No 3".
    const std::string scene = ROOM_SCENE_PREFIX + std::to_string(room->playerCount);
    device().log.Info("Loading level: " + scene + " (" + std::to_string(room->playerCount) +
                      " players in the room)");
    client_->LoadLevel(scene);
}

}  // namespace online
