#pragma once

#include "platform/review/review_service.h"

namespace platform::review {

// The desktop build's review service: there is no store to prompt in, so every step reports at
// once that no review flow is available (and the game opens the store page instead).
class DesktopReviewManager : public ReviewManager {
  public:
    static constexpr const char* NOT_AVAILABLE = "no in-app review flow on this platform";

    Task<RequestResult> RequestReviewFlow() override;
    Task<LaunchResult> LaunchReviewFlow(const ReviewInfo& info) override;
};

}  // namespace platform::review
