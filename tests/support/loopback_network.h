#pragma once

// An in-memory network for tests: one room service and the clients of any number of devices,
// on a clock the test moves. Every device has one link to the service whose latency, jitter,
// loss and reordering can be set, and which can be cut and restored. Seeded: the same steps give
// the same deliveries.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/net/client_transport.h"
#include "platform/net/network_client.h"
#include "server/room_service.h"

namespace test {

class LoopbackEndpoint;

// How one device's link carries messages, each way. Seconds and chances (0..1).
struct LinkConditions {
    double latency = 0;     // every message takes this long
    double jitter = 0;      // and up to this much longer, drawn per message
    double loss = 0;        // the chance that an unreliable message is lost
    double reordering = 0;  // the chance that an unreliable message falls behind later ones
};

struct LoopbackOptions {
    uint64_t seed = 1;
    // The service counts a silent client as gone after this long, as the ENet host does.
    uint32_t servicePeerTimeoutMs = 8000;
    server::ServiceLimits limits{};
    // Every new link starts with these.
    LinkConditions conditions{};
};

class LoopbackNetwork {
  public:
    explicit LoopbackNetwork(LoopbackOptions options = {});
    ~LoopbackNetwork();
    LoopbackNetwork(const LoopbackNetwork&) = delete;
    LoopbackNetwork& operator=(const LoopbackNetwork&) = delete;

    // Client settings that connect through this network (host and port are not looked at).
    platform::net::NetworkSettings Settings() const;
    // A client transport on the link of the device (what Settings' clients are given).
    std::unique_ptr<platform::net::ClientTransport> MakeTransport(platform::Device& device);

    // Moves the network's clock on: delivers what has become due, lets the service send what
    // waits for its time and ends connections that have been silent too long.
    void Advance(double seconds);
    double now() const;

    // The link of a device: its conditions (changes apply to messages sent afterwards), and
    // cutting it, so that nothing passes either way until it is restored. A connection cut for
    // longer than a side's time-out ends on that side; reliable messages sent across a cut that
    // ends sooner arrive after it, unreliable ones are lost.
    LinkConditions& Conditions(platform::Device& link);
    void Cut(platform::Device& link);
    void Restore(platform::Device& link);

    server::RoomService& service();
    // The service's log.
    platform::Log& log();
    // Clients the service holds a connection for.
    size_t ConnectionCount() const;

  private:
    friend class LoopbackEndpoint;
    struct Core;
    std::shared_ptr<Core> core_;
};

}  // namespace test
