#pragma once

#include <memory>
#include <optional>

#include "platform/behaviour.h"
#include "platform/review/review_service.h"
#include "platform/routine.h"

// The in-store rating prompt: prepares a review prompt when its scene starts, so that the rating
// button can show it at once; when the store's review service fails a step the player asked for
// (a press of the rating button), the app's page in the store is opened instead.
class AppRating : public platform::Behaviour {
  public:
    // The prepared prompt, good for one showing; none before a preparation and after a showing.
    std::optional<platform::review::ReviewInfo> reviewInfo;

    // Prepares a prompt without showing it.
    void Start() override;
    // Shows the prepared prompt, or prepares one and shows it when ready (the rating button).
    void RateApp();
    // Opens the app's page in the store.
    void OpenStorePage();

  private:
    platform::Routine PrepareReview(bool showWhenReady);
    platform::Routine ShowReview();

    // The store's review service, made anew for each preparation.
    std::unique_ptr<platform::review::ReviewManager> reviewManager_;
};
