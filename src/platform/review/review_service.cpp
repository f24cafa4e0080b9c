/*
 * Builds review managers from a factory kept per device; installing another affects later calls
 * only.
 */
#include "platform/review/review_service.h"

#include "platform/device_static.h"
#include "platform/review/desktop_review.h"

namespace platform::review {

namespace {
DeviceStatic<ReviewManagerFactory> currentFactory;
}  // namespace

std::unique_ptr<ReviewManager> CreateReviewManager() {
    const ReviewManagerFactory& factory = currentFactory.Get();
    if (factory) {
        // A factory that returns null also falls through to the desktop service.
        if (auto manager = factory()) return manager;
    }
    return std::make_unique<DesktopReviewManager>();
}

void InstallReviewManagerFactory(ReviewManagerFactory factory) {
    currentFactory = std::move(factory);
}

}  // namespace platform::review
