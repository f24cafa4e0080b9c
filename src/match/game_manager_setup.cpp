// The match set-up: scene start, seats and colours, board look and turn, tokens and stickers,
// the variants and the per-frame work of the controller.
#include <cstdio>

#include "core/ground.h"
#include "match/dice_cube.h"
#include "match/game_manager.h"
#include "match/match_record.h"
#include "match/player_ui.h"
#include "match/roll_dice_button.h"
#include "match/token_component.h"
#include "platform/device.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/ads_manager.h"

namespace {

// Ties a local colour to the turn of the board and of the chair, so that the three always change
// together. From row to row the board turns by -90 degrees and the chair by +90, counted modulo
// 360: -190 to 80 is +270, the same as -90.
struct SeatRow {
    PlayerType localSeat;
    float boardTurn;  // degrees about the vertical
    // Also degrees about the vertical, but applied to the chair's local rotation, while boardTurn
    // sets the rotation of the ground itself.
    float chairTurn;
};

// By start index (offline) or by member number - 1 in the order 1, 3, 2, 4 (online).
constexpr SeatRow SEAT_TABLE[4] = {{PlayerType::RED, -190, 135},
                                   {PlayerType::GREEN, 80, -135},
                                   {PlayerType::YELLOW, -10, -45},
                                   {PlayerType::BLUE, -100, 45}};

void Show(platform::GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

}  // namespace

GameManager::GameManager() = default;

// The first controller to wake keeps the shared reference; a second one logs an error and leaves
// it untouched.
void GameManager::Awake() {
    if (instance.Get()) {
        Debug::LogError("More than one GameManager in the scene");
        return;
    }
    instance = platform::Ref<GameManager>(this);
}

// Clears the reference only if it points to this object, so destroying a surplus controller does
// not cut off the one in use.
void GameManager::OnDestroy() {
    if (instance.Get() == this) instance = platform::Ref<GameManager>();
}

// An index outside the seats becomes 0, so a caller can pass the current index plus one: with
// three seats, 3 turns into 0 and the first seat follows the last.
void GameManager::SetCurrentPlayerIndex(int value) {
    currentPlayerIndex_ = (value < 0 || value >= NumberOfPlayers.Get()) ? 0 : value;
}

void GameManager::ChangeValues(int value) {
    SetCurrentPlayerIndex(value);
}

// Returns null for a colour that is not seated, so callers have to test the result, as PlaceDetail
// does.
std::shared_ptr<Player> GameManager::GetPlayerFromPlayerType(PlayerType t) const {
    for (const auto& p : players) {
        if (p->playerType == t) return p;
    }
    return nullptr;
}

// Writes the time left under the first variant and the turns left under the second. If both flags
// are set the first one wins; with neither the text is left as it is.
void GameManager::ShowVariantCounter() {
    if (!variantTimerText) return;
    if (IsFirstVariant.Get()) {
        // Fractions are cut off and negative time shows as zero: 125.7 seconds becomes 125 and
        // reads 02:05. The clamp matters because Update writes the counter once more after the
        // timer has dropped below zero.
        const int left = firstVariantTimer > 0 ? static_cast<int>(firstVariantTimer) : 0;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02d:%02d", left / 60, left % 60);
        variantTimerText->text = buf;
    } else if (IsSecondVariant.Get()) {
        variantTimerText->text = std::to_string(numberOfTurnsSecondVariant);
    }
}

void GameManager::Start() {
    // 1. The variants.
    const bool variant = IsFirstVariant.Get() || IsSecondVariant.Get();
    // A variant match waits behind its intro panel: while didVariantGameStart is false, Update
    // returns before its clocks, and StartVariantGame releases it. The other branch does not touch
    // the flag.
    if (variant) {
        didVariantGameStart = false;
        if (variantTimerText) variantTimerText->gameObject().SetActive(true);
        if (variantInfoText) {
            variantInfoText->gameObject().SetActive(true);
            variantInfoText->text = IsFirstVariant.Get() ? "TIME LEFT" : "TURNS LEFT";
        }
        Show(variantIntroPanel, true);
        ShowVariantCounter();
    } else {
        if (variantTimerText) variantTimerText->gameObject().SetActive(false);
        if (variantInfoText) variantInfoText->gameObject().SetActive(false);
        Show(variantIntroPanel, false);
    }
    // 4. The banner shows during the match.
    if (AdsManager* ads = AdsManager::instance.Get().Get()) ads->ShowBannerAd();
    // 5. The turn clock belongs to online play.
    Show(turnClockPanel, gameMode.Get() == GameMode::online);
    // 6.
    playersLeftToWin = NumberOfPlayers.Get();
    // 7. The sticker menu shows the local party's stickers.
    const int party = selectedPartyIndex.Get();
    if (party >= 0 && party < static_cast<int>(partyStickersList.size())) {
        const auto& stickers = partyStickersList[party].partyStickerArray;
        // Stops at the shorter of the two lists, so menu images without a matching sticker keep
        // the sprite they already have.
        for (size_t i = 0; i < stickerMenuImages.size() && i < stickers.size(); ++i) {
            if (stickerMenuImages[i]) stickerMenuImages[i]->sprite = stickers[i];
        }
    }
    // 8.
    playerUIArrangementList.clear();
    // Both lists are emptied before StartGame because it fills the bars again, and leftover
    // finishers would upset the order that EndGame builds.
    winningTypeList.clear();
    // 9. The result panel lists only the places there are.
    const int seats = NumberOfPlayers.Get();
    const bool online = gameMode.Get() == GameMode::online;
    // Online the first finisher ends the match and with two seats one finish decides it, so the
    // lower places and the button for watching on have no use.
    if (seats == 2 || online) {
        if (thirdPlaceText) thirdPlaceText->gameObject().SetActive(false);
        if (fourthPlaceText) fourthPlaceText->gameObject().SetActive(false);
        Show(keepWatchingButton, false);
    } else if (seats == 3 && fourthPlaceText) {
        fourthPlaceText->gameObject().SetActive(false);
    }
    // 10.
    StartGame();
}

// Sets the local colour and turns the board towards it. Call it before ArrangeSeatBars,
// SeatsInPlay or SetupPlayer, since all three read mePlayer. An index outside 0 to 3 falls back to
// the RED row.
void GameManager::ApplySeatTable(int index) {
    const SeatRow& row = SEAT_TABLE[index < 0 || index > 3 ? 0 : index];
    mePlayer = row.localSeat;
    if (ground) ground->rotation = platform::Quaternion::Euler(0, row.boardTurn, 0);
}

// Prepares the match by mode. The two offline modes choose the starting seat and the board here
// and then build the seats through SetupGame; online nothing is seated at this point.
void GameManager::StartGame() {
    const GameMode mode = gameMode.Get();
    if (mode == GameMode::vsai) {
        // The number is drawn even when a replay index replaces it on the next line, so the
        // generator advances by one draw in both cases. The result serves twice: as the index of
        // the first turn and as the row of the local colour.
        startIndex = device().random.Range(0, NumberOfPlayers.Get());
        if (replayStartIndex.Get() >= 0) startIndex = replayStartIndex.Get();
        SetCurrentPlayerIndex(startIndex);
        SetSelectedBoard(selectedBoard.Get());
        if (playerimg) {
            // Starts at 1 because image 0 stays visible and receives the local colour below;
            // pass-and-play hides all of them instead.
            for (size_t i = 1; i < playerimg->palyerUiColor.size(); ++i) {
                if (playerimg->palyerUiColor[i])
                    playerimg->palyerUiColor[i]->gameObject().SetActive(false);
            }
        }
        // Has to come before the bars, the colour image and the seats, which all depend on the
        // mePlayer it sets.
        ApplySeatTable(startIndex);
        ArrangeSeatBars();
        if (playerimg && !playerimg->palyerUiColor.empty() && playerimg->palyerUiColor[0]) {
            playerimg->palyerUiColor[0]->sprite = PlayerUi[static_cast<int>(mePlayer)];
        }
        const int party = selectedPartyIndex.Get();
        // The chosen sprite is taken out of the list before the seats are built, so the computer
        // seats, which draw from the rest, cannot receive the local player's entry.
        if (party >= 0 && party < static_cast<int>(partySpriteList.size())) {
            mePlayerPartySprite = partySpriteList[party];
            partySpriteList.erase(partySpriteList.begin() + party);
        } else {
            Debug::LogWarning("No party chosen for the local seat (" + std::to_string(party) + ")");
        }
        if (chairTransform) {
            chairTransform->transform.localRotation =
                platform::Quaternion::Euler(0, SEAT_TABLE[startIndex].chairTurn, 0);
        }
        SetupGameVsAi();
    } else if (mode == GameMode::local) {
        // No bars are arranged in this mode; the list stays empty until HighlightCurrentSeat fills
        // it from the players that SetupGame has created.
        SetSelectedBoard(selectedBoard.Get());
        startIndex = device().random.Range(0, NumberOfPlayers.Get());
        if (replayStartIndex.Get() >= 0) startIndex = replayStartIndex.Get();
        SetCurrentPlayerIndex(startIndex);
        if (playerimg) {
            for (platform::Image* img : playerimg->palyerUiColor) {
                if (img) img->gameObject().SetActive(false);
            }
        }
        ApplySeatTable(startIndex);
        SetupGame();
    }
    // Online the host sets the room up through its remote calls.
    if (mode == GameMode::online) StartGameOnline();
}

// Gives this device its seat online: local colour and board first, then the bars, then the chair.
// A member number outside 1 to 4 changes nothing. Member 3, for example, uses row 1 and plays
// GREEN.
void GameManager::SetPlayer(int id) {
    // Member numbers 1, 2, 3, 4 play RED, YELLOW, GREEN, BLUE: rows 0, 2, 1, 3 of the table.
    static constexpr int ROW_OF_MEMBER[4] = {0, 2, 1, 3};
    if (id < 1 || id > 4) {
        Debug::LogWarning("SetPlayer: no seat for member " + std::to_string(id));
        return;
    }
    const int row = ROW_OF_MEMBER[id - 1];
    ApplySeatTable(row);
    ArrangeSeatBars();
    if (chairTransform) {
        chairTransform->transform.localRotation =
            platform::Quaternion::Euler(0, SEAT_TABLE[row].chairTurn, 0);
    }
}

// Decides which colours play and in what order. SetupGame creates the players in this order and
// the current player index counts along it, while ArrangeSeatBars uses it just to test whether a
// colour is present.
std::vector<PlayerType> GameManager::SeatsInPlay() const {
    using enum PlayerType;
    const int n = NumberOfPlayers.Get();
    // The fixed order applies outside computer matches, with four seats, and with RED local. In a
    // four-seat computer match the start index therefore points at the local colour itself: index
    // 2 is YELLOW in both tables.
    if (gameMode.Get() != GameMode::vsai || n == 4 || mePlayer == RED) {
        if (n == 2) return {RED, YELLOW};
        if (n == 3) return {RED, GREEN, YELLOW};
        return {RED, GREEN, YELLOW, BLUE};
    }
    if (mePlayer == GREEN) {
        // Two seats always sit opposite each other, two steps apart in the colour cycle: RED with
        // YELLOW, or GREEN with BLUE.
        if (n == 2) return {GREEN, BLUE};
        return {GREEN, YELLOW, BLUE};
    }
    // In a computer match the local colour comes from a start index below the seat count, so
    // YELLOW, row 2, needs at least three seats, and four were handled above. Start index 2 then
    // gives the first turn to RED, the third entry.
    return {YELLOW, BLUE, RED};  // local YELLOW, three seats
}

// Builds the seats and opens the match. The order matters: players first, then the current player,
// then the record, the bars and the tutorial hint, which all read the current player.
void GameManager::SetupGame() {
    Debug::Log("Server init");
    for (PlayerType colour : SeatsInPlay()) {
        const int c = static_cast<int>(colour);
        players.push_back(SetupPlayer(colour, tokenTemplates[c], spawnNodesByColour[c]));
    }
    const int n = NumberOfPlayers.Get();
    // Hides both images of each unused slot once; HighlightCurrentSeat works on the slots below
    // the seat count and does not show these again.
    for (int slot = n; slot < 4; ++slot) {
        if (playerHighlightedUIIArray[slot])
            playerHighlightedUIIArray[slot]->gameObject().SetActive(false);
        if (playerUnhighlightedUIArray[slot])
            playerUnhighlightedUIArray[slot]->gameObject().SetActive(false);
    }
    if (players.empty()) return;
    isStarted = true;
    // The index is held to the last player, so it cannot run past the list even if fewer seats
    // exist than it was chosen for.
    currentPlayer = players[std::min<size_t>(CurrentPlayerIndex(), players.size() - 1)];
    std::vector<PlayerType> seatColours;
    for (const auto& p : players) seatColours.push_back(p->playerType);
    MatchRecord::Setup(gameMode.Get(), VariantOf(IsFirstVariant.Get(), IsSecondVariant.Get()),
                       seatColours, mePlayer, currentPlayer->playerType, selectedBoard.Get(),
                       SeatPlayers());
    HighlightCurrentSeat();
    ShowTutorial1IfFirstTurn();
}

// Needs no steps of its own because SeatsInPlay and SetupPlayer read the mode and handle computer
// matches themselves.
void GameManager::SetupGameVsAi() {
    SetupGame();
}

// Creates the four tokens of one seat, chooses the seat's sticker by mode and puts it on every
// token. It uses up entries of partySpriteList in offline modes, so the order in which seats are
// set up affects which stickers are left.
std::shared_ptr<Player> GameManager::SetupPlayer(
    PlayerType colour, const platform::Prefab& tokenTemplate,
    const std::vector<platform::GameObject*>& spawnNodes) {
    std::array<platform::GameObject*, 4> slots{}, objects{};
    for (int k = 0; k < 4; ++k) {
        slots[k] = k < static_cast<int>(spawnNodes.size()) ? spawnNodes[k] : nullptr;
        objects[k] = device().Instantiate(tokenTemplate);
        objects[k]->name = tokenTemplate.name + "-" + std::to_string(k + 1);
    }
    if (std::find(slots.begin(), slots.end(), nullptr) != slots.end()) {
        Debug::LogError(std::string("No yard slots for ") + ToString(colour));
        return nullptr;
    }
    auto seat = std::make_shared<Player>(colour, slots, objects);

    platform::SpritePtr sticker;
    const GameMode mode = gameMode.Get();
    if (mode == GameMode::online) {
        const int party = colour == PlayerType::RED      ? redPartyIndex.Get()
                          : colour == PlayerType::YELLOW ? yellowPartyIndex.Get()
                          : colour == PlayerType::GREEN  ? greenPartyIndex.Get()
                                                         : bluePartyIndex.Get();
        // Online the sprite is looked up but not removed: the party indexes of the other seats
        // refer to the same list and would shift if an entry were erased. An index out of range
        // leaves the seat without a sticker.
        if (party >= 0 && party < static_cast<int>(partySpriteList.size()))
            sticker = partySpriteList[party];
    } else if (mode == GameMode::vsai && colour == mePlayer) {
        sticker = mePlayerPartySprite;
    } else if (!partySpriteList.empty()) {
        // Computer seats, and every seat of pass-and-play, draw from what is left.
        const int pick = device().cosmeticRandom.Range(0, static_cast<int>(partySpriteList.size()));
        // Drawing and erasing together keep two seats from getting the same entry. Once the list
        // is empty, the remaining seats get a null sprite.
        sticker = partySpriteList[pick];
        partySpriteList.erase(partySpriteList.begin() + pick);
    }
    for (int k = 0; k < 4; ++k) {
        // Tokens are numbered from 1 to 4, matching the suffix of their object names, while the
        // array counts from 0.
        seat->tokens[k].TokenID = k + 1;
        if (seat->tokens[k].tokenComponent) seat->tokens[k].tokenComponent->SetPartySprite(sticker);
    }
    return seat;
}

// Stores the look after correcting it, so the match record, which reads selectedBoard later,
// receives the look that is really shown. One area and one model stay visible out of three.
void GameManager::SetSelectedBoard(int x) {
    if (x < 0 || x > 2) {
        Debug::LogWarning("Board look " + std::to_string(x) + " does not exist; using look 0");
        x = 0;
    }
    selectedBoard = x;
    if (BoardMterial) BoardMterial->texture = boardTextures[x];
    for (int i = 0; i < 3; ++i) {
        Show(area[i], i == x);
        Show(boardModels[i], i == x);
    }
}

// Ends the wait set up in Start: from the next Update on, the variant's clock and the advert timer
// run.
void GameManager::StartVariantGame() {
    didVariantGameStart = true;
    Show(variantIntroPanel, false);
}

// The flag is cleared only when the hint is really shown, so the method can be called on every
// turn: turns of other seats pass without using it up, and the first local one does.
void GameManager::ShowTutorial1IfFirstTurn() {
    if (doOnceForTutorial1 && currentPlayer && currentPlayer->playerType == mePlayer) {
        Show(tutorialHint1, true);
        doOnceForTutorial1 = false;
    }
}

// Works like the first hint but with its own flag, so the two hints are shown once each,
// independently.
void GameManager::CheckForTutorial2() {
    if (doOnceForTutorial2 && currentPlayer && currentPlayer->playerType == mePlayer) {
        Show(tutorialHint2, true);
        doOnceForTutorial2 = false;
    }
}

void GameManager::DiceRoll() {
    for (RollDiceButton* b : Rolldice) {
        if (b) b->DiceRollBtn();
    }
}

// Counts one turn of the second variant. The counter is refreshed before the test, so the last
// turn shows 0 and then ends the match: 1 becomes 0 and EndGame runs.
void GameManager::CountDownVariantTurn() {
    if (!IsSecondVariant.Get()) return;
    --numberOfTurnsSecondVariant;
    ShowVariantCounter();
    if (numberOfTurnsSecondVariant <= 0) EndGame(MatchEndReason::turns);
}

// Per-frame work in two parts: the room traffic, which runs on every frame online, and the match
// clocks, which stop when the match is over, during an advert and before a variant has begun.
void GameManager::Update() {
    if (gameMode.Get() == GameMode::online) {
        TakeWaitingBoard();
        PlayRoomInputs();
        AnswerBoardAsks();
    }
    // Placed after the room calls on purpose: a device whose own match has ended or is paused
    // still takes in boards and inputs and answers the others.
    if (gameOver || watchingAdRightNow || !didVariantGameStart) return;
    const float dt = device().time.deltaTime;
    if (gameMode.Get() != GameMode::online) {
        // An interstitial every adTimerMax seconds of match time; the pause ends when the
        // advertising layer reports back (PlayerReadyAfterAd), possibly within this call.
        // While an end panel (or the pause panel) is up the advert stays due and opens the
        // moment it closes; the match clocks go on meanwhile.
        adTimer += dt;
        // This match's own end panels are asked first: the search of the scene for every other
        // gate is needed only when they do not hold the advert back already.
        if (adTimer > adTimerMax && !HoldsAdvertsBack() &&
            !AdsManager::SomethingHoldsAdvertsBack(device())) {
            // Reset even when there is no advertising service, so the next attempt waits a full
            // interval instead of being repeated on every frame.
            adTimer = 0;
            if (AdsManager* ads = AdsManager::instance.Get().Get()) {
                // Set before the call because the report that the advert is over may arrive inside
                // it; set afterwards, the flag would stay true and the match would remain paused.
                watchingAdRightNow = true;
                ads->ShowInterstitialAd();
                // If the advert has already reported back, the flag is false again and this frame
                // still counts towards the variant's clock.
                if (watchingAdRightNow) return;
            }
        }
        if (IsFirstVariant.Get()) {
            // The counter is written before the test, so it reads 00:00 when the match ends.
            // EndGame sets gameOver, and the check near the top of Update keeps it from being
            // called again by this clock.
            firstVariantTimer -= dt;
            ShowVariantCounter();
            if (firstVariantTimer < 0) EndGame(MatchEndReason::time);
        }
    } else {
        UpdateOnline(dt);
    }
}
