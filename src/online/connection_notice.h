#pragma once

#include <string>

#include "platform/net/network_client.h"

namespace online {

// What the player is told when the room service goes away or turns the device down.
inline constexpr const char* CONNECTION_LOST = "Connection to the room service was lost.";
inline constexpr const char* SERVICE_UNREACHABLE = "Cannot reach the room service.";
inline constexpr const char* SERVICE_FULL = "The room service is full; try again later.";
// While a dropped connection is being made again (the seat is held meanwhile).
inline constexpr const char* RECONNECTING = "Connection lost. Getting back into the room";

// The sentence for the way a connection ended; the service's own words (made printable) when it
// said why it turned the device down.
inline std::string ConnectionNotice(platform::net::DisconnectCause cause,
                                    const std::string& serviceReason) {
    using platform::net::DisconnectCause;
    switch (cause) {
        case DisconnectCause::ServerUnreachable:
            return SERVICE_UNREACHABLE;
        case DisconnectCause::ServerFull:
            return serviceReason.empty() ? SERVICE_FULL
                                         : platform::net::wire::Printable(serviceReason);
        case DisconnectCause::VersionMismatch:
            return serviceReason.empty() ? CONNECTION_LOST
                                         : platform::net::wire::Printable(serviceReason);
        default:
            return CONNECTION_LOST;
    }
}

}  // namespace online
