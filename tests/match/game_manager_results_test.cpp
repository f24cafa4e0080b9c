// What a match shows of its state on a real match scene: seat bars, the goal celebration, the
// finish announcements, the end panels and their buttons. Finishes are played through the move
// routine with tokens put near their goal by hand; every roll is made by the test.
#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

#include "match/match_fixture.h"
#include "match/node.h"
#include "match/square_names.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

using enum PlayerType;
const GameMode AI = GameMode::vsai, PASS = GameMode::local, ONLINE = GameMode::online;

// A match scene after its first frame with its device current while the object lives. The roll
// controls are switched off, so computer seats roll only when the test says so. Online, the
// host's calls are made by hand: the member number, the opening seat, the seats.
class Match {
  public:
    // The empty scene registered as "MainMenu" gives the menu a name to load under, so a test can
    // tell that the match was left by reading the active scene's name. The member number is used
    // only online; offline the local seat follows from the seed in the setup.
    explicit Match(const MatchSetup& s, int member = 1) : m(s), scope(m.h.device()) {
        m.h->scenes.Register("MainMenu", [](platform::Device&) {});
        m.h.Step();
        for (RollDiceButton* b : g().Rolldice) b->SetEnabled(false);
        if (s.mode == ONLINE) {
            g().SetPlayer(member);
            g().ChangeValues(0);
            g().SetupGame();
        }
    }

    // Offline the start index fixes the local seat: try seeds until the wanted one comes up.
    static std::unique_ptr<Match> WithStartIndex(MatchSetup s, int index) {
        // The setup is a private copy, so its seed can be overwritten. Each try builds a whole
        // match and drops it at the end of the pass, before the next one is built. If no seed
        // fits, the failure is recorded and null comes back, which is why callers assert the
        // pointer before using it.
        for (uint64_t seed = 1; seed <= 100; ++seed) {
            s.seed = seed;
            auto match = std::make_unique<Match>(s);
            if (match->g().startIndex == index) return match;
        }
        ADD_FAILURE() << "no seed up to 100 draws start index " << index;
        return nullptr;
    }

    GameManager& g() { return m.gm(); }
    // Dereferences the lookup directly, so the colour must be one that is seated in this match.
    // Which colours are seated can depend on the start index: two seats from index 0 are RED and
    // YELLOW, from index 1 GREEN and BLUE.
    Player& Seat(PlayerType t) { return *g().GetPlayerFromPlayerType(t); }

    // Puts a token at a position of its path (-1: its yard).
    void Put(Token& t, int pos) {
        // The token leaves its old square first, otherwise that square would go on listing it
        // after the move. A token that stands on no square has nothing to leave.
        if (Node* n = t.GetParentNodeComponent()) n->RemovePlayer(&t);
        if (pos < 0) {
            t.Despawn();
            return;
        }
        // The path depends on the token's colour, so the same position can name different squares
        // for different colours.
        Node* square = m.h->Find(squares::SquareNameAt(t.tokenType, pos))->GetComponent<Node>();
        // The status has to agree with the square, since this placement bypasses the move routine
        // that would otherwise set it. A token put on the goal counts as home at once, with no
        // celebration or finish being triggered here.
        t.tokenStatus =
            pos == squares::GOAL_POSITION ? TokenStatus::WON : TokenStatus::FREE_TO_MOVE;
        square->AddPlayer(&t);
        t.tokenTransform->transform.SetPosition(square->GetPosition());
    }
    // Makes colour the seat to play with a die value, as if its roll had just ended.
    void Roll(PlayerType colour, int value) {
        // ChangeValues takes a position in the players list, not a colour, so the index is looked
        // up: with RED and YELLOW as the list, YELLOW gives 1. The seat, the die value and the
        // cleared waiting flag must all be in place before BeginTurn, which acts on them.
        GameManager& gm = g();
        gm.currentPlayer = gm.GetPlayerFromPlayerType(colour);
        gm.ChangeValues(
            static_cast<int>(std::find(gm.players.begin(), gm.players.end(), gm.currentPlayer) -
                             gm.players.begin()));
        gm.dice->value = value;
        gm.waitingForRoll = false;
        gm.BeginTurn();
    }
    // Waits for the move to end and then runs one more frame before anything is checked. A failed
    // assertion here leaves only this helper, so the caller carries on with its own checks.
    void Settle() {
        ASSERT_TRUE(m.h.StepUntil([this] { return !g().moveInProgress; }));
        m.h.Step();
    }
    // The seat brings its last token home: three are there already, the fourth is three away.
    void Finish(PlayerType colour) {
        Player& seat = Seat(colour);
        // Three tokens are placed without playing, so the fourth token's move is the one that
        // completes the seat. It starts three squares short and the value is 3, so it lands
        // exactly on the goal. Nobody taps a token: with a single one able to move, the turn plays
        // it by itself, for the local seat too.
        for (int k = 0; k < 3; ++k) Put(seat.tokens[k], squares::GOAL_POSITION);
        Put(seat.tokens[3], squares::GOAL_POSITION - 3);
        Roll(colour, 3);
        Settle();
        ASSERT_TRUE(seat.HasWon());
    }
    // The current seat rolls a value with which it has nothing to move (all tokens in the yard).
    void Pass() { Roll(g().currentPlayer->playerType, 5); }

    // The count is cumulative over the match, so a test that expects one more play compares it
    // with an earlier reading.
    int Played(const char* clip) { return m.h->nullAudio()->CountPlayed(clip); }
    // Position of the local party's sticker on the sticker display, if it is shown.
    std::optional<int> EmojiShown() {
        // There are three outcomes: nothing when the display is hidden, -1 when it shows a sprite
        // that is not among the selected party's stickers, and otherwise the sticker's index. The
        // tests expect 3 when the local seat wins and 2 when it loses.
        GameManager& gm = g();
        if (!gm.emojiDisplay->activeSelf()) return std::nullopt;
        const auto& stickers =
            gm.partyStickersList[GameManager::selectedPartyIndex.Get()].partyStickerArray;
        auto it = std::find(stickers.begin(), stickers.end(), gm.emojiDisplayImage->sprite);
        return it == stickers.end() ? -1 : static_cast<int>(it - stickers.begin());
    }
    // Lines come in order of place, and hidden places are skipped, so a two-seat match yields two
    // lines. Each text is judged by its own active flag, so whether the result panel is open has
    // to be checked separately.
    std::vector<std::string> ResultLines() {
        std::vector<std::string> lines;
        for (platform::Text* t :
             {g().firstPlaceText, g().secondPlaceText, g().thirdPlaceText, g().fourthPlaceText}) {
            if (t->gameObject().activeSelf()) lines.push_back(t->text);
        }
        return lines;
    }

    // The harness must be declared before the scope: the scope is built from its device, and
    // members are destroyed in reverse order, so the scope ends while the device still exists.
    MatchHarness m;
    platform::Device::Scope scope;
};

// Position of a graphic in its canvas's draw order, back to front; -1 when it does not draw.
int DrawIndex(const platform::Graphic* graphic) {
    // A higher index is drawn later and so lies in front. The -1 for a graphic that does not draw
    // can never exceed another index, so an "in front of" check fails when the graphic in front is
    // missing.
    const auto order = graphic->canvas()->GraphicsInDrawOrder();
    const auto it = std::find(order.begin(), order.end(), graphic);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

// The comparisons are strict, so rectangles that only touch do not overlap: one spanning 0 to 10
// and another starting at 10 fail the test 10 < 10.
bool Overlap(const platform::Rect& a, const platform::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// Clip names of the scene's cues.
constexpr const char* CUT_ME = "cut-me";
// The checks below tie this clip to the local seat winning and "cut-me" to it losing.
constexpr const char* CUT_OTHER = "cut-1";
constexpr const char* WIN = "win";
constexpr const char* BACK = "back";

}  // namespace

// Plays whole offline matches finish by finish. Every finish but the last must open a panel that
// lets the match go on, and the last one must end it with the full list of places.
TEST(GameManagerResultsTest, FinishesAreAnnouncedAndTheLastOneListsThePlaces) {
    struct AnnounceCase {
        const char* what;
        int seats;
        bool filmy;
        // One fewer than the seats: the match ends when a single seat is left, and that seat takes
        // the last place without finishing.
        std::vector<PlayerType> finishers;  // the local seat is RED
        // After each finish but the last: the two texts of the someone-else-won panel, or none when
        // the local seat finished (the you-won panel).
        std::vector<std::optional<std::pair<std::string, std::string>>> announced;
        std::vector<std::string> result;
    };
    // The question depends on whether the local seat is still in the match: "playing" before it
    // has finished, "watching" afterwards, as when BLUE comes second behind RED.
    const std::string PLAYING = "Do you wish to keep\r\nplaying?";
    const std::string WATCHING = "Do you wish to keep\r\nwatching?";
    using Said = std::pair<std::string, std::string>;
    // With four seats the text names the place, and the film setting does not alter it, as the
    // third row shows. With three seats only one finish comes before the last, and its text speaks
    // of an election or an award depending on that setting.
    const AnnounceCase cases[] = {
        {"four seats, computer seats finish",
         4,
         false,
         {GREEN, YELLOW, BLUE},
         {Said{"Green has won\r\nthe <b>1st</b> position.", PLAYING},
          Said{"Yellow has won\r\nthe <b>2nd</b> position.", PLAYING}},
         {"GREEN - <b>1st</b>", "YELLOW - <b>2nd</b>", "BLUE - <b>3rd</b>", "RED - <b>4th</b>"}},
        {"four seats, the local seat first",
         4,
         false,
         {RED, BLUE, GREEN},
         {std::nullopt, Said{"Blue has won\r\nthe <b>2nd</b> position.", WATCHING}},
         {"RED - <b>1st</b>", "BLUE - <b>2nd</b>", "GREEN - <b>3rd</b>", "YELLOW - <b>4th</b>"}},
        {"four seats, the local seat second",
         4,
         true,
         {YELLOW, RED, GREEN},
         {Said{"Yellow has won\r\nthe <b>1st</b> position.", PLAYING}, std::nullopt},
         {"YELLOW - <b>1st</b>", "RED - <b>2nd</b>", "GREEN - <b>3rd</b>", "BLUE - <b>4th</b>"}},
        {"three seats, political",
         3,
         false,
         {GREEN, RED},
         {Said{"Green has won\r\nthe election.", PLAYING}},
         {"GREEN - <b>1st</b>", "RED - <b>2nd</b>", "YELLOW - <b>3rd</b>"}},
        {"three seats, film",
         3,
         true,
         {RED, YELLOW},
         {std::nullopt},
         {"RED - <b>1st</b>", "YELLOW - <b>2nd</b>", "GREEN - <b>3rd</b>"}},
        {"three seats, film, a computer seat first",
         3,
         true,
         {YELLOW, GREEN},
         {Said{"Yellow has won\r\nthe award.", PLAYING}},
         {"YELLOW - <b>1st</b>", "GREEN - <b>2nd</b>", "RED - <b>3rd</b>"}},
    };
    for (const AnnounceCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto match = Match::WithStartIndex({AI, c.seats, 2, false, false, c.filmy}, 0);
        ASSERT_TRUE(match);
        GameManager& g = match->g();
        ASSERT_EQ(g.mePlayer, RED);
        EXPECT_EQ(g.keepWatchingButton->activeSelf(), true) << "more than two seats";
        bool localDone = false;
        for (size_t i = 0; i < c.finishers.size(); ++i) {
            const PlayerType who = c.finishers[i];
            SCOPED_TRACE(ToString(who));
            const int winsBefore = match->Played(WIN);
            match->Finish(who);
            // Updated before the loop can break, so a local seat that makes the final finish
            // counts as well. In the row where GREEN and then RED finish, RED's finish ends the
            // match and this must be true for the sticker check at the end.
            localDone = localDone || who == RED;
            // The last finish opens the result panel instead of an announcement, and the list has
            // no entry for it: three finishers come with two announcements, so reading on would
            // run past its end.
            if (i + 1 == c.finishers.size()) break;
            EXPECT_FALSE(g.gameOver);
            EXPECT_EQ(match->Played(WIN), winsBefore + 1);
            const auto& said = c.announced[i];
            EXPECT_EQ(g.someoneElseWonPanel->activeSelf(), said.has_value());
            if (said) {
                EXPECT_EQ(g.someoneElseWonInfo1Text->text, said->first);
                EXPECT_EQ(g.someoneElseWonInfo2Text->text, said->second);
                // Closing the panel by its own button shows that the match can continue, and
                // leaves the next finish a closed panel to open.
                ASSERT_TRUE(match->m.h.Tap("KeepPlayingButton"));
                EXPECT_FALSE(g.someoneElseWonPanel->activeSelf());
            } else {
                EXPECT_TRUE(g.youWonPanel->activeSelf());
                EXPECT_TRUE(g.hasPlayerWon);
                EXPECT_EQ(match->EmojiShown(), 3);
                EXPECT_EQ(match->Played(CUT_OTHER), 1);
                ASSERT_TRUE(match->m.h.Tap("KeepWatchingButton"));
                EXPECT_FALSE(g.youWonPanel->activeSelf());
                // The sticker from the local seat's win is hidden by hand, so that the check after
                // the loop can tell whether the end of the match shows one again.
                g.emojiDisplay->SetActive(false);
            }
        }
        EXPECT_TRUE(g.gameOver);
        EXPECT_TRUE(g.resultPanel->activeSelf());
        EXPECT_EQ(match->ResultLines(), c.result);
        EXPECT_FALSE(g.youWonPanel->activeSelf()) << "the result panel is the end panel";
        // A local seat that has finished gets no sticker with the final list. One that never
        // finished is last, and gets the losing sticker and clip.
        if (localDone) {
            EXPECT_EQ(match->EmojiShown(), std::nullopt);
        } else {
            EXPECT_EQ(match->EmojiShown(), 2);
            EXPECT_EQ(match->Played(CUT_ME), 1);
        }
    }
}

// Here the first finisher ends the match, either because only two seats play or because the match
// is online. Each row names the one panel that must open for the device's local seat.
TEST(GameManagerResultsTest, EndPanelOfTwoSeatAndOnlineMatches) {
    struct EndCase {
        const char* what;
        GameMode mode;
        int seats;
        int local;  // start index offline, member number online
        bool filmy;
        PlayerType winner;
        const char* panel;               // the end panel shown
        std::vector<std::string> texts;  // result lines, or the defeat text
    };
    // Online member numbers do not follow the colour order: member 2 of three is YELLOW and member
    // 4 of four is BLUE. Pass-and-play also has a local seat for this purpose, so RED's win opens
    // the you-won panel and YELLOW's win the result list.
    const EndCase cases[] = {
        {"against the computer, local seat wins", AI, 2, 0, false, RED, "YouWonPanel", {}},
        {"against the computer, GREEN local, wins", AI, 2, 1, false, GREEN, "YouWonPanel", {}},
        {"against the computer, computer wins",
         AI,
         2,
         0,
         false,
         YELLOW,
         "ResultPanel",
         {"YELLOW - <b>1st</b>", "RED - <b>2nd</b>"}},
        {"pass-and-play, local seat wins", PASS, 2, 0, false, RED, "YouWonPanel", {}},
        {"pass-and-play, other seat wins",
         PASS,
         2,
         0,
         true,
         YELLOW,
         "ResultPanel",
         {"YELLOW - <b>1st</b>", "RED - <b>2nd</b>"}},
        {"online, local seat wins", ONLINE, 2, 1, false, RED, "YouWonPanel", {}},
        {"online, other seat wins",
         ONLINE,
         2,
         1,
         false,
         YELLOW,
         "DefeatPanel",
         {"YELLOW\r\nhas won the election."}},
        {"online, four seats, film",
         ONLINE,
         4,
         2,
         true,
         GREEN,
         "DefeatPanel",
         {"GREEN\r\nhas won the award."}},
        // The winner's own device, where the first finisher ends the match.
        {"online, three seats, local seat wins", ONLINE, 3, 2, false, YELLOW, "YouWonPanel", {}},
        {"online, four seats, local seat wins", ONLINE, 4, 4, true, BLUE, "YouWonPanel", {}},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.what);
        const MatchSetup setup{c.mode, c.seats, 2, false, false, c.filmy};
        // The number in the row is used in two ways: online it is handed over as the member
        // number, offline it is a start index for which a seed has to be found.
        auto match = c.mode == ONLINE ? std::make_unique<Match>(setup, c.local)
                                      : Match::WithStartIndex(setup, c.local);
        ASSERT_TRUE(match);
        GameManager& g = match->g();
        const bool localWins = c.winner == g.mePlayer;
        EXPECT_FALSE(g.keepWatchingButton->activeSelf()) << "two seats or online";
        // Two seats fill only two places, and an online match ends in the you-won or defeat panel
        // rather than a list, so the lower places stay hidden from the start.
        if (c.seats == 2 || c.mode == ONLINE) {
            EXPECT_FALSE(g.thirdPlaceText->gameObject().activeSelf());
            EXPECT_FALSE(g.fourthPlaceText->gameObject().activeSelf());
        }
        match->Finish(c.winner);
        EXPECT_TRUE(g.gameOver);
        EXPECT_TRUE(match->m.record->ended());
        // Comparing all four panels by name also catches a second panel left open beside the
        // expected one.
        for (platform::GameObject* panel :
             {g.youWonPanel, g.resultPanel, g.defeatPanel, g.someoneElseWonPanel}) {
            EXPECT_EQ(panel->activeSelf(), panel->name == c.panel) << panel->name;
        }
        if (g.resultPanel->activeSelf()) {
            EXPECT_EQ(match->ResultLines(), c.texts);
        }
        if (g.defeatPanel->activeSelf()) {
            EXPECT_EQ(g.youlostUIText->text, c.texts.at(0));
        }
        EXPECT_EQ(match->EmojiShown(), localWins ? 3 : 2);
        // The sticker display, and the goal celebration when it shows, are seen over the end
        // panel's dimmed background; the display leaves the panel's texts readable.
        platform::GameObject* endPanel = match->m.h->Find(c.panel);
        ASSERT_TRUE(endPanel);
        // The panel object's own image is its background, so anything with a higher draw index is
        // seen over it.
        const int panelAt = DrawIndex(endPanel->GetComponent<platform::Image>());
        EXPECT_GT(DrawIndex(g.emojiDisplayImage), panelAt);
        for (const platform::Text* text : endPanel->GetComponentsInChildren<platform::Text>()) {
            EXPECT_FALSE(Overlap(g.emojiDisplayImage->rectTransform().ScreenRect(),
                                 text->rectTransform().ScreenRect()))
                << "the sticker display covers " << text->gameObject().name;
        }
        // The celebration may rightly be absent here, since offline a computer seat's goal does
        // not show it, so its order is checked only when it is up.
        if (g.reachedHomeCelebrationPanel->activeSelf()) {
            EXPECT_GT(DrawIndex(g.reachedHomeCelebrationImage), panelAt);
        }
        EXPECT_EQ(match->Played(localWins ? CUT_OTHER : CUT_ME), 1);
    }
}

TEST(GameManagerResultsTest, SeatBarsStartWithTheLocalSeatAndHighlightTheCurrentOne) {
    struct BarCase {
        GameMode mode;
        int seats;
        int local;  // start index offline, member number online
        std::vector<PlayerType> bars;
    };
    // Offline with three seats, the colours are consecutive from the start index, wrapping round:
    // index 2 seats YELLOW, BLUE and RED. The bars begin with the local colour and go on in seat
    // order, so in a four-seat match with GREEN local RED comes last.
    const BarCase cases[] = {
        {AI, 4, 2, {YELLOW, BLUE, RED, GREEN}},
        {AI, 3, 1, {GREEN, YELLOW, BLUE}},
        {AI, 3, 2, {YELLOW, BLUE, RED}},
        {AI, 2, 1, {GREEN, BLUE}},
        {ONLINE, 2, 2, {YELLOW, RED}},
        {ONLINE, 4, 3, {GREEN, YELLOW, BLUE, RED}},
        // Pass-and-play has no local seat: the bars follow the seat order.
        {PASS, 3, 1, {RED, GREEN, YELLOW}},
        {PASS, 4, 3, {RED, GREEN, YELLOW, BLUE}},
    };
    for (const BarCase& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.mode)) + ", " + std::to_string(c.seats) +
                     " seats, local " + std::to_string(c.local));
        const MatchSetup setup{c.mode, c.seats};
        auto match = c.mode == ONLINE ? std::make_unique<Match>(setup, c.local)
                                      : Match::WithStartIndex(setup, c.local);
        ASSERT_TRUE(match);
        GameManager& g = match->g();
        EXPECT_EQ(g.playerUIArrangementList, c.bars);
        for (int slot = 0; slot < c.seats; ++slot) {
            // Both versions of a slot's bar carry a sprite of the same name, so one expected name
            // serves for the two.
            const std::string sprite = std::string("bar-") + ToString(c.bars[slot]);
            EXPECT_EQ(g.playerHighlightedUIIArray[slot]->sprite->name, sprite) << "slot " << slot;
            EXPECT_EQ(g.playerUnhighlightedUIArray[slot]->sprite->name, sprite) << "slot " << slot;
        }
        // Turn 0 checks the opening state before anyone has passed. The upper bound is included,
        // so four seats give eight passes and nine checks, enough for two full rounds.
        for (int turn = 0; turn <= 2 * c.seats; ++turn) {
            if (turn > 0) match->Pass();
            const PlayerType current = g.currentPlayer->playerType;
            // The expected slot is derived from the seat the game itself says is to play, which
            // ties the highlight to the turn and not to an assumed order of turns.
            const int at =
                static_cast<int>(std::find(c.bars.begin(), c.bars.end(), current) - c.bars.begin());
            // Slots beyond the seats are checked too: with three seats, slot 3 must show neither
            // version of its bar.
            for (int slot = 0; slot < 4; ++slot) {
                const bool inPlay = slot < c.seats;
                EXPECT_EQ(g.playerHighlightedUIIArray[slot]->gameObject().activeSelf(),
                          inPlay && slot == at)
                    << "turn of " << ToString(current) << ", slot " << slot;
                EXPECT_EQ(g.playerUnhighlightedUIArray[slot]->gameObject().activeSelf(),
                          inPlay && slot != at)
                    << "turn of " << ToString(current) << ", slot " << slot;
            }
        }
    }
}

TEST(GameManagerResultsTest, CelebrationForTheLocalSeatOnlyOfflineForEverySeatOnline) {
    struct Case {
        const char* what;
        GameMode mode;
        bool local;  // the token is the local seat's
        bool shown;
    };
    const Case cases[] = {{"computer seat", AI, false, false},
                          {"local seat", AI, true, true},
                          {"online, another member's seat", ONLINE, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto match = c.mode == ONLINE ? std::make_unique<Match>(MatchSetup{ONLINE, 4}, 1)
                                      : Match::WithStartIndex({AI, 4}, 0);
        ASSERT_TRUE(match);
        GameManager& g = match->g();
        const PlayerType who = c.local ? RED : YELLOW;
        // Online the celebration uses the stickers of the party chosen for the token's own seat,
        // so YELLOW is given a known one before its token gets home. Offline the local selection
        // applies.
        if (c.mode == ONLINE) GameManager::yellowPartyIndex = 5;
        const int party = c.mode == ONLINE ? 5 : GameManager::selectedPartyIndex.Get();
        Token& t = match->Seat(who).tokens[0];
        match->Put(t, squares::GOAL_POSITION - 3);
        match->Roll(who, 3);
        // Stops as soon as the token counts as home instead of waiting for the whole move, because
        // the display time measured below runs from that moment.
        ASSERT_TRUE(match->m.h.StepUntil([&] { return t.tokenStatus == TokenStatus::WON; }));
        EXPECT_EQ(g.reachedHomeCelebrationPanel->activeSelf(), c.shown);
        if (!c.shown) continue;
        const auto& stickers = g.partyStickersList[party].partyStickerArray;
        const auto it =
            std::find(stickers.begin(), stickers.end(), g.reachedHomeCelebrationImage->sprite);
        const int pose = it == stickers.end() ? -1 : static_cast<int>(it - stickers.begin());
        // Any of four poses is accepted. A sprite from another party's stickers gives -1 and
        // fails.
        EXPECT_TRUE(pose == 0 || pose == 3 || pose == 4 || pose == 5) << "pose " << pose;
        // The two waits straddle the two-second limit: still visible after 1.9 seconds, hidden
        // after 1.9 + 0.15 = 2.05.
        match->m.h.StepSeconds(1.9f);
        EXPECT_TRUE(g.reachedHomeCelebrationPanel->activeSelf());
        match->m.h.StepSeconds(0.15f);
        EXPECT_FALSE(g.reachedHomeCelebrationPanel->activeSelf()) << "hidden two seconds later";
    }
}

// The panels are opened by hand, since only their buttons matter here and no match has to be
// played to its end.
TEST(GameManagerResultsTest, EndPanelButtonsLeaveTheMatch) {
    struct Case {
        GameMode mode;
        const char* panel;
        const char* button;                  // suffix of the button's name
        std::optional<bool> lobby, parties;  // what the menu is told to open; none: untouched
    };
    // Play-again leads back to the lobby online and to the party selection offline. Exit changes
    // neither flag.
    const Case cases[] = {
        {AI, "YouWonPanel", "PlayAgain", false, true},
        {AI, "YouWonPanel", "Exit", {}, {}},
        {AI, "SomeoneElseWonPanel", "PlayAgain", false, true},
        {AI, "SomeoneElseWonPanel", "Exit", {}, {}},
        {AI, "ResultPanel", "PlayAgain", false, true},
        {PASS, "ResultPanel", "PlayAgain", false, true},
        {AI, "ResultPanel", "Exit", {}, {}},
        {ONLINE, "DefeatPanel", "PlayAgain", true, false},
        {ONLINE, "DefeatPanel", "Exit", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(ToString(c.mode)) + " " + c.panel + c.button);
        Match match({c.mode, 4});
        // The opposite of what play-again sets, so that a change shows.
        const bool online = c.mode == ONLINE;
        MainMenuUI::startInLobby = !online;
        MainMenuUI::startInPartySelect = online;
        GameManager& g = match.g();
        for (platform::GameObject* panel :
             {g.youWonPanel, g.someoneElseWonPanel, g.resultPanel, g.defeatPanel}) {
            if (panel->name == c.panel) panel->SetActive(true);
        }
        // Button names are the panel's name plus the suffix, such as "YouWonPanelPlayAgain".
        ASSERT_TRUE(match.m.h.Tap(std::string(c.panel) + c.button));
        // A row without a value falls back to what was set before the tap, so Exit must leave both
        // flags as they were. Offline play-again has to turn the lobby flag from true to false and
        // the party flag from false to true.
        EXPECT_EQ(MainMenuUI::startInLobby.Get(), c.lobby.value_or(!online));
        EXPECT_EQ(MainMenuUI::startInPartySelect.Get(), c.parties.value_or(online));
        EXPECT_EQ(match.Played(BACK), 1);
        EXPECT_TRUE(match.m.h.StepUntil(
            [&] { return match.m.h->scenes.GetActiveScene().name == "MainMenu"; }, 120));
        // Once the menu is active the match's manager must be gone, so the shared instance may no
        // longer lead to one.
        EXPECT_EQ(GameManager::instance.Get().Get(), nullptr);
    }
}
