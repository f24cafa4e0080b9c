#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/behaviour.h"
#include "platform/device_static.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace platform::analytics {
class AnalyticsService;
}  // namespace platform::analytics

// Starts the usage analytics once per process, without holding up a frame, and reports the
// session to it: its start, every scene load and every match end. The first instance survives
// scene loads; a later one destroys itself. A failed start is logged and not retried.
class Analytics : public platform::Behaviour {
  public:
    // The live instance, or none.
    static Analytics* Instance() { return instance_.Get().Get(); }

    // True once data collection has started.
    bool started() const { return started_; }
    // Records a session event (kept by the service until its collection starts).
    void RecordEvent(const std::string& name, nlohmann::json fields = nlohmann::json::object());

    // The match has ended: reported once per match (a second report of the same match is
    // dropped). The match lies above the services, so it tells them.
    static void ReportMatchEnd(platform::Behaviour& match, const std::string& mode, size_t players,
                               const std::vector<std::string>& finished);

    void Awake() override;
    void OnDestroy() override;

  private:
    static inline platform::DeviceStatic<platform::Ref<Analytics>> instance_;
    platform::Routine StartAnalytics();

    std::shared_ptr<platform::analytics::AnalyticsService> service_;
    bool started_ = false;
    // The match whose end has been reported.
    platform::Ref<platform::Behaviour> reportedMatch_;
};
