// The match screen around the board, in the shipped program: who is who on the seat bars, whose
// turn it is in pass-and-play, the number keys and the number badges over the tokens, stacks
// that keep each token in reach, and the result panel.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/desktop_shortcuts.h"
#include "match/dice_cube.h"
#include "match/game_manager.h"
#include "match/match_record.h"
#include "match/node.h"
#include "match/token_component.h"
#include "platform/camera.h"
#include "platform/draw/draw_list.h"
#include "platform/physics.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/program_harness.h"

namespace {

GameManager* Match() {
    return GameManager::instance.Get().Get();
}

std::string TextOf(platform::Device& d, const std::string& name) {
    platform::GameObject* o = d.Find(name);
    const auto* t = o ? o->GetComponent<platform::Text>() : nullptr;
    return t && t->isActiveAndEnabled() ? t->text : "";
}

bool Glowing(const Token& t) {
    return t.tokenComponent && t.tokenComponent->glowMarker &&
           t.tokenComponent->glowMarker->activeInHierarchy();
}

bool Badged(const Token& t) {
    return t.tokenComponent && t.tokenComponent->numberBadge &&
           t.tokenComponent->numberBadge->activeInHierarchy();
}

// Where a token shows on the screen: the middle of its tap box.
platform::Vector2 DrawnAt(const Token& t) {
    const platform::GameObject& o = *t.tokenTransform;
    platform::Vector3 at = o.transform.position();
    if (auto* box = o.GetComponent<platform::BoxCollider>())
        at = o.transform.TransformPoint(box->center);
    const platform::Vector3 s = platform::Camera::main()->WorldToScreenPoint(at);
    return {s.x, s.y};
}

}  // namespace

// Pass-and-play: the banner names the seat whose turn it is, and when that seat has a choice
// the keys 1 to 4 move its tokens (not the first seat's), the badges showing on exactly the
// tokens it may move until the move starts. Each of the four seats is tried in turn.
TEST(MatchSeats, InPassAndPlayTheNumberKeysMoveTheTokensOfWhoeverSTurnItIs) {
    Options o = test::ProgramHarness::Headless("local");
    o.players = 4;
    test::ProgramHarness h(o);
    platform::Device& d = h.device();
    platform::Device::Scope scope(d);
    ASSERT_TRUE(
        h.StepUntil([] { return Match() && Match()->isStarted && Match()->currentPlayer; }));
    std::set<PlayerType> tried;
    int bannerChecks = 0;
    for (int frame = 0; frame < 60000 && tried.size() < 4; ++frame) {
        GameManager* gm = Match();
        ASSERT_TRUE(gm && !gm->gameOver);
        const PlayerType seat = gm->currentPlayer->playerType;
        if (gm->waitingForRoll && !gm->dice->isRolling && !gm->moveInProgress) {
            EXPECT_EQ(TextOf(d, "TurnBannerText"), PlayerName(seat) + "'s turn");
            ++bannerChecks;
            ASSERT_TRUE(HandleDesktopShortcut(d, platform::Key::Space));
            h.Step();
            continue;
        }
        std::vector<int> movable;
        for (const Token& t : gm->currentPlayer->tokens) {
            if (Glowing(t)) movable.push_back(t.TokenID);
        }
        if (gm->moveInProgress || gm->dice->isRolling || movable.size() < 2) {
            // A move or a roll runs, or the engine moves a lone token by itself: press nothing.
            if (gm->moveInProgress) {
                for (const auto& p : gm->players)
                    for (const Token& t : p->tokens)
                        EXPECT_FALSE(Badged(t)) << "badge during a move";
            }
            h.Step();
            continue;
        }
        h.Step();  // the badges follow the markers at the end of the frame
        for (const auto& p : gm->players) {
            for (const Token& t : p->tokens) {
                EXPECT_EQ(Badged(t), p->playerType == seat && Glowing(t))
                    << ToString(p->playerType) << " token " << t.TokenID;
            }
        }
        // The highest movable number, so that key 1 of the first seat would be the wrong one.
        const int k = movable.back();
        Token& chosen = gm->currentPlayer->tokens[static_cast<size_t>(k - 1)];
        const TokenStatus statusBefore = chosen.tokenStatus;
        const platform::GameObject* squareBefore = chosen.parentNode;
        ASSERT_TRUE(HandleDesktopShortcut(
            d, static_cast<platform::Key>(static_cast<int>(platform::Key::Num1) + k - 1)));
        ASSERT_TRUE(h.StepUntil([&] { return gm->moveInProgress || gm->waitingForRoll; }, 10))
            << ToString(seat) << ": key " << k << " moved nothing";
        ASSERT_TRUE(h.StepUntil([&] { return !gm->moveInProgress; }, 2000));
        EXPECT_TRUE(chosen.tokenStatus != statusBefore || chosen.parentNode != squareBefore)
            << ToString(seat) << ": key " << k << " did not move token " << k;
        tried.insert(seat);
    }
    EXPECT_EQ(tried.size(), 4u) << "every seat had a choice to make with the keys";
    EXPECT_GT(bannerChecks, 4);
}

// The seat bars against the computer: the local seat first as "You" with its party's emblem,
// the others as "Computer", and no bar for a seat that is not in play.
TEST(MatchSeats, TheSeatBarsNameEachSeatWithItsEmblem) {
    Options o = test::ProgramHarness::Headless("vsai");
    o.players = 3;
    test::ProgramHarness h(o);
    platform::Device& d = h.device();
    platform::Device::Scope scope(d);
    ASSERT_TRUE(h.StepUntil([] { return Match() && Match()->isStarted; }));
    h.Step(2);
    GameManager* gm = Match();
    EXPECT_EQ(TextOf(d, "SeatName0"), "You");
    EXPECT_EQ(TextOf(d, "SeatName1"), "Computer");
    EXPECT_EQ(TextOf(d, "SeatName2"), "Computer");
    EXPECT_EQ(d.Find("SeatFace3"), nullptr) << "three seats, three bars";
    const platform::GameObject* emblem = d.Find("SeatEmblem0");
    ASSERT_NE(emblem, nullptr);
    EXPECT_EQ(emblem->GetComponent<platform::Image>()->sprite, gm->mePlayerPartySprite);
    EXPECT_EQ(d.Find("TurnBanner"), nullptr) << "the banner is pass-and-play's";
    EXPECT_EQ(d.Find("LocalColour"), nullptr) << "no blank squares in the corner";
}

// A stack of two, three and four tokens on one square fans out: a tap where each token shows
// lands on that token, not on its neighbours.
TEST(MatchSeats, EachTokenOfAStackStaysWhereATapPicksIt) {
    Options o = test::ProgramHarness::Headless("local");
    o.players = 4;
    test::ProgramHarness h(o);
    platform::Device::Scope scope(h.device());
    ASSERT_TRUE(h.StepUntil([] { return Match() && Match()->isStarted; }));
    GameManager* gm = Match();
    platform::GameObject* squareObject = h.device().Find("T8");
    ASSERT_NE(squareObject, nullptr);
    Node* square = squareObject->GetComponent<Node>();
    // Tokens of two seats, as a safe square holds them.
    std::vector<Token*> stack = {&gm->players[0]->tokens[0], &gm->players[1]->tokens[0],
                                 &gm->players[0]->tokens[1], &gm->players[1]->tokens[1]};
    for (size_t k = 1; k <= stack.size(); ++k) {
        stack[k - 1]->Spawn();
        square->AddPlayer(stack[k - 1]);
        if (k < 2) continue;
        h.Step(120);  // settled
        for (size_t i = 0; i < k; ++i) {
            const platform::Ray ray =
                platform::Camera::main()->ScreenPointToRay(DrawnAt(*stack[i]));
            const auto hit = h.device().physics.Raycast(ray);
            ASSERT_TRUE(hit.has_value()) << k << " tokens: nothing under token " << i;
            EXPECT_EQ(&hit->collider->gameObject(), stack[i]->tokenTransform)
                << k << " tokens: a tap on token " << i << " lands on "
                << hit->collider->gameObject().name;
        }
    }
}

// The result panel lists every seat with its place, who played it and for which party, says why
// the match ended, and keeps its buttons clear of the chat and sticker buttons.
struct ResultCase {
    const char* play;
    int players;
};

class MatchResult : public ::testing::TestWithParam<ResultCase> {};

TEST_P(MatchResult, ListsEverySeatWithItsPlaceAndNamesTheReason) {
    Options o = test::ProgramHarness::Headless(GetParam().play);
    o.players = GetParam().players;
    o.autoplay = true;
    test::ProgramHarness h(o);
    platform::Device& d = h.device();
    platform::Device::Scope scope(d);
    ASSERT_TRUE(h.StepUntil([&] { return h.program().record().ended(); }, 400000));
    h.Step(30);
    ASSERT_NE(d.Find("ResultPanel"), nullptr) << "the result panel shows";
    const std::vector<PlayerType>& order = h.program().record().order();
    ASSERT_EQ(order.size(), static_cast<size_t>(GetParam().players));
    static const char* PLACES[4] = {"1st", "2nd", "3rd", "4th"};
    for (size_t i = 0; i < order.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        EXPECT_EQ(TextOf(d, "Place" + n),
                  std::string(ToString(order[i])) + " - <b>" + PLACES[i] + "</b>");
        const std::string who = order[i] == Match()->mePlayer ? "You - " : "Computer - ";
        EXPECT_EQ(TextOf(d, "PlaceDetail" + n).rfind(who, 0), 0u) << TextOf(d, "PlaceDetail" + n);
        EXPECT_GT(TextOf(d, "PlaceDetail" + n).size(), who.size()) << "the party is named";
    }
    static const std::map<MatchEndReason, std::string> REASONS = {
        {MatchEndReason::finished, "All tokens home"},
        {MatchEndReason::time, "Time is up"},
        {MatchEndReason::turns, "All turns used"},
        {MatchEndReason::players_left, "Too few players left"}};
    std::string expected = REASONS.at(h.program().record().reason());
    if (h.program().record().reason() == MatchEndReason::finished &&
        h.program().record().variant() != MatchVariant::none)
        expected = "A token reached home";
    EXPECT_EQ(TextOf(d, "ResultReason"), expected);

    const auto screenRect = [&](const std::string& name) {
        return platform::RectTransform::Of(*d.Find(name)).ScreenRect();
    };
    for (const char* button : {"ResultPanelExit", "ResultPanelPlayAgain", "CreditsButton"}) {
        ASSERT_NE(d.Find(button), nullptr) << button;
        for (const char* control : {"ChatButton", "StickerButton"}) {
            if (!d.Find(control)) continue;
            const platform::Rect both =
                platform::draw::Intersect(screenRect(button), screenRect(control));
            EXPECT_FALSE(both.width > 0 && both.height > 0) << button << " touches " << control;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Plays, MatchResult,
                         ::testing::Values(ResultCase{"vsai", 3}, ResultCase{"timed", 4},
                                           ResultCase{"turns", 4}),
                         [](const auto& info) { return std::string(info.param.play); });

namespace {

// What a program of the online room shows on its seat bars, a moment after its match began.
void CheckBars(test::ProgramHarness& h) {
    platform::Device& d = h.device();
    platform::Device::Scope scope(d);
    GameManager* gm = Match();
    const bool first = gm->playerUIArrangementList.front() == gm->mePlayer;
    EXPECT_TRUE(first) << "the local seat's bar comes first";
    const std::set<std::string> names = {TextOf(d, "SeatName0"), TextOf(d, "SeatName1")};
    EXPECT_EQ(names, (std::set<std::string>{"Ada", "Marguerite.."}));
    const std::string seconds = TextOf(d, "TurnClockSeconds");
    const int left = std::atoi(seconds.c_str());
    EXPECT_TRUE(left >= 1 && left <= static_cast<int>(gm->timeLimit)) << seconds;
    EXPECT_EQ(seconds, std::to_string(left) + " s");
    const auto& order = gm->playerUIArrangementList;
    const size_t active = static_cast<size_t>(
        std::find(order.begin(), order.end(), gm->currentPlayer->playerType) - order.begin());
    ASSERT_LT(active, 2u);
    const platform::Rect clock = platform::RectTransform::Of(*d.Find("TurnClock")).ScreenRect();
    const platform::Rect bar =
        platform::RectTransform::Of(*d.Find("SeatFace" + std::to_string(active))).ScreenRect();
    EXPECT_NEAR(clock.x + clock.width / 2, bar.x + bar.width / 2, 1) << "under the active bar";
    EXPECT_GT(clock.y, bar.y + bar.height / 2);
}

}  // namespace

// Online, two programs in one room: each bar names its member by nickname (a long one cut
// short), and the turn clock stands under the active seat's bar with the whole seconds left.
TEST(MatchSeats, OnlineTheBarsShowTheNicknamesAndTheClockItsSeconds) {
    test::LocalRoomService service;
    ASSERT_EQ(service.error(), "");
    Options o = test::ProgramHarness::Headless("online");
    o.players = 2;
    o.afk = true;  // nobody acts: the clock runs down
    o.server = service.address();
    o.name = "Ada";
    test::ProgramHarness a(o);
    o.name = "Marguerite the Bold";
    o.seed = 2;
    test::ProgramHarness b(o);
    const auto started = [](test::ProgramHarness& h) {
        platform::Device::Scope scope(h.device());
        GameManager* gm = Match();
        platform::GameObject* clock = h.device().Find("TurnClockSeconds");
        return gm && gm->isStarted && gm->currentPlayer && clock;
    };
    // Each program is looked at shortly after its own match has begun: under load one may begin
    // well after the other.
    std::map<test::ProgramHarness*, int> since;
    for (int i = 0; i < 20000 && (since[&a] < 60 || since[&b] < 60); ++i) {
        a.Step();
        b.Step();
        for (test::ProgramHarness* h : {&a, &b}) {
            if (since[h] >= 60) continue;
            if (since[h] > 0 || started(*h)) ++since[h];
            if (since[h] == 60) CheckBars(*h);
        }
    }
    EXPECT_EQ(since[&a], 60) << "the first program's match began";
    EXPECT_EQ(since[&b], 60) << "the second program's match began";
}
