#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/task.h"

namespace platform::analytics {

// How a step of the analytics start went.
struct Result {
    bool ok = true;
    std::string error;

    static Result Ok() { return {}; }
    static Result Failed(std::string why) { return {false, std::move(why)}; }
};

// The usage-analytics service as the game sees it: a service layer that initialises
// asynchronously, then data collection that is started once it has, then events.
class AnalyticsService {
  public:
    virtual ~AnalyticsService() = default;

    // Initialises the service layer without blocking; the task completes on the main thread's
    // next look once the layer is ready or has failed. Asking again returns the same task.
    virtual Task<Result> InitializeAsync() = 0;
    // Starts collecting, once the layer is ready; events recorded before are kept until then.
    virtual Result StartDataCollection() = 0;
    // Records one event: its name and its fields (a JSON object).
    virtual void RecordEvent(const std::string& name, const nlohmann::json& fields) = 0;
    // True once collection has started.
    virtual bool collecting() const = 0;
};

// The current device's service: the one installed, else the file service writing
// analytics.jsonl in the user's data folder, made on first use.
std::shared_ptr<AnalyticsService> CurrentService();
// Installs the current device's service (the program's choice, a test's double).
void InstallService(std::shared_ptr<AnalyticsService> service);

}  // namespace platform::analytics
