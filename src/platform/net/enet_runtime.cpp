#include "platform/net/enet_runtime.h"

#include <cstdlib>
#include <mutex>

#include <enet/enet.h>

namespace platform::net {

void EnsureEnetInitialized() {
    static std::once_flag once;  // the library itself is process-wide
    std::call_once(once, [] {
        if (enet_initialize() == 0) std::atexit(enet_deinitialize);
    });
}

}  // namespace platform::net
