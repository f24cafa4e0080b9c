// Match set-up on a real match scene: seats and colours for every start index, the board and
// chair turn, party stickers, and the two variants against the computer.
#include <optional>
#include <set>

#include <gtest/gtest.h>

#include "assets/parties.h"
#include "core/ground.h"
#include "match/match_fixture.h"
#include "match/node.h"
#include "match/player_ui.h"
#include "match/spawn_node.h"
#include "match/square_names.h"
#include "match/token_component.h"
#include "platform/camera.h"
#include "platform/look_at_constraint.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {

using platform::Quaternion;
using enum PlayerType;

// A match scene after its first frame (the set-up runs there); its device stays current while
// the object lives.
struct StartedMatch {
    explicit StartedMatch(const MatchSetup& s) : m(s), scope(m.h.device()) { m.h.Step(); }
    GameManager& gm() { return m.gm(); }

    // Declared before the scope because members are built in this order and destroyed in reverse:
    // the scope takes its device from the harness and must end before the harness is destroyed.
    MatchHarness m;
    platform::Device::Scope scope;
};

// The start index is drawn at set-up: try seeds until the wanted one comes up.
std::unique_ptr<StartedMatch> WithStartIndex(MatchSetup s, int index) {
    // A whole match is built for each seed, and a rejected one is destroyed before the next is
    // made. Any seed in the caller's setup is overwritten, in this by-value copy only.
    for (uint64_t seed = 1; seed <= 100; ++seed) {
        s.seed = seed;
        auto started = std::make_unique<StartedMatch>(s);
        if (started->gm().startIndex == index) return started;
    }
    // This failure does not stop the test by itself, so a caller has to check the returned pointer
    // before using it.
    ADD_FAILURE() << "no seed up to 100 draws start index " << index;
    return nullptr;
}

std::vector<PlayerType> Seats(const GameManager& g) {
    std::vector<PlayerType> seats;
    for (const auto& p : g.players) seats.push_back(p->playerType);
    return seats;
}

// Compares whole rotations, so a tilt about another axis counts as a difference just as a wrong
// turn about the vertical does. Half a degree is left for rounding.
bool SameRotation(Quaternion a, float degreesAboutVertical) {
    return Quaternion::Angle(a, Quaternion::Euler(0, degreesAboutVertical, 0)) < 0.5f;
}

bool Shown(const platform::Component* c) {
    return c->gameObject().activeSelf();
}

// Passes the turn: the current seat rolls a value with which it has nothing to move.
void PassTurn(GameManager& g) {
    // Does by hand what a finished roll would leave behind, a value and no wait for a roll, so no
    // frames are needed for the die. It passes the turn only while the seat has no token out of
    // its yard, because a five does not bring one out.
    g.dice->value = 5;
    g.waitingForRoll = false;
    g.BeginTurn();
}

// Every seat's sticker: one per seat, shared by its four tokens, never by two seats.
std::vector<platform::SpritePtr> SeatStickers(const GameManager& g) {
    std::vector<platform::SpritePtr> stickers;
    std::set<const platform::Sprite*> seen;
    for (const auto& p : g.players) {
        const platform::SpritePtr sticker = p->tokens[0].tokenComponent->partySprite->sprite;
        // A seat without a sticker is reported and skipped, which makes the result shorter than
        // the seat list. Callers compare the sizes to notice that.
        EXPECT_TRUE(sticker) << ToString(p->playerType) << " shows no sticker";
        if (!sticker) continue;
        for (const Token& t : p->tokens) EXPECT_EQ(t.tokenComponent->partySprite->sprite, sticker);
        // Stickers are told apart by sprite pointer. The insertion reports false when an earlier
        // seat has already put the same sprite into the set.
        EXPECT_TRUE(seen.insert(sticker.get()).second) << "shared: " << sticker->name;
        stickers.push_back(sticker);
    }
    return stickers;
}

}  // namespace

TEST(GameManagerSetupTest, SeatsForEveryStartIndex) {
    // The start index does two jobs: it numbers the local colour (0 RED, 1 GREEN, 2 YELLOW, 3
    // BLUE) and it is the position in the turn order of the seat that opens. With two seats
    // against the computer and index 1, the local colour is GREEN, the order is GREEN, BLUE, and
    // position 1 makes BLUE open. In pass-and-play with two seats the same index gives GREEN as
    // local colour although only RED and YELLOW are seated.
    struct SeatCase {
        GameMode mode;
        int seats;
        int startIndex;
        PlayerType local;
        std::vector<PlayerType> order;
        PlayerType first;
        // Follows the local colour, not the opening seat. From one colour to the next the board
        // turns by -90 and the chair by +90 degrees: RED has -190 and 135, GREEN has -280, which
        // is 80, and 225, which is -135.
        float boardTurn;
        std::optional<float> chairTurn;  // none: the chair keeps its scene rotation
    };
    const GameMode AI = GameMode::vsai, PASS = GameMode::local;
    const std::vector<PlayerType> FOUR = {RED, GREEN, YELLOW, BLUE};
    const SeatCase cases[] = {
        {AI, 2, 0, RED, {RED, YELLOW}, RED, -190, 135},
        {AI, 2, 1, GREEN, {GREEN, BLUE}, BLUE, 80, -135},
        {AI, 3, 0, RED, {RED, GREEN, YELLOW}, RED, -190, 135},
        {AI, 3, 1, GREEN, {GREEN, YELLOW, BLUE}, YELLOW, 80, -135},
        {AI, 3, 2, YELLOW, {YELLOW, BLUE, RED}, RED, -10, -45},
        {AI, 4, 0, RED, FOUR, RED, -190, 135},
        {AI, 4, 1, GREEN, FOUR, GREEN, 80, -135},
        {AI, 4, 2, YELLOW, FOUR, YELLOW, -10, -45},
        {AI, 4, 3, BLUE, FOUR, BLUE, -100, 45},
        {PASS, 2, 0, RED, {RED, YELLOW}, RED, -190, std::nullopt},
        {PASS, 2, 1, GREEN, {RED, YELLOW}, YELLOW, 80, std::nullopt},
        {PASS, 3, 0, RED, {RED, GREEN, YELLOW}, RED, -190, std::nullopt},
        {PASS, 3, 1, GREEN, {RED, GREEN, YELLOW}, GREEN, 80, std::nullopt},
        {PASS, 3, 2, YELLOW, {RED, GREEN, YELLOW}, YELLOW, -10, std::nullopt},
        {PASS, 4, 0, RED, FOUR, RED, -190, std::nullopt},
        {PASS, 4, 1, GREEN, FOUR, GREEN, 80, std::nullopt},
        {PASS, 4, 2, YELLOW, FOUR, YELLOW, -10, std::nullopt},
        {PASS, 4, 3, BLUE, FOUR, BLUE, -100, std::nullopt},
    };
    for (const SeatCase& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.mode)) + ", " + std::to_string(c.seats) +
                     " seats, start index " + std::to_string(c.startIndex));
        auto started = WithStartIndex({c.mode, c.seats}, c.startIndex);
        // Stops before the dereference below when no seed gave the wanted index.
        ASSERT_TRUE(started);
        GameManager& g = started->gm();
        EXPECT_TRUE(g.isStarted);
        EXPECT_EQ(g.mePlayer, c.local);
        EXPECT_EQ(Seats(g), c.order);
        ASSERT_TRUE(g.currentPlayer);
        EXPECT_EQ(g.currentPlayer->playerType, c.first);
        EXPECT_EQ(g.CurrentPlayerIndex(), c.startIndex);
        // The first recorded line has to name the colour that opens, which can differ from the
        // local one. Using at() turns an empty record into an exception instead of an invalid
        // read.
        EXPECT_NE(
            started->m.lines.at(0).find(std::string("\"first\":\"") + ToString(c.first) + "\""),
            std::string::npos)
            << started->m.lines.at(0);
        EXPECT_TRUE(SameRotation(g.ground->rotation, c.boardTurn));
        // Rows without a chair turn expect the scene's own rotation, which is no turn at all,
        // hence the 0.
        EXPECT_TRUE(
            SameRotation(g.chairTransform->transform.localRotation, c.chairTurn.value_or(0)));

        // Each seat's four tokens, numbered 1..4, in that colour's yard.
        for (const auto& p : g.players) {
            for (int k = 0; k < 4; ++k) {
                const Token& t = p->tokens[k];
                EXPECT_EQ(t.TokenID, k + 1);
                EXPECT_EQ(t.tokenType, p->playerType);
                EXPECT_EQ(t.tokenStatus, TokenStatus::LOCKED_IN_SPAWN);
                // The yard squares are indexed by colour number first and token index second, so a
                // two-seat match of RED and YELLOW uses rows 0 and 2 and not the first two.
                EXPECT_EQ(t.originalSpawnNodeComponent,
                          g.spawnNodesByColour[static_cast<int>(p->playerType)][k]
                              ->GetComponent<SpawnNode>());
            }
        }
        // Seat bars beyond the seats in play are hidden, both images.
        for (int slot = c.seats; slot < 4; ++slot) {
            // Bars are counted by seat, not by colour: with RED and YELLOW playing, slots 2 and 3
            // are the hidden ones.
            EXPECT_FALSE(Shown(g.playerHighlightedUIIArray[slot])) << "slot " << slot;
            EXPECT_FALSE(Shown(g.playerUnhighlightedUIArray[slot])) << "slot " << slot;
        }
        // Against the computer the local colour indicator shows the local colour in its first
        // image only; pass-and-play has no local colour to show.
        const auto& indicator = g.playerimg->palyerUiColor;
        EXPECT_EQ(Shown(indicator[0]), c.mode == AI);
        for (int i = 1; i < 4; ++i) EXPECT_FALSE(Shown(indicator[i])) << "image " << i;
        if (c.mode == AI) {
            EXPECT_EQ(indicator[0]->sprite, g.PlayerUi[static_cast<int>(c.local)]);
        }
    }
}

TEST(GameManagerSetupTest, MemberNumbersOfARoomChooseTheLocalSeat) {
    struct MemberCase {
        int id;
        PlayerType local;
        float boardTurn, chairTurn;
    };
    // Member numbers do not follow the turn order. Member 2 gets YELLOW, half a turn of the board
    // away from member 1, and GREEN goes to member 3.
    const MemberCase cases[] = {
        {1, RED, -190, 135}, {2, YELLOW, -10, -45}, {3, GREEN, 80, -135}, {4, BLUE, -100, 45}};
    for (const MemberCase& c : cases) {
        SCOPED_TRACE(c.id);
        StartedMatch started({GameMode::online, 4});
        GameManager& g = started.gm();
        EXPECT_FALSE(g.isStarted) << "online the seats wait for the host";
        g.SetPlayer(c.id);
        EXPECT_EQ(g.mePlayer, c.local);
        EXPECT_TRUE(SameRotation(g.ground->rotation, c.boardTurn));
        EXPECT_TRUE(SameRotation(g.chairTransform->transform.localRotation, c.chairTurn));
        // The host's last calls: who starts, then the seats, always in the same turn order.
        g.ChangeValues(2);
        g.SetupGame();
        EXPECT_EQ(Seats(g), (std::vector<PlayerType>{RED, GREEN, YELLOW, BLUE}));
        // Position 2 in the fixed order is YELLOW whichever member this device is, so the devices
        // of a room agree on who opens.
        EXPECT_EQ(g.currentPlayer->playerType, YELLOW);
    }
}

TEST(GameManagerSetupTest, RemoteCallsWithNumbersOutOfRangeAreDropped) {
    StartedMatch started({GameMode::online, 3});
    GameManager& g = started.gm();
    // Gives the device a valid seat first, so that a dropped call can be seen as YELLOW staying in
    // place.
    g.SetPlayer(2);
    for (int id : {0, 5, -1}) {
        g.SetPlayer(id);
        EXPECT_EQ(g.mePlayer, YELLOW) << id;
        EXPECT_TRUE(started.m.h.LogContains("SetPlayer: no seat for member " + std::to_string(id)));
    }
    // The turn index keeps to the seats there are.
    for (auto [value, stored] : {std::pair{2, 2}, {3, 0}, {7, 0}, {-1, 0}}) {
        g.ChangeValues(value);
        // An index outside 0 to 2 becomes 0 and is not wrapped round: 7 modulo 3 would give 1, but
        // 0 is expected.
        EXPECT_EQ(g.CurrentPlayerIndex(), stored) << value;
    }
}

TEST(GameManagerSetupTest, ComputerSeatsNeverShareAStickerNorShowTheLocalParty) {
    for (bool filmy : {false, true}) {
        const assets::Theme theme = filmy ? assets::Theme::Filmy : assets::Theme::Political;
        const std::vector<platform::SpritePtr> emblems = assets::PartySpriteList(theme);
        const std::vector<PartyStickers> stickerSets = assets::PartyStickersList(theme);
        // The parties tried are the first, one further on and the last, so both ends of the
        // theme's list are covered.
        const int last = assets::PartyCount(theme) - 1;
        for (int seats : {2, 3, 4}) {
            for (int party : {0, 2, last}) {
                for (uint64_t seed : {1, 2, 3}) {
                    SCOPED_TRACE(std::string(filmy ? "film" : "political") + " party " +
                                 std::to_string(party) + ", " + std::to_string(seats) +
                                 " seats, seed " + std::to_string(seed));
                    // The setup is filled by position: mode, seats, party, timed variant,
                    // turn-limited variant, film theme, seed.
                    StartedMatch started({GameMode::vsai, seats, party, false, false, filmy, seed});
                    GameManager& g = started.gm();
                    const auto stickers = SeatStickers(g);
                    // Has to hold before the loop: a skipped seat would shift the list, and
                    // stickers[i] would no longer belong to players[i].
                    ASSERT_EQ(stickers.size(), g.players.size());
                    for (size_t i = 0; i < stickers.size(); ++i) {
                        // Comparing the two conditions with each other checks both directions at
                        // once: the local seat must show the emblem of the chosen party, and a
                        // computer seat must not.
                        EXPECT_EQ(stickers[i] == emblems[party],
                                  g.players[i]->playerType == g.mePlayer)
                            << ToString(g.players[i]->playerType) << " shows " << stickers[i]->name;
                    }
                    // The sticker menu offers the local party's stickers.
                    const auto& menu = stickerSets[party].partyStickerArray;
                    // The menu images set the bound, so the party's array needs at least as many
                    // stickers as the menu has places.
                    for (size_t i = 0; i < g.stickerMenuImages.size(); ++i) {
                        EXPECT_EQ(g.stickerMenuImages[i]->sprite, menu[i]) << "sticker " << i;
                    }
                }
            }
        }
    }
}

TEST(GameManagerSetupTest, PassAndPlayGivesEverySeatItsOwnStickerEvenWithoutAParty) {
    for (int party : {-1, 3}) {
        for (int seats : {2, 4}) {
            SCOPED_TRACE("party " + std::to_string(party) + ", " + std::to_string(seats) +
                         " seats");
            StartedMatch started({GameMode::local, seats, party});
            GameManager& g = started.gm();
            ASSERT_TRUE(g.isStarted);
            EXPECT_EQ(SeatStickers(g).size(), static_cast<size_t>(seats));
            if (party < 0) {
                // With party -1 there is no party whose stickers the menu could offer, so its
                // images stay empty although the seats still get theirs.
                for (platform::Image* img : g.stickerMenuImages) EXPECT_FALSE(img->sprite);
            }
        }
    }
}

TEST(GameManagerSetupTest, BoardLookShowsOneSetOfSceneryAndModel) {
    StartedMatch started({GameMode::vsai, 2});
    GameManager& g = started.gm();
    EXPECT_EQ(GameManager::selectedBoard.Get(), 2) << "the default look";
    // Three separate textures make the pointer comparison below meaningful, since it can then tell
    // one look from another.
    for (int i = 0; i < 3; ++i) g.boardTextures[i] = std::make_shared<platform::Texture>();
    // A look that does not exist (a remote call from outside) is logged and look 0 is used.
    for (auto [x, applied] : {std::pair{0, 0}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}}) {
        SCOPED_TRACE(x);
        g.SetSelectedBoard(x);
        EXPECT_EQ(GameManager::selectedBoard.Get(), applied);
        EXPECT_EQ(g.BoardMterial->texture, g.boardTextures[applied]);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(g.area[i]->activeSelf(), i == applied);
            EXPECT_EQ(g.boardModels[i]->activeSelf(), i == applied);
        }
        // The log is not cleared between rounds. This works because the message contains the
        // number and no number is tried twice. The warning must appear for 3 and -1 and be absent
        // for the looks that exist.
        EXPECT_EQ(started.m.h.LogContains("Board look " + std::to_string(x) + " does not exist"),
                  x != applied);
    }
}

TEST(GameManagerSetupTest, SecondControllerOnlyLogs) {
    StartedMatch started({GameMode::vsai, 2});
    GameManager* first = &started.gm();
    started.m.h->CreateObject("AnotherGameManager")->AddComponent<GameManager>();
    EXPECT_TRUE(started.m.h.LogContains("More than one GameManager in the scene"));
    // The controller that came first stays the registered instance; the later one does not replace
    // it.
    EXPECT_EQ(GameManager::instance.Get().Get(), first);
}

TEST(GameManagerSetupTest, TokenStickersFaceTheCamera) {
    StartedMatch started({GameMode::vsai, 2});
    started.m.h.Step(2);  // the tokens made at set-up start, then their constraints
    GameManager& g = started.gm();
    const platform::Vector3 camera = platform::Camera::main()->transform().position();
    for (const auto& p : g.players) {
        platform::Transform* sticker = p->tokens[1].tokenTransform->transform.Find("Model/Sticker");
        ASSERT_TRUE(sticker);
        EXPECT_EQ(sticker->gameObject().GetComponent<platform::LookAtConstraint>()->sourceCount(),
                  1);
        const platform::Vector3 toCamera = (camera - sticker->position()).Normalized();
        // Both vectors have length one, so the dot product is the cosine of the angle between
        // them. Above 0.999 means the sticker points within about 2.6 degrees of the camera.
        EXPECT_GT(platform::Vector3::Dot(sticker->forward(), toCamera), 0.999f)
            << ToString(p->playerType);
    }
}

TEST(GameManagerSetupTest, VariantCounterCaptionAndIntro) {
    struct VariantCase {
        bool timed, turns;
        const char* counter;  // nullptr: the variant texts are hidden
        const char* caption;
    };
    const VariantCase cases[] = {{true, false, "05:00", "TIME LEFT"},
                                 {false, true, "20", "TURNS LEFT"},
                                 {false, false, nullptr, nullptr}};
    for (const VariantCase& c : cases) {
        SCOPED_TRACE(c.caption ? c.caption : "no variant");
        StartedMatch started({GameMode::vsai, 4, 2, c.timed, c.turns});
        GameManager& g = started.gm();
        const bool variant = c.counter != nullptr;
        EXPECT_EQ(Shown(g.variantTimerText), variant);
        EXPECT_EQ(Shown(g.variantInfoText), variant);
        EXPECT_EQ(g.variantIntroPanel->activeSelf(), variant);
        // Without a variant there is no intro to dismiss, so the flag is already set after set-up.
        EXPECT_EQ(g.didVariantGameStart, !variant);
        // The strings are null in the row without a variant and must not be compared there.
        if (variant) {
            EXPECT_EQ(g.variantTimerText->text, c.counter);
            EXPECT_EQ(g.variantInfoText->text, c.caption);
        }
    }
}

TEST(GameManagerSetupTest, IntroNotDismissedRunsNoClocks) {
    for (bool timed : {true, false}) {
        SCOPED_TRACE(timed ? "timed" : "turn-limited");
        // Four seats against the computer: the local seat opens, so nothing moves meanwhile.
        StartedMatch started({GameMode::vsai, 4, 2, timed, !timed});
        GameManager& g = started.gm();
        // A hundred seconds pass in total, enough to show on either clock if one were running.
        started.m.h.Step(200, 0.5f);
        EXPECT_EQ(g.firstVariantTimer, 300);
        EXPECT_EQ(g.adTimer, 0);
        EXPECT_EQ(g.variantTimerText->text, timed ? "05:00" : "20");
        EXPECT_FALSE(g.gameOver);

        ASSERT_TRUE(started.m.h.Tap("StartVariantButton"));
        EXPECT_FALSE(g.variantIntroPanel->activeSelf());
        EXPECT_TRUE(g.didVariantGameStart);
        // Once dismissed the advert timer runs and starts again after a minute.
        started.m.h.Step(121, 0.5f);
        // 121 steps of half a second are 60.5 s, one step past the minute, so the timer reads 0.5.
        // Halves are exact in binary, which allows the comparison for equality.
        EXPECT_EQ(g.adTimer, 0.5f);
        if (timed) {
            // 300 less 60.5 leaves 239.5 s, shown as 03:59 once the fraction is dropped.
            EXPECT_EQ(g.variantTimerText->text, "03:59");
        }
    }
}

TEST(GameManagerSetupTest, TimedVariantEndsInTheFrameItsTimeDropsBelowZero) {
    StartedMatch started({GameMode::vsai, 4, 2, true, false});
    GameManager& g = started.gm();
    // Starts the variant directly instead of tapping the button; the countdown stands still until
    // this has happened.
    g.StartVariantGame();
    // A quarter is exact in binary as well, so 1200 subtractions reach precisely zero. A step such
    // as 0.1 would leave a rounding error and blur the frame in which the match ends.
    const float dt = 0.25f;  // 300 s is exactly 1200 frames
    started.m.h.Step(1, dt);
    EXPECT_EQ(g.variantTimerText->text, "04:59") << "fractions of a second are dropped";
    started.m.h.Step(1199, dt);
    EXPECT_EQ(g.firstVariantTimer, 0);
    EXPECT_EQ(g.variantTimerText->text, "00:00");
    EXPECT_FALSE(g.gameOver) << "at zero the time has not run out yet";
    // One more frame takes the time to -0.25, the first value below zero.
    started.m.h.Step(1, dt);
    EXPECT_TRUE(g.gameOver);
    EXPECT_TRUE(started.m.record->ended());
    EXPECT_TRUE(g.resultPanel->activeSelf());
    started.m.h.Step(10, dt);
    // Ten frames after the end the message still stands once in the log, so the ending is not run
    // again while the time stays below zero.
    EXPECT_EQ(started.m.h.log().Count("GAME OVER!"), 1);
}

TEST(GameManagerSetupTest, TurnLimitedVariantEndsOnTheTwentiethTurnPassedToTheLocalSeat) {
    // With four seats the local seat opens, and that opening turn is not counted; with two
    // seats and start index 1 the computer opens and every turn of the local seat comes to it.
    for (auto [seats, startIndex] : {std::pair{4, 0}, {2, 1}}) {
        SCOPED_TRACE(std::to_string(seats) + " seats");
        auto started = WithStartIndex({GameMode::vsai, seats, 2, false, true}, startIndex);
        ASSERT_TRUE(started);
        GameManager& g = started->gm();
        g.StartVariantGame();
        const PlayerType me = g.mePlayer;
        // Confirms the two openings: with four seats and index 0 the local RED starts, with two
        // seats and index 1 the local GREEN waits for BLUE.
        ASSERT_EQ(g.currentPlayer->playerType == me, seats == 4);

        int passedToMe = 0;
        bool extraTurnTried = false;
        // Twenty counted turns take 80 passes with four seats and 39 with two, so 200 only keeps a
        // match that fails to end from looping forever.
        for (int turn = 0; turn < 200 && !g.gameOver; ++turn) {
            if (g.currentPlayer->playerType == me && !extraTurnTried) {
                // A six brings a token out and plays again: the extra turn is not counted.
                extraTurnTried = true;
                g.dice->value = 6;
                g.waitingForRoll = false;
                g.BeginTurn();
                Token& out = g.currentPlayer->tokens[0];
                g.PlayWithChosenToken(&out);
                // No frame is stepped here, so the move has to be complete when the call returns.
                ASSERT_EQ(out.tokenStatus, TokenStatus::FREE_TO_MOVE);
                EXPECT_EQ(g.currentPlayer->playerType, me);
                // The extra turn comes on the first local turn. With four seats nothing has been
                // counted yet and the text stays at 20; with two seats the turn has already been
                // passed once and it stays at 19.
                EXPECT_EQ(g.variantTimerText->text, std::to_string(20 - passedToMe));
                // Back to the yard, so that every later roll of 5 passes.
                out.GetParentNodeComponent()->RemovePlayer(&out);
                out.Despawn();
            }
            PassTurn(g);
            // Only a turn that arrives at the local seat lowers the counter; passes between
            // computer seats leave it alone.
            if (g.currentPlayer->playerType != me) continue;
            ++passedToMe;
            EXPECT_EQ(g.variantTimerText->text, std::to_string(20 - passedToMe));
            // Checked on every arrival, so an end on the nineteenth turn fails just as a missing
            // end on the twentieth does.
            EXPECT_EQ(g.gameOver, passedToMe == 20) << "turn " << passedToMe;
        }
        EXPECT_TRUE(extraTurnTried);
        // Also fails if the loop stopped at its limit instead of at the end of the match.
        EXPECT_EQ(passedToMe, 20);
        EXPECT_TRUE(started->m.record->ended());
    }
}
