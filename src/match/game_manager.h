#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "match/match_types.h"
#include "match/party_stickers.h"
#include "match/player.h"
#include "platform/behaviour.h"
#include "platform/device_static.h"
#include "platform/prefab.h"
#include "platform/ref.h"
#include "platform/render.h"
#include "platform/routine.h"

class DiceCube;
class Node;

// The seat count of the coming match: always 2..4 (above 4 stores 4, below 3 stores 2).
class PlayerCountSetting : public platform::DeviceStatic<int> {
public:
    PlayerCountSetting() : DeviceStatic<int>(4) {}
    PlayerCountSetting& operator=(int value) {
        Get() = value > 4 ? 4 : (value < 3 ? 2 : value);
        return *this;
    }
};

// The one controller of a match scene: seats, turns, moves and the end of the match. Its
// behaviour is split by concern over game_manager_*.cpp.
class GameManager : public platform::Behaviour {
public:
    // The controller of the current match scene.
    static inline platform::DeviceStatic<platform::Ref<GameManager>> instance;

    // The match settings written by the menu and the lobby before a match scene loads.
    static inline PlayerCountSetting NumberOfPlayers;
    static inline platform::DeviceStatic<int> selectedBoard{2};
    static inline platform::DeviceStatic<int> selectedPartyIndex{-1};
    static inline platform::DeviceStatic<int> redPartyIndex{-1};
    static inline platform::DeviceStatic<int> yellowPartyIndex{-1};
    static inline platform::DeviceStatic<int> greenPartyIndex{-1};
    static inline platform::DeviceStatic<int> bluePartyIndex{-1};
    static inline platform::DeviceStatic<GameMode> gameMode{GameMode::online};
    static inline platform::DeviceStatic<bool> IsFirstVariant{false};
    static inline platform::DeviceStatic<bool> IsSecondVariant{false};

    GameManager();

    // Set-up values of a new controller.
    float timeLimit = 25;
    int turnsBeforeKicking = 3;
    float adTimerMax = 60;
    float firstVariantTimer = 300;
    int numberOfTurnsSecondVariant = 20;
    bool waitingForRoll = true;
    bool didVariantGameStart = true;
    bool doOnceForTutorial1 = true;
    bool doOnceForTutorial2 = true;

    // The seats in turn order; a seat removed from an online match stays alive in
    // retiredPlayers, because its tokens may still be referenced by squares and routines.
    std::vector<std::shared_ptr<Player>> players;
    std::vector<std::shared_ptr<Player>> retiredPlayers;
    std::shared_ptr<Player> currentPlayer;
    PlayerType mePlayer = PlayerType::RED;
    bool isStarted = false;
    DiceCube* dice = nullptr;

    // The turn engine's state.
    bool hasKilled = false;
    float minRangeError = 0.05f;
    float smoothness = 12;
    int playersLeftToWin = 4;
    std::vector<PlayerType> winningTypeList;
    std::vector<PlayerType> playerUIArrangementList;
    bool hasPlayerWon = false;
    bool canPlayToken = false;
    bool actionTaken = false;
    bool playTurnAutomatically = false;
    bool gameOver = false;
    float adTimer = 0;
    bool watchingAdRightNow = false;

    // Scene content.
    std::array<std::vector<platform::GameObject*>, 4> spawnNodesByColour;  // by PlayerType
    std::vector<platform::SpritePtr> partySpriteList;
    std::vector<PartyStickers> partyStickersList;
    std::array<platform::Prefab, 4> captureEffects;  // by PlayerType
    std::array<platform::Prefab, 4> returnEffects;   // by PlayerType
    platform::GameObject* tutorialHint1 = nullptr;
    platform::GameObject* tutorialHint2 = nullptr;
    platform::GameObject* tutorialHint3 = nullptr;

    int CurrentPlayerIndex() const { return currentPlayerIndex_; }
    // Stores 0 for any index not below NumberOfPlayers.
    void SetCurrentPlayerIndex(int value);
    // The first seat of that colour, or none.
    std::shared_ptr<Player> GetPlayerFromPlayerType(PlayerType t) const;
    // Starts the move routine for a chosen token of the current seat.
    void PlayWithChosenToken(Token* token);
    // Handlers of the token choices announced to the room: move the current seat's token id.
    void IsInteract(int id);
    void onTokenMove(int id);
    // As if the current seat's token id had been tapped.
    void onTokenSelect(int id);
    // Sends a token choice to every member of the room (this device included).
    void AnnounceTokenChoice(const std::string& call, int id);
    // Unmarks every token of the current seat that is not home.
    void ResetInteractables();
    // The seat that plays next, skipping finished seats.
    std::shared_ptr<Player> GetNextPlayer();
    // True when all seats but one have won.
    bool GameIsOver() const;
    // Ends the match.
    void EndGame();
    // The capture of one token: effect, back to its yard, effect again a second later.
    platform::Routine KillOpponent(Token* victim);

    void Awake() override;
    void OnDestroy() override;

private:
    platform::Routine MoveRoutine(Token* token);
    void PlayStepSound();
    void PlayCue(int cue);
    // Presentation around the turn engine.
    void OnTurnPassed();
    void OnTokenReachedHome(Token& token);
    void AnnounceFinish(PlayerType colour);
    void LeftRoom();
    // Counts a turn of the local seat down in the turn-limited variant.
    void CountDownVariantTurn();

    int currentPlayerIndex_ = 0;
};
