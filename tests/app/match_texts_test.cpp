// The texts of the match scene as they are drawn: whatever the match shows at a time (seat bars,
// the turn banner, prompts, finish announcements, the result panel), no two visible texts
// overlap on the screen and none runs out of its box, on the reference screen and on a larger
// one. The frame's draw list gives each text with its rectangle (support/text_layout.h lays them
// out with the fonts the pictures are drawn with), and the rectangles of their lines compared.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/tap_player.h"
#include "match/game_manager.h"
#include "platform/draw/scene_drawer.h"
#include "platform/ref.h"
#include "platform/sdl/sdl_painter.h"
#include "platform/ui/text.h"
#include "support/program_harness.h"
#include "support/text_layout.h"

namespace {

using test::DrawnText;
using test::Overlaps;
using test::TextsOf;
using test::Uncovered;

// What the interface shows as text just now, to tell when it changes. The texts of the match
// scene are made with it, so they are gathered once.
class ShownTexts {
  public:
    std::string Now(platform::Device& d, const GameManager* match) {
        if (match != match_) {
            match_ = match;
            texts_.clear();
            for (platform::Text* t : d.FindObjectsOfType<platform::Text>(true)) texts_.push_back(t);
        }
        std::string s;
        for (const platform::Ref<platform::Text>& r : texts_) {
            const platform::Text* t = r.Get();
            if (t && t->isActiveAndEnabled() && !t->text.empty()) s += t->text + "|";
        }
        return s;
    }

  private:
    const GameManager* match_ = nullptr;
    std::vector<platform::Ref<platform::Text>> texts_;
};

}  // namespace

// A seat count, and a seed with which the local seat finishes first: its you-won panel stays up
// (it has nothing more to play) while the others finish after it.
struct Seats {
    int players;
    uint64_t seed;
    int width = 720, height = 1280;  // the screen in pixels
};

class MatchTexts : public ::testing::TestWithParam<Seats> {};

TEST_P(MatchTexts, NoTwoVisibleTextsOverlapInAnyStateOfTheMatchOrOnTheResult) {
    Options o = test::ProgramHarness::Headless("vsai");
    o.players = GetParam().players;
    o.seed = GetParam().seed;
    test::ProgramHarness h(o);
    h.device().application.SetScreenSize(GetParam().width, GetParam().height);
    platform::sdl::FontSet fonts(nullptr);
    platform::draw::SceneDrawer drawer;
    std::set<std::string> seen;  // overlaps already reported
    ShownTexts texts;
    std::string shown;
    int pictures = 0;
    auto look = [&] {
        GameManager* gm = GameManager::instance.Get().Get();
        // An interstitial advert covers the match while it shows; it is not the match's.
        if (!gm || gm->watchingAdRightNow) return;
        std::string now = texts.Now(h.device(), gm);
        if (now == shown) return;
        shown = std::move(now);
        ++pictures;
        for (const std::string& overlap :
             Overlaps(Uncovered(h.device(), TextsOf(drawer.Build(h.device()), fonts)))) {
            if (seen.insert(overlap).second) ADD_FAILURE() << overlap;
        }
    };
    TapPlayer player(h);
    ASSERT_TRUE(player.PlayToEnd(400000, look)) << "the match did not end";
    // The end panel as it stays: its texts, stickers and buttons settled.
    h.Step(150);
    platform::Device::Scope scope(h.device());
    const std::vector<PlayerType>& order = h.program().record().order();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), GameManager::instance.Get()->mePlayer)
        << "with this seed the local seat no longer finishes first: choose another";
    const std::vector<DrawnText> end = TextsOf(drawer.Build(h.device()), fonts);
    for (const std::string& overlap : Overlaps(end)) ADD_FAILURE() << "at the end: " << overlap;
    const bool resultShown = h.device().Find("ResultPanel") != nullptr;
    const bool wonShown = h.device().Find("YouWonPanel") != nullptr;
    EXPECT_TRUE(resultShown != wonShown) << "one end panel shows";
    if (resultShown) {
        const auto has = [&](const std::string& text) {
            return std::any_of(end.begin(), end.end(),
                               [&](const DrawnText& t) { return t.text.find(text) == 0; });
        };
        EXPECT_TRUE(has("CREDITS") && has("EXIT") && has("PLAY AGAIN"));
        int places = 0;
        for (const char* colour : {"RED - ", "GREEN - ", "YELLOW - ", "BLUE - "})
            places += has(colour);
        EXPECT_EQ(places, GetParam().players) << "every seat has its place on the result panel";
    }
    EXPECT_GT(pictures, 20) << "the texts changed often enough to be looked at";
}

INSTANTIATE_TEST_SUITE_P(Seats, MatchTexts,
                         ::testing::Values(Seats{2, 11}, Seats{3, 4}, Seats{4, 5},
                                           Seats{2, 11, 1080, 1920}, Seats{4, 5, 1080, 1920}),
                         [](const auto& info) {
                             return std::to_string(info.param.players) + "_" +
                                    std::to_string(info.param.height);
                         });

// Pass-and-play, played by the robot for every seat: the turn banner and the seat bars keep
// clear of every other text, at both screen sizes.
class PassAndPlayTexts : public ::testing::TestWithParam<int> {};

TEST_P(PassAndPlayTexts, TheBannerAndTheBarsOverlapNoOtherText) {
    Options o = test::ProgramHarness::Headless("local");
    o.players = 4;
    o.autoplay = true;
    test::ProgramHarness h(o);
    h.device().application.SetScreenSize(GetParam() * 9 / 16, GetParam());
    platform::sdl::FontSet fonts(nullptr);
    platform::draw::SceneDrawer drawer;
    std::set<std::string> seen;
    ShownTexts texts;
    std::string shown;
    int pictures = 0;
    bool bannerSeen = false;
    for (int frame = 0; frame < 6000; ++frame) {
        h.Step();
        platform::Device::Scope scope(h.device());
        GameManager* gm = GameManager::instance.Get().Get();
        if (!gm || gm->watchingAdRightNow) continue;
        std::string now = texts.Now(h.device(), gm);
        if (now == shown) continue;
        shown = std::move(now);
        ++pictures;
        const std::vector<DrawnText> drawn =
            Uncovered(h.device(), TextsOf(drawer.Build(h.device()), fonts));
        bannerSeen = bannerSeen || std::any_of(drawn.begin(), drawn.end(), [](const DrawnText& t) {
                         return t.text.find("'s turn") != std::string::npos;
                     });
        for (const std::string& overlap : Overlaps(drawn)) {
            if (seen.insert(overlap).second) ADD_FAILURE() << overlap;
        }
    }
    EXPECT_TRUE(bannerSeen) << "the turn banner was drawn";
    EXPECT_GT(pictures, 10);
}

INSTANTIATE_TEST_SUITE_P(Screens, PassAndPlayTexts, ::testing::Values(1280, 1920));
