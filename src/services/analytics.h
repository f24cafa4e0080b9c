#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/behaviour.h"
#include "platform/device_static.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace platform::analytics {
class AnalyticsService;
}  // namespace platform::analytics

class GameManager;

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

    void Awake() override;
    // Notices the end of a match (after the frame's updates and routines, which end matches).
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    static inline platform::DeviceStatic<platform::Ref<Analytics>> instance_;
    platform::Routine StartAnalytics();
    void RecordMatchEnd(const GameManager& gm);

    std::shared_ptr<platform::analytics::AnalyticsService> service_;
    bool started_ = false;
    // The match whose end has been reported.
    platform::Ref<GameManager> reportedMatch_;
};
