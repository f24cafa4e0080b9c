// The room service is out of the browser's reach until the game speaks to it over WebSocket:
// the network client asks for its transport here and hears why there is none.
#include "platform/net/client_transport.h"

namespace platform::net {

std::unique_ptr<ClientTransport> MakeEnetTransport(std::string& error) {
    error =
        "Online play is not available in the browser yet: the page cannot reach the room "
        "service";
    return nullptr;
}

}  // namespace platform::net
