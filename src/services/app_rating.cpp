/*
 * Holds at most one prepared review prompt and spends it when the player asks to rate. Start
 * prepares it silently; RateApp shows the one held, or has PrepareReview fetch one and go on to
 * ShowReview in the same coroutine.
 */
#include "services/app_rating.h"

#include "platform/device.h"
#include "platform/settings.h"

void AppRating::Start() {
    StartCoroutine(PrepareReview(false));
}

void AppRating::RateApp() {
    if (reviewInfo) {
        StartCoroutine(ShowReview());
    } else {
        StartCoroutine(PrepareReview(true));
    }
}

platform::Routine AppRating::PrepareReview(bool showWhenReady) {
    reviewManager_ = platform::review::CreateReviewManager();
    const platform::review::RequestResult request = co_await reviewManager_->RequestReviewFlow();
    if (!request.ok) {
        // The store opens only for a player who asked to rate: a failed preparation at start-up
        // must not throw a browser window at someone who has just launched the game.
        if (showWhenReady) {
            Debug::LogWarning("AppRating: no review prompt (" + request.error +
                              "); opening the store");
            OpenStorePage();
        } else {
            Debug::LogWarning("AppRating: no review prompt prepared (" + request.error + ")");
        }
        co_return;
    }
    reviewInfo = request.info;
    if (showWhenReady) co_await ShowReview();
}

platform::Routine AppRating::ShowReview() {
    if (!reviewInfo || !reviewManager_) co_return;
    // Works on a copy, since the public reviewInfo can be reset or replaced while the launch is
    // awaited.
    const platform::review::ReviewInfo info = *reviewInfo;
    const platform::review::LaunchResult launch = co_await reviewManager_->LaunchReviewFlow(info);
    // The prompt is spent whether the launch succeeded or failed, so the next RateApp prepares a
    // new one.
    reviewInfo.reset();
    if (!launch.ok) {
        Debug::LogWarning("AppRating: the review prompt failed (" + launch.error +
                          "); opening the store");
        OpenStorePage();
    }
}

void AppRating::OpenStorePage() {
    platform::Application& app = device().application;
    app.OpenURL(platform::StorePageOfApp(platform::CurrentSettings().storeAddress, app.identifier));
}
