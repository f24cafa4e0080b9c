// What the match shows around the turn engine: seat bars, the goal celebration, finishes and the
// end panels.
#include <algorithm>

#include "match/game_manager.h"
#include "match/match_record.h"
#include "match/match_settings.h"
#include "match/player.h"
#include "match/seat_bars.h"
#include "match/token_component.h"
#include "platform/device.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/analytics.h"
#include "services/audio_manager.h"

namespace {

// Bar sprites are kept in the order RED, GREEN, YELLOW, BLUE.
int BarSpriteIndex(PlayerType t) {
    switch (t) {
        case PlayerType::RED:
            return 0;
        case PlayerType::GREEN:
            return 1;
        case PlayerType::YELLOW:
            return 2;
        case PlayerType::BLUE:
            return 3;
    }
    // Every enumerator returns from its own case, so this line serves a value outside the four,
    // which then takes the RED sprite.
    return 0;
}

// Circular order of the bars. ArrangeSeatBars enters it at the local colour and walks once round,
// so a change here moves the bars of the other seats relative to the local one.
constexpr PlayerType BAR_CYCLE[4] = {PlayerType::RED, PlayerType::GREEN, PlayerType::YELLOW,
                                     PlayerType::BLUE};

// Completes sentences of the form "has won the ...", so it must stay a bare noun without an
// article. Any theme other than Filmy reads as an election.
std::string ThemeWord() {
    return MatchSettings::Current().theme == MatchTheme::Filmy ? "award" : "election";
}

// Callers must pass 1, 2 or 3: everything other than 1 and 2 gets "rd".
std::string PlaceSuffix(int p) {
    return p == 1 ? "st" : (p == 2 ? "nd" : "rd");
}

void SetText(platform::Text* t, const std::string& s) {
    if (t) t->text = s;
}

// A null object is skipped, so the methods below hand over their panels without testing them
// first.
void Show(platform::GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

}  // namespace

// Builds "name - party" for one line of the result panel. The first token can speak for the whole
// seat because SetupPlayer gives all four tokens of a seat the same sticker.
std::string GameManager::PlaceDetail(PlayerType colour) const {
    std::string who = SeatBars::SeatName(*this, colour);
    const std::shared_ptr<Player> seat = GetPlayerFromPlayerType(colour);
    const TokenComponent* tc = seat ? seat->tokens[0].tokenComponent : nullptr;
    // The party name needs the token component, its sprite and the lookup function; if one of them
    // is absent, or the lookup returns an empty name, the line is the seat name alone.
    const std::string party =
        tc && tc->partySprite && partyNameOf ? partyNameOf(tc->partySprite->sprite) : "";
    return party.empty() ? who : who + " - " + party;
}

namespace {

// Why the match ended, as the result panel says it.
std::string EndReasonLine(MatchEndReason reason, MatchVariant variant) {
    switch (reason) {
        case MatchEndReason::finished:
            // Under either variant a single token home is enough to finish, so the wording depends
            // on the variant as well as on the reason.
            return variant == MatchVariant::none ? "All tokens home" : "A token reached home";
        case MatchEndReason::time:
            return "Time is up";
        case MatchEndReason::turns:
            return "All turns used";
        case MatchEndReason::players_left:
            return "Too few players left";
    }
    return "";
}

}  // namespace

// Fills playerUIArrangementList with the colours in play, local colour first, then puts the
// matching sprites on the bars. The list maps bar slots to colours, and HighlightCurrentSeat
// searches it to find the bar to light. mePlayer has to be set beforehand; the list is cleared
// first, so a repeated call does not add seats twice.
void GameManager::ArrangeSeatBars() {
    playerUIArrangementList.clear();
    std::vector<PlayerType> seats = SeatsInPlay();
    // With YELLOW local, start is 2 and the walk visits YELLOW, BLUE, RED, GREEN; if BLUE is not
    // in play the slots become YELLOW, RED, GREEN. A colour missing from the cycle would give 4,
    // which the modulo below turns into RED.
    const int start = static_cast<int>(
        std::find(std::begin(BAR_CYCLE), std::end(BAR_CYCLE), mePlayer) - std::begin(BAR_CYCLE));
    for (int k = 0; k < 4; ++k) {
        PlayerType c = BAR_CYCLE[(start + k) % 4];
        if (std::find(seats.begin(), seats.end(), c) != seats.end())
            playerUIArrangementList.push_back(c);
    }
    for (size_t slot = 0; slot < playerUIArrangementList.size() && slot < 4; ++slot) {
        // Both the lit and the unlit image of a slot get the same colour sprite; which of the two
        // is visible is decided in HighlightCurrentSeat.
        const platform::SpritePtr& sprite =
            playerUISpriteArray[BarSpriteIndex(playerUIArrangementList[slot])];
        if (playerHighlightedUIIArray[slot]) playerHighlightedUIIArray[slot]->sprite = sprite;
        if (playerUnhighlightedUIArray[slot]) playerUnhighlightedUIArray[slot]->sprite = sprite;
    }
}

// Shows the lit image for the seat on turn and the unlit image for the others. An empty
// arrangement list is the sign that the bars still have to be set up, which is why Start clears it
// before the match is built.
void GameManager::HighlightCurrentSeat() {
    // Pass-and-play arranges no bars at set-up; the bars then follow the seat order, so that
    // the players can see whose turn it is.
    if (playerUIArrangementList.empty() && gameMode.Get() == GameMode::local) {
        for (const auto& p : players) playerUIArrangementList.push_back(p->playerType);
        for (size_t slot = 0; slot < playerUIArrangementList.size() && slot < 4; ++slot) {
            const auto& sprite = playerUISpriteArray[BarSpriteIndex(playerUIArrangementList[slot])];
            if (playerHighlightedUIIArray[slot]) playerHighlightedUIIArray[slot]->sprite = sprite;
            if (playerUnhighlightedUIArray[slot]) playerUnhighlightedUIArray[slot]->sprite = sprite;
        }
    }
    // Online a member's bars are arranged when the host gives it its seat; should that have
    // left them empty, they are arranged here from the seat it plays.
    if (playerUIArrangementList.empty() && gameMode.Get() == GameMode::online) ArrangeSeatBars();
    // Stays -1 when there is no current player or its colour has no bar; no slot equals -1, so all
    // the bars are then shown unlit.
    int a = -1;
    if (currentPlayer) {
        auto it = std::find(playerUIArrangementList.begin(), playerUIArrangementList.end(),
                            currentPlayer->playerType);
        if (it != playerUIArrangementList.end())
            a = static_cast<int>(it - playerUIArrangementList.begin());
    }
    // Slots from the seat count upwards are left alone here; SetupGame has hidden both of their
    // images, and touching them would bring empty bars back.
    const int n = std::min(NumberOfPlayers.Get(), 4);
    for (int i = 0; i < n; ++i) {
        if (playerHighlightedUIIArray[i])
            playerHighlightedUIIArray[i]->gameObject().SetActive(i == a);
        if (playerUnhighlightedUIArray[i])
            playerUnhighlightedUIArray[i]->gameObject().SetActive(i != a);
    }
}

void GameManager::OnTokenReachedHome(Token&) {
    ShowReachedHomeCelebration();
}

// Shows a random sticker of the moving seat's party and starts the wait that closes the panel.
// Online every colour is celebrated with its own party index; offline the method returns early
// unless the token belongs to the local seat.
void GameManager::ShowReachedHomeCelebration() {
    static constexpr int POSITIONS[4] = {0, 3, 4, 5};
    // The random number selects an entry of POSITIONS, not a sticker directly: a draw of 1 means
    // sticker 3. Stickers 1 and 2 are therefore not used for this celebration.
    const int position = POSITIONS[device().cosmeticRandom.Range(0, 4)];
    int party = -1;
    if (gameMode.Get() == GameMode::online) {
        switch (currentPlayer ? currentPlayer->playerType : PlayerType::RED) {
            case PlayerType::RED:
                party = redPartyIndex.Get();
                break;
            case PlayerType::YELLOW:
                party = yellowPartyIndex.Get();
                break;
            case PlayerType::GREEN:
                party = greenPartyIndex.Get();
                break;
            case PlayerType::BLUE:
                party = bluePartyIndex.Get();
                break;
        }
    } else {
        if (!currentPlayer || currentPlayer->playerType != mePlayer) return;
        party = selectedPartyIndex.Get();
    }
    // With a party index or sticker position out of range the image keeps its previous sprite, and
    // the panel is still shown.
    if (party >= 0 && party < static_cast<int>(partyStickersList.size())) {
        const auto& stickers = partyStickersList[party].partyStickerArray;
        if (reachedHomeCelebrationImage && position < static_cast<int>(stickers.size())) {
            reachedHomeCelebrationImage->sprite = stickers[position];
        }
    }
    Show(reachedHomeCelebrationPanel, true);
    StartCoroutine(HideCelebrationLater());
}

// Runs as a coroutine, so the two seconds pass without holding up the turn engine.
platform::Routine GameManager::HideCelebrationLater() {
    co_await platform::WaitForSeconds{2};
    HideReachedHomeCelebration();
}

void GameManager::HideReachedHomeCelebration() {
    Show(reachedHomeCelebrationPanel, false);
}

void GameManager::HideYouWonUI() {
    Show(youWonPanel, false);
}

void GameManager::HideSomeoneElseWonUI() {
    Show(someoneElseWonPanel, false);
}

// Shows a sticker of the local party beside an end panel. Unlike ShowEmoji it schedules no hiding,
// so the sticker stays up. Too high a position is ignored, but a negative one is not tested, so
// callers must pass zero or more.
void GameManager::ShowEmojiOfLocalParty(int position) {
    const int party = selectedPartyIndex.Get();
    if (party < 0 || party >= static_cast<int>(partyStickersList.size())) return;
    const auto& stickers = partyStickersList[party].partyStickerArray;
    if (position >= static_cast<int>(stickers.size())) return;
    if (emojiDisplayImage) emojiDisplayImage->sprite = stickers[position];
    Show(emojiDisplay, true);
}

// Keeps the four end panels exclusive: the given one opens and the other three close. Passing null
// closes all four.
void GameManager::ShowEndPanel(platform::GameObject* panel) {
    for (platform::GameObject* p : {youWonPanel, someoneElseWonPanel, resultPanel, defeatPanel}) {
        Show(p, p == panel);
    }
}

// Reports one seat's finish with the panels that let the match go on, whereas EndGame shows the
// final ones. The local seat gets its own panel and sticker; any other seat is named in a text.
void GameManager::AnnounceFinish(PlayerType colour) {
    if (colour == mePlayer) {
        ShowEndPanel(youWonPanel);
        hasPlayerWon = true;
        ShowEmojiOfLocalParty(3);
        PlayCue(static_cast<int>(AudioName::Game_Cut_Another_Player_1));
        PlayCue(static_cast<int>(AudioName::Game_Win_GameEnd));
        return;
    }
    ShowEndPanel(someoneElseWonPanel);
    if (NumberOfPlayers.Get() == 4) {
        // playersLeftToWin starts at the seat count, so it must already have been lowered for this
        // finish. With 3 left of 4 the result is 1 and the text says "1st"; with 2 left it is 2,
        // "2nd".
        const int p = NumberOfPlayers.Get() - playersLeftToWin;
        SetText(someoneElseWonInfo1Text, PlayerName(colour) + " has won\r\nthe <b>" +
                                             std::to_string(p) + PlaceSuffix(p) + "</b> position.");
    } else {
        SetText(someoneElseWonInfo1Text,
                PlayerName(colour) + " has won\r\nthe " + ThemeWord() + ".");
    }
    // hasPlayerWon is set when the local seat finishes, so a player who is already done is asked
    // about watching and one who is still in the match about playing.
    SetText(someoneElseWonInfo2Text,
            hasPlayerWon ? "Do you wish to keep\r\nwatching?" : "Do you wish to keep\r\nplaying?");
    PlayCue(static_cast<int>(AudioName::Game_Win_GameEnd));
}

// Closes the match in a fixed order: stop play, write the record and the analytics report, then
// choose one end panel. Setting gameOver first makes Update return before it advances the match
// clocks again.
void GameManager::EndGame(MatchEndReason reason) {
    gameOver = true;
    EnterPhase(TurnPhase::Over);
    Debug::Log("GAME OVER!");

    // The record's order: the finishers, then the others in seat order.
    std::vector<PlayerType> order = winningTypeList;
    // With YELLOW as the only finisher of four seats, the order becomes YELLOW, RED, GREEN, BLUE.
    // The search keeps a finisher from being listed a second time.
    for (const auto& p : players) {
        if (std::find(order.begin(), order.end(), p->playerType) == order.end())
            order.push_back(p->playerType);
    }
    MatchRecord::End(order, reason);
    std::vector<std::string> finished;
    for (PlayerType t : winningTypeList) finished.push_back(ToString(t));
    Analytics::ReportMatchEnd(*this, ToString(gameMode.Get()), players.size(), finished);

    // Must be worked out before winningTypeList is replaced by the full order further down; after
    // that the local colour would be found whether it had finished or not.
    const bool localFinished = std::find(winningTypeList.begin(), winningTypeList.end(),
                                         mePlayer) != winningTypeList.end();
    const int seats = NumberOfPlayers.Get();
    const GameMode mode = gameMode.Get();
    // In a two-seat match the local finish decides everything, so the you-won panel replaces the
    // list of places in every mode.
    if (seats == 2 && localFinished) {
        ShowEndPanel(youWonPanel);
        ShowEmojiOfLocalParty(3);
        PlayCue(static_cast<int>(AudioName::Game_Cut_Another_Player_1));
        return;
    }
    if (mode == GameMode::online && localFinished) {
        // Online the first finisher ends the match: with three or four seats its own device
        // sees the you-won panel too, not a defeat panel that names its own colour.
        ShowEndPanel(youWonPanel);
        ShowEmojiOfLocalParty(3);
        PlayCue(static_cast<int>(AudioName::Game_Cut_Another_Player_1));
        PlayCue(static_cast<int>(AudioName::Game_Win_GameEnd));
        return;
    }
    // Offline matches list the places. From here on winningTypeList holds all seats rather than
    // the finishers alone, which is why the analytics report was built earlier.
    if (mode != GameMode::online) {
        winningTypeList = order;
        static const char* SUFFIX[4] = {"1st", "2nd", "3rd", "4th"};
        platform::Text* texts[4] = {firstPlaceText, secondPlaceText, thirdPlaceText,
                                    fourthPlaceText};
        // Bounded by the seat count and by the list, so a two-seat match writes just the first two
        // lines.
        for (int i = 0; i < seats && i < static_cast<int>(winningTypeList.size()); ++i) {
            SetText(texts[i],
                    std::string(ToString(winningTypeList[i])) + " - <b>" + SUFFIX[i] + "</b>");
            SetText(placeDetailTexts[static_cast<size_t>(i)], PlaceDetail(winningTypeList[i]));
        }
        SetText(resultReasonText,
                EndReasonLine(reason, VariantOf(IsFirstVariant.Get(), IsSecondVariant.Get())));
        ShowEndPanel(resultPanel);
    } else {
        const PlayerType winner = currentPlayer ? currentPlayer->playerType : mePlayer;
        SetText(youlostUIText,
                std::string(ToString(winner)) + "\r\nhas won the " + ThemeWord() + ".");
        ShowEndPanel(defeatPanel);
    }
    // Online finishers have returned above, so this is reached with localFinished true only
    // offline with more than two seats; the result panel is then open and just the sound is added.
    if (localFinished) {
        PlayCue(static_cast<int>(AudioName::Game_Win_GameEnd));
    } else {
        ShowEmojiOfLocalParty(2);
        PlayCue(static_cast<int>(AudioName::Game_Another_Player_Cut_Me));
    }
}

// Pairs with OnDisable. Both must cover the same buttons, because a listener left behind would
// make one click act twice after the object is enabled again.
void GameManager::OnEnable() {
    ListenToNetwork(true);
    for (platform::Button* b : exitButtonArray) {
        if (b) b->onClick.AddListener([this] { OnExitButton(); });
    }
    for (platform::Button* b : playAgainButtonArray) {
        if (b) b->onClick.AddListener([this] { OnPlayAgainButton(); });
    }
}

// Removes every listener on these buttons, including any added by other code, so anything else
// attached to them has to be added again after a disable.
void GameManager::OnDisable() {
    ListenToNetwork(false);
    for (platform::Button* b : exitButtonArray) {
        if (b) b->onClick.RemoveAllListeners();
    }
    for (platform::Button* b : playAgainButtonArray) {
        if (b) b->onClick.RemoveAllListeners();
    }
}

void GameManager::OnExitButton() {
    LeftRoom();
    PlayCue(static_cast<int>(AudioName::Menu_Back_Pause_Exit));
}

// Exactly one of the two start flags ends up true: the lobby after an online match, party
// selection after an offline one. They are written before LeftRoom so that they are in place when
// it runs.
void GameManager::OnPlayAgainButton() {
    const bool online = gameMode.Get() == GameMode::online;
    MatchSettings& settings = MatchSettings::Current();
    settings.startInLobby = online;
    settings.startInPartySelect = !online;
    LeftRoom();
    PlayCue(static_cast<int>(AudioName::Menu_Back_Pause_Exit));
}
