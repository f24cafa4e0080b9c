#pragma once

// Two small behaviours of a room scene. gameManager1 keeps the room's scene in step with its
// member count: on every arrival or departure the host loads the scene "Room No <count>" for
// everybody, and leaving the room goes back to the first scene of the build. FourPlayerLobby is
// a placeholder holding one text. No scene of the game carries either of them.

#include <string>

#include "platform/behaviour.h"
#include "platform/device_static.h"
#include "platform/net/network_client.h"
#include "platform/ref.h"

namespace platform {
class Text;
}  // namespace platform

namespace online {

// The room scene's launcher: follows members entering and leaving the room the device is in.
class gameManager1 : public platform::Behaviour, public platform::net::NetworkCallbacks {
  public:
    // The scene a room of count members plays: "Room No " and the count in decimal.
    static constexpr const char* ROOM_SCENE_PREFIX = "Room No ";

    // The last started instance.
    static inline platform::DeviceStatic<platform::Ref<gameManager1>> instace;

    // Listens to the device's network client while enabled.
    void OnEnable() override;
    void OnDisable() override;
    // Makes this the last started instance.
    void Start() override;

    // Leaves the current room; the left-room callback then loads build index 0.
    void LeaveRoom();

    // Back out of the room: loads the scene with build index 0.
    void OnLeftRoom() override;
    // Logs the member and, on the host, reloads the room scene for the new count.
    void OnMemberEntered(const platform::net::RoomMember& member) override;
    void OnMemberLeft(const platform::net::RoomMember& member) override;

  private:
    // Loads "Room No <player count>" through the synchronised level load.
    void LoadRoomScene();

    platform::net::NetworkClient* client_ = nullptr;
};

// A placeholder of the four-player lobby: one text reference, no behaviour.
class FourPlayerLobby : public platform::Behaviour {
  public:
    platform::Text* Playercount2 = nullptr;
};

}  // namespace online
