#pragma once

namespace platform::net {

// Starts the ENet library once per process, before the first host is made (client or server).
void EnsureEnetInitialized();

}  // namespace platform::net
