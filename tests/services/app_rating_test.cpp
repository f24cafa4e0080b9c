/*
 * Plays the rating button against a device advanced frame by frame, and checks which prompts are
 * launched and which store pages are opened. Two tests leave the device's own review service in
 * place, whose requests fail; the others install a ScriptedStore and complete its requests and
 * launches by hand. The factory goes in before the rating component is made, because the component
 * asks for a prompt at start-up. Answers take effect over the following frames, so the tests step
 * after handing one in.
 */
#include "services/app_rating.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/device.h"
#include "platform/review/review_service.h"
#include "platform/settings.h"
#include "support/harness.h"

namespace {

using platform::review::LaunchResult;
using platform::review::RequestResult;
using platform::review::ReviewInfo;

const char* STORE_PAGE = "https://store.homeward.example/store/apps/details?id=com.homeward.board";

// A store whose answers the test gives by hand. Every review service object made from it shares
// this log of what was asked.
struct ScriptedStore {
    // A completion stays pending until the test sets its result, and its index is the order of the
    // calls. An entry may move when the list grows, yet it stays tied to the task already handed
    // out: requests[0] is still completed after requests[1] was added.
    std::vector<platform::TaskCompletion<RequestResult>> requests;
    std::vector<platform::TaskCompletion<LaunchResult>> launches;
    std::vector<std::string> launchedTokens;
    int managersMade = 0;

    class Manager : public platform::review::ReviewManager {
      public:
        explicit Manager(ScriptedStore& s) : store_(s) {}
        platform::Task<RequestResult> RequestReviewFlow() override {
            store_.requests.emplace_back();
            return store_.requests.back().GetTask();
        }
        platform::Task<LaunchResult> LaunchReviewFlow(const ReviewInfo& info) override {
            store_.launchedTokens.push_back(info.token);
            store_.launches.emplace_back();
            return store_.launches.back().GetTask();
        }

      private:
        ScriptedStore& store_;
    };

    // The factory keeps a pointer to this store, so the store must stay in place for as long as a
    // manager can still be made. The counter counts service objects, not requests.
    void Install() {
        platform::review::InstallReviewManagerFactory([this] {
            ++managersMade;
            return std::make_unique<Manager>(*this);
        });
    }
};

class AppRatingTest : public ::testing::Test {
  protected:
    AppRating* MakeRating() {
        platform::Device::Scope scope(h.device());
        return h->CreateObject("Rating")->AddComponent<AppRating>();
    }
    const std::vector<std::string>& opened() { return h->application.openedUrls; }

    test::Harness h;
};

TEST_F(AppRatingTest, DesktopReviewServiceOpensTheStorePageOncePerPressedFailure) {
    AppRating* rating = MakeRating();
    h.Step();  // the start-up preparation fails quietly: nobody asked to rate yet
    EXPECT_TRUE(opened().empty());
    EXPECT_TRUE(h.LogContains("no review prompt prepared"));
    rating->RateApp();
    h.Step();
    rating->RateApp();
    // Two presses give two pages; the extra frames would show a third one if a failure were
    // handled twice.
    h.Step(3);
    EXPECT_EQ(opened(), (std::vector<std::string>{STORE_PAGE, STORE_PAGE}));
    EXPECT_FALSE(rating->reviewInfo);
}

TEST_F(AppRatingTest, StorePageComesFromTheSettings) {
    {
        platform::Device::Scope scope(h.device());
        platform::CurrentSettings().storeAddress = "https://apps.brenn.example/";
        h->application.identifier = "org.brenn.homeward";
    }
    AppRating* rating = MakeRating();
    h.Step();
    rating->RateApp();
    h.Step(2);
    EXPECT_EQ(opened(), std::vector<std::string>{
                            "https://apps.brenn.example/store/apps/details?id=org.brenn.homeward"});
}

TEST_F(AppRatingTest, PressBeforeTheStartUpPreparationEndsPreparesASecondPromptAndShowsIt) {
    ScriptedStore store;
    {
        platform::Device::Scope scope(h.device());
        store.Install();
    }
    AppRating* rating = MakeRating();
    h.Step();
    // Stops the test if start-up asked for nothing, since requests[0] is indexed below.
    ASSERT_EQ(store.requests.size(), 1u);
    rating->RateApp();
    ASSERT_EQ(store.requests.size(), 2u)
        << "a second preparation, with a service object of its own";
    EXPECT_EQ(store.managersMade, 2);

    store.requests[0].SetResult({true, "", {"first"}});
    h.Step(2);
    EXPECT_TRUE(store.launchedTokens.empty()) << "the start-up prompt is only kept";
    store.requests[1].SetResult({true, "", {"second"}});
    h.Step(2);
    EXPECT_EQ(store.launchedTokens, std::vector<std::string>{"second"});
    store.launches[0].SetResult({true, ""});
    h.Step(2);
    EXPECT_FALSE(rating->reviewInfo) << "a prompt is good for one showing";

    // The next press prepares anew; a failing launch sends the player to the store, once.
    rating->RateApp();
    ASSERT_EQ(store.requests.size(), 3u);
    store.requests[2].SetResult({true, "", {"third"}});
    h.Step(2);
    ASSERT_EQ(store.launches.size(), 2u);
    // launches[0] was the successful showing of "second", so this answers the launch of "third".
    store.launches[1].SetResult({false, "quota"});
    h.Step(3);
    EXPECT_EQ(opened(), std::vector<std::string>{STORE_PAGE});
    EXPECT_EQ(store.launchedTokens.back(), "third");
}

TEST_F(AppRatingTest, PreparedPromptIsShownAtOnceOnAPress) {
    ScriptedStore store;
    {
        platform::Device::Scope scope(h.device());
        store.Install();
    }
    AppRating* rating = MakeRating();
    h.Step();
    store.requests[0].SetResult({true, "", {"ready"}});
    h.Step(2);
    ASSERT_TRUE(rating->reviewInfo);
    rating->RateApp();
    // No frame runs between the press and these checks, so the kept prompt is launched inside
    // RateApp itself, without a new request.
    EXPECT_EQ(store.requests.size(), 1u);
    EXPECT_EQ(store.launchedTokens, std::vector<std::string>{"ready"});
}

}  // namespace
