#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/task.h"

namespace platform::review {

// A prepared review prompt: good for one launch.
struct ReviewInfo {
    std::string token;
};

// The answer to a request for a review flow: a prepared prompt, or an error.
struct RequestResult {
    bool ok = false;
    std::string error;
    ReviewInfo info;
};

// The answer to a launch: done, or an error.
struct LaunchResult {
    bool ok = false;
    std::string error;
};

// The app store's in-app review service. Both steps are asynchronous; their tasks complete on
// the main thread's next look.
class ReviewManager {
  public:
    virtual ~ReviewManager() = default;

    // Asks the store to prepare a review prompt.
    virtual Task<RequestResult> RequestReviewFlow() = 0;
    // Shows a prepared prompt; the task completes once the store has finished with it.
    virtual Task<LaunchResult> LaunchReviewFlow(const ReviewInfo& info) = 0;
};

using ReviewManagerFactory = std::function<std::unique_ptr<ReviewManager>()>;

// A new review service object from the current device's factory (the desktop service when none
// is installed).
std::unique_ptr<ReviewManager> CreateReviewManager();
// Installs the current device's factory; an empty one puts back the desktop service.
void InstallReviewManagerFactory(ReviewManagerFactory factory);

}  // namespace platform::review
