#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace server {

// The metrics page: answers GET /metrics with the text the given function makes, on its own
// thread (so that function must be safe to call from any thread). Anything else is 404.
class MetricsPage {
  public:
    MetricsPage() = default;
    ~MetricsPage();
    MetricsPage(const MetricsPage&) = delete;
    MetricsPage& operator=(const MetricsPage&) = delete;

    // Listens on bind:port (0: any free port); false with a reason when it cannot.
    bool Start(const std::string& bind, uint16_t port, std::function<std::string()> text,
               std::string& error);
    void Stop();
    // The port it listens on.
    uint16_t port() const { return port_; }

  private:
    struct Daemon;
    Daemon* daemon_ = nullptr;
    std::function<std::string()> text_;
    uint16_t port_ = 0;
    friend struct MetricsHandler;
};

}  // namespace server
