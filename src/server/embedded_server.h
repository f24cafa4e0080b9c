#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/log.h"
#include "server/server_host.h"

namespace server {

// The room service inside the game's own process, on a thread of its own: what the game starts
// when no server answers on its loopback address, so that online play works on one machine.
class EmbeddedServer {
  public:
    EmbeddedServer() = default;
    ~EmbeddedServer();
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    // Binds and starts serving; false with a reason when the port cannot be had. logSink (may be
    // empty) receives the service's log entries on the service's thread.
    bool Start(const ServerOptions& options, std::string& error,
               std::function<void(const platform::LogEntry&)> logSink = {});
    // Closes the peers and ends the thread; also done by the destructor.
    void Stop();
    bool IsRunning() const { return thread_.joinable(); }
    uint16_t port() const { return port_; }

  private:
    platform::Log log_;
    std::unique_ptr<ServerHost> host_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    uint16_t port_ = 0;
};

}  // namespace server
