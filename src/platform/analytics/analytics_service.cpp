/*
 * Keeps one shared analytics service per device and builds the file-backed one on first request
 * when none has been installed.
 */
#include "platform/analytics/analytics_service.h"

#include <filesystem>

#include "platform/analytics/file_analytics.h"
#include "platform/device_static.h"
#include "platform/settings.h"

namespace platform::analytics {

namespace {
DeviceStatic<std::shared_ptr<AnalyticsService>> currentService;
}  // namespace

std::shared_ptr<AnalyticsService> CurrentService() {
    std::shared_ptr<AnalyticsService>& service = currentService.Get();
    if (!service) {
        const std::string folder = UserDataFolder();
        // Without a data folder the path stays empty; the service is still made, and its
        // initialisation then reports the failure.
        const std::string path =
            folder.empty()
                ? ""
                : (std::filesystem::path(folder) / FileAnalyticsService::FILE_NAME).string();
        service = std::make_shared<FileAnalyticsService>(path);
    }
    return service;
}

void InstallService(std::shared_ptr<AnalyticsService> service) {
    currentService = std::move(service);
}

}  // namespace platform::analytics
