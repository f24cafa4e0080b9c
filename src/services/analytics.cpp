/*
 * Passes session events to the analytics service and starts its data collection in a coroutine.
 * Awake records the session start before launching StartAnalytics, so the service must accept
 * events ahead of its initialisation. Scene loads and match ends follow through RecordEvent, which
 * stamps the time on each.
 */
#include "services/analytics.h"

#include "platform/analytics/analytics_service.h"
#include "platform/device.h"

void Analytics::Awake() {
    if (Analytics* first = Instance(); first && first != this) {
        device().Destroy(&gameObject());
        return;
    }
    instance_ = platform::Ref<Analytics>(this);
    service_ = platform::analytics::CurrentService();
    const platform::Application& app = device().application;
    RecordEvent(
        "session_start",
        {{"version", app.version}, {"platform", app.platform}, {"package", app.identifier}});
    platform::Ref<Analytics> self(this);
    // Nothing here removes this listener, so it holds a Ref instead of this and does nothing once
    // the component is gone.
    device().scenes.AddSceneLoadedListener([self](const platform::Scene& scene) {
        if (Analytics* a = self.Get()) a->RecordEvent("scene_loaded", {{"scene", scene.name}});
    });
    StartCoroutine(StartAnalytics());
    device().DontDestroyOnLoad(&gameObject());
}

void Analytics::OnDestroy() {
    if (Instance() == this) instance_ = platform::Ref<Analytics>();
}

platform::Routine Analytics::StartAnalytics() {
    const platform::analytics::Result layer = co_await service_->InitializeAsync();
    if (!layer.ok) {
        Debug::LogError("Analytics: the service layer did not start (" + layer.error + ")");
        co_return;
    }
    // Collection is started only after the layer has initialised; a failure of either step leaves
    // started_ false.
    const platform::analytics::Result collection = service_->StartDataCollection();
    if (!collection.ok) {
        Debug::LogError("Analytics: data collection did not start (" + collection.error + ")");
        co_return;
    }
    started_ = true;
    Debug::Log("Analytics: collecting");
}

void Analytics::RecordEvent(const std::string& name, nlohmann::json fields) {
    if (!service_) return;
    // The fields were taken by value, so the stamp does not reach the caller's object.
    fields["at"] = device().time.unscaledTime;
    service_->RecordEvent(name, fields);
}

void Analytics::ReportMatchEnd(platform::Behaviour& match, const std::string& mode, size_t players,
                               const std::vector<std::string>& finished) {
    Analytics* a = Instance();
    // Only the latest match is remembered: reports for matches A, A, B record two events.
    if (!a || a->reportedMatch_.Get() == &match) return;
    a->reportedMatch_ = platform::Ref<platform::Behaviour>(&match);
    a->RecordEvent("match_end", {{"mode", mode},
                                 {"players", players},
                                 {"finished", finished},
                                 {"gameSeconds", a->device().time.time}});
}
