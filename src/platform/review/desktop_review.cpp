/*
 * Builds failed results without starting any work: both carry NOT_AVAILABLE, and the request
 * leaves its ReviewInfo token empty.
 */
#include "platform/review/desktop_review.h"

namespace platform::review {

Task<RequestResult> DesktopReviewManager::RequestReviewFlow() {
    return Task<RequestResult>::FromResult({false, NOT_AVAILABLE, {}});
}

Task<LaunchResult> DesktopReviewManager::LaunchReviewFlow(const ReviewInfo& /*info*/) {
    return Task<LaunchResult>::FromResult({false, NOT_AVAILABLE});
}

}  // namespace platform::review
