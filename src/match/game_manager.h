#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "match/match_types.h"
#include "match/party_stickers.h"
#include "match/player.h"
#include "platform/behaviour.h"
#include "platform/device_static.h"
#include "platform/net/network_client.h"
#include "platform/prefab.h"
#include "platform/ref.h"
#include "platform/render.h"
#include "platform/routine.h"

namespace platform {
namespace net {
class NetworkView;
}  // namespace net
class Button;
class Image;
class Text;
}  // namespace platform

class DiceCube;
class Ground;
class Node;
class PlayerUi;
class RollDiceButton;
class ScreenFader;

// One entry of an online match's seat list: which room member plays which colour.
struct PlayerIdPlayerType {
    PlayerType playerType = PlayerType::RED;
    platform::net::RoomMember playerId;
};

// The seat count of the coming match: always 2..4 (above 4 stores 4, below 3 stores 2).
class PlayerCountSetting : public platform::DeviceStatic<int> {
  public:
    PlayerCountSetting() : DeviceStatic<int>(4) {}
    PlayerCountSetting& operator=(int value) {
        Get() = value > 4 ? 4 : (value < 3 ? 2 : value);
        return *this;
    }
};

// The one controller of a match scene: set-up, turns, automatic play and the end of the match.
// Its behaviour is split by concern over game_manager_*.cpp: setup, turns, auto, results,
// online, stickers (and quick chat). Online it also hears the networking package's callbacks.
class GameManager : public platform::Behaviour, public platform::net::NetworkCallbacks {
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

    // ---- Set-up values of a new controller
    float timeLimit = 25;
    int turnsBeforeKicking = 3;
    float adTimerMax = 60;
    float firstVariantTimer = 300;
    int numberOfTurnsSecondVariant = 20;
    bool waitingForRoll = true;
    bool didVariantGameStart = true;
    bool doOnceForTutorial1 = true;
    bool doOnceForTutorial2 = true;

    // ---- Seats and turns
    // The seats in turn order; a seat removed from an online match stays alive in
    // retiredPlayers, because its tokens may still be referenced by squares and routines.
    std::vector<std::shared_ptr<Player>> players;
    std::vector<std::shared_ptr<Player>> retiredPlayers;
    std::shared_ptr<Player> currentPlayer;
    PlayerType mePlayer = PlayerType::RED;
    bool isStarted = false;
    int startIndex = 0;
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
    bool automaticallyRollAndPlay = false;
    bool gameOver = false;
    float adTimer = 0;
    bool watchingAdRightNow = false;
    bool moveInProgress = false;  // a move routine runs; a second one is refused

    // ---- Scene content: board, tokens, die
    DiceCube* dice = nullptr;
    std::array<RollDiceButton*, 4> Rolldice{};                             // by PlayerType
    std::array<platform::Prefab, 4> tokenTemplates;                        // by PlayerType
    std::array<std::vector<platform::GameObject*>, 4> spawnNodesByColour;  // by PlayerType
    std::array<platform::Prefab, 4> captureEffects;                        // by PlayerType
    std::array<platform::Prefab, 4> returnEffects;                         // by PlayerType
    std::vector<platform::SpritePtr> partySpriteList;
    std::vector<PartyStickers> partyStickersList;
    platform::SpritePtr mePlayerPartySprite;
    std::shared_ptr<platform::Material> BoardMterial;
    std::array<platform::TexturePtr, 3> boardTextures{};
    std::array<platform::GameObject*, 3> area{};
    std::array<platform::GameObject*, 3> boardModels{};
    platform::GameObject* chairTransform = nullptr;
    Ground* ground = nullptr;
    ScreenFader* fader = nullptr;

    // ---- Scene content: interface
    ::PlayerUi* playerimg = nullptr;
    std::array<platform::SpritePtr, 4> PlayerUi{};  // colour sprites by PlayerType
    platform::Text* variantTimerText = nullptr;
    platform::Text* variantInfoText = nullptr;
    platform::GameObject* variantIntroPanel = nullptr;
    platform::GameObject* turnClockPanel = nullptr;
    platform::Image* playerTime = nullptr;
    platform::GameObject* tutorialHint1 = nullptr;
    platform::GameObject* tutorialHint2 = nullptr;
    platform::GameObject* tutorialHint3 = nullptr;
    platform::GameObject* TaptoStart = nullptr;
    platform::GameObject* RollDice = nullptr;
    std::vector<platform::Image*> stickerMenuImages;
    // Seat bars (slot k) and the end panels.
    std::array<platform::Image*, 4> playerHighlightedUIIArray{};
    std::array<platform::Image*, 4> playerUnhighlightedUIArray{};
    std::array<platform::SpritePtr, 4> playerUISpriteArray{};  // RED, GREEN, YELLOW, BLUE
    platform::GameObject* reachedHomeCelebrationPanel = nullptr;
    platform::Image* reachedHomeCelebrationImage = nullptr;
    platform::GameObject* youWonPanel = nullptr;
    platform::GameObject* keepWatchingButton = nullptr;
    platform::GameObject* someoneElseWonPanel = nullptr;
    platform::Text* someoneElseWonInfo1Text = nullptr;
    platform::Text* someoneElseWonInfo2Text = nullptr;
    platform::GameObject* resultPanel = nullptr;
    platform::Text* firstPlaceText = nullptr;
    platform::Text* secondPlaceText = nullptr;
    platform::Text* thirdPlaceText = nullptr;
    platform::Text* fourthPlaceText = nullptr;
    platform::GameObject* defeatPanel = nullptr;
    platform::Text* youlostUIText = nullptr;
    std::vector<platform::Button*> exitButtonArray;
    std::vector<platform::Button*> playAgainButtonArray;
    platform::GameObject* emojiDisplay = nullptr;
    platform::Image* emojiDisplayImage = nullptr;
    // Covers the match during the room's advert break.
    platform::GameObject* adBreakPanel = nullptr;
    // The notice that a player has left.
    platform::GameObject* playerLeft = nullptr;

    // ---- Set-up (game_manager_setup.cpp)
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void StartGame();
    void SetupGame();
    void SetupGameVsAi();
    std::shared_ptr<Player> SetupPlayer(PlayerType colour, const platform::Prefab& tokenTemplate,
                                        const std::vector<platform::GameObject*>& spawnNodes);
    void SetPlayer(int id);
    void SetSelectedBoard(int x);
    void ChangeValues(int value);
    void StartVariantGame();
    void CheckForTutorial2();
    // The on-screen roll button: every roll control decides whether it may roll.
    void DiceRoll();

    int CurrentPlayerIndex() const { return currentPlayerIndex_; }
    // Stores 0 for any index not below NumberOfPlayers.
    void SetCurrentPlayerIndex(int value);
    // The first seat of that colour, or none.
    std::shared_ptr<Player> GetPlayerFromPlayerType(PlayerType t) const;

    // ---- Turns (game_manager_turns.cpp)
    // Evaluates the present roll for the current seat.
    void BeginTurn();
    // Starts the move routine for a chosen token of the current seat.
    void PlayWithChosenToken(Token* token);
    // Handlers of the token choices announced to the room: move the current seat's token id.
    void IsInteract(int id);
    void onTokenMove(int id);
    // As if the current seat's token id had been tapped.
    void onTokenSelect(int id);
    // Unmarks every token of the current seat that is not home.
    void ResetInteractables();
    // The seat that plays next, skipping finished seats.
    std::shared_ptr<Player> GetNextPlayer();
    // True when all seats but one have won.
    bool GameIsOver() const;
    // The capture of one token: effect, back to its yard, effect again a second later.
    platform::Routine KillOpponent(Token* victim);

    // ---- Automatic play (game_manager_auto.cpp)
    // Picks the token to move by score and moves it.
    void PlayAutomatically();
    // True when the current seat's choice is made by the automatic play.
    bool CurrentSeatPlaysAutomatically() const;

    // ---- Results (game_manager_results.cpp)
    void EndGame();
    void HighlightCurrentSeat();
    void ArrangeSeatBars();
    void ShowReachedHomeCelebration();
    void HideReachedHomeCelebration();
    void HideYouWonUI();
    void HideSomeoneElseWonUI();
    void OnExitButton();
    void OnPlayAgainButton();

    // ---- Adverts (game_manager_online.cpp; the offline timer is in Update)
    // The advertising layer's report that this player may go on after an interstitial (it closed
    // or could not be shown): offline it ends the advert pause; online it reports this member
    // back to the host ("SetEveryoneToContinue").
    void PlayerReadyAfterAd();

    // ---- Online (game_manager_online.cpp)
    // Announce the roll to the room (the device that rolled).
    void SetMove();
    void SetMoveAutomatically();
    void SetDiceValue(int value);
    void SetDiceValueAutomaticallyRPC(int value);
    void BeginTurnToPlayAutomaticallyRPC();
    // Sends a token choice to every member of the room (this device included).
    void AnnounceTokenChoice(const std::string& call, int id);
    // Leaves the match for the menu.
    void LeftRoom();

    // The match's door to the room (set by the scene); calls go through it while in a room.
    platform::net::NetworkView* networkView = nullptr;
    // The seat list (which member plays which colour) and each member's time-outs by actor.
    std::vector<PlayerIdPlayerType> playerIdPlayerTypeList;
    std::map<int, int> playerIdAFKCountDict;
    // True while this online match has a room to talk to.
    bool InOnlineRoom() const;
    // The host's set-up of the room's match: board, seats, first seat, then SetupGame.
    void StartGameOnline();
    // Adds the seat of the member with that 1-based member number to the seat list.
    void AddToPlayerIdPlayerTypeListRPC(const platform::net::RoomMember& member, int number);
    // The member of the first seat of that colour, or none.
    std::optional<platform::net::RoomMember> GetPlayerIdFromPlayerType(PlayerType t) const;
    // True when the call came from the member of the current seat; otherwise logs and refuses.
    // lateFromASeat: the die's tumble of the seat that has just rolled may still be arriving
    // once the turn has moved on here; from a seated member that is only noted, not warned of.
    bool SentByCurrentSeat(const platform::net::CallInfo& info, const std::string& call,
                           bool lateFromASeat = false) const;
    // True when the call came from the host; otherwise logs and refuses.
    static bool SentByHost(const platform::net::CallInfo& info, const std::string& call);

    bool kickedPlayer = false;         // a removal was made and no turn has passed since
    bool hasTriedLeavingRoom = false;  // this device has started to leave the match
    // The host's work of a frame: the roll and choice clocks, time-outs, automatic play.
    void UpdateOnline(float dt);
    // The turn clock display as the host's clock stands.
    void UpdateTimerRPC(float fill);
    // One more time-out for that member.
    void UpdatePlayerIdAFKCountDictRPC(const platform::net::RoomMember& member);
    // The host removes an idle member (the current seat's) from the match.
    void KickPlayer(const platform::net::RoomMember& member);
    // The host sent this device back to the menu.
    void GotoMenuRPC();
    // The seat of that colour has left the match.
    void OnManLeft(PlayerType colour);
    // Back to the menu at once, without a fade.
    void OnlyOneManLeft();
    // Hides the notice that a player has left.
    void PlyerLeftOff();
    // Seconds the notice that a player has left stays up.
    static constexpr float PLAYER_LEFT_SECONDS = 5;
    // A member has left the room: writes that to the log (with this device's own colour).
    void RelayInfo();
    // The networking package's report that this device has left the room.
    void OnLeftRoom() override;
    // A new host takes over an advert break that is under way.
    void OnMasterSwitched(const platform::net::RoomMember& newMaster) override;
    // A member that leaves during an advert break is no longer waited for.
    void OnMemberLeft(const platform::net::RoomMember& member) override;
    // The application is closing: online, this device leaves the match.
    void OnApplicationQuit() override;

    // ---- The room's advert break (game_manager_online.cpp)
    // Members that have reported back from the present advert break (counted by the host).
    int everyoneIsReadyToContinue = 0;
    // The host's advert break has begun: cover the match and show an advert, or report back at
    // once when there is no advertising service.
    void ShowAdForEveryoneInRoom();
    // The host counts a member that has reported back (each member once per break) and ends
    // the break when every member of the room has.
    void SetEveryoneToContinue(const platform::net::RoomMember& sender);
    // The host has ended the advert break: uncover the match.
    void EveryIsReady();

  private:
    platform::Routine MoveRoutine(Token* token);
    void PlayStepSound();
    void PlayCue(int cue);
    void OnTurnPassed();
    void ShowTutorial1IfFirstTurn();
    void OnTokenReachedHome(Token& token);
    void AnnounceFinish(PlayerType colour);
    void ShowEmojiOfLocalParty(int position);
    // Counts a turn of the local seat down in the turn-limited variant.
    void CountDownVariantTurn();
    void ShowVariantCounter();
    void ApplySeatTable(int index);
    std::vector<PlayerType> SeatsInPlay() const;
    platform::Routine HideCelebrationLater();

    int currentPlayerIndex_ = 0;
    float clockFill_ = 1;  // the host's clock when the scene has no display for it
    float sentFill_ = 2;   // the clock value last sent to the others
    platform::Routine OnlyOneManLeftLater();
    // Tells the room this device is leaving ("RelayInfo") and leaves it, if still in it.
    void LeaveMatchRoom();
    // The host: starts an advert break for the whole room.
    void StartAdBreak();
    // The host: ends the advert break once every member still in the room has reported.
    void EndAdBreakIfEveryoneIsReady();

    // Registers this controller for the networking package's callbacks (online), or undoes it.
    void ListenToNetwork(bool listen);

    bool callbacksRegistered_ = false;  // registered with the networking package
    bool relaySent_ = false;            // "RelayInfo" went out before this device left
    bool adBreakShown_ = false;         // this member's advert-break panel is up
    bool adReported_ = false;           // this member has reported back from the break
    std::set<int> adBreakReported_;     // the host: actors that have reported back

    // ==== Stickers and quick chat (game_manager_stickers.cpp) ====================================
    // The sticker display is emojiDisplay with its image emojiDisplayImage (the end of a match
    // shows its stickers there too); the sticker menu's buttons are the stickerMenuImages.
  public:
    // The shared cool-down of stickers and phrases, and how long a display stays up (seconds).
    static constexpr float CHAT_STICKER_COOLDOWN = 5;
    static constexpr float CHAT_STICKER_DISPLAY_SECONDS = 3;

    platform::GameObject* stickerMenu = nullptr;
    platform::Button* stickerButton = nullptr;
    platform::Image* stickerCDImage = nullptr;  // the sticker button's cool-down overlay
    platform::GameObject* chatDisplay = nullptr;
    platform::Text* chatDisplayText = nullptr;
    platform::GameObject* chatMenu = nullptr;  // each phrase is a button labelled with it
    platform::Button* chatButton = nullptr;
    platform::Image* chatCDImage = nullptr;  // the chat button's cool-down overlay
    bool chatStickerCooldown = false;
    float chatStickerCurrentCD = 0;

    // Opens the sticker menu (closing the chat menu), or closes it.
    void ToggleEmojiMenu();
    // Opens the chat menu (closing the sticker menu), or closes it.
    void ToggleChatMenu();
    // A sticker button was pressed: sends its sticker unless the cool-down runs.
    void ShowEmoji(platform::Image* image);
    // A phrase button was pressed: sends its label unless the cool-down runs.
    void ShowChat(platform::Text* label);
    // Shows a sticker on this device for a while.
    void ShowEmoji(platform::SpritePtr sprite);
    // A sticker arrived from the room: sticker j of party i (a pair naming none is dropped).
    void ShowEmojiRPC(int i, int j);
    // Shows a phrase on this device for a while (also how a phrase arrives from the room).
    void ShowChat(const std::string& phrase);
    // Hide the sticker display, the chat display.
    void HideEmoji();
    void HideChat();
    // The (party, position) of the first sticker of the party tables that is this sprite, by
    // party and then position; (-1, -1) when there is none.
    std::pair<int, int> GetIndexesFromPartySticker(const platform::SpritePtr& sprite) const;
    // Sticker j of party i, or none.
    platform::SpritePtr GetPartyStickerFromIndexes(int i, int j) const;
    // Ends the cool-down: both buttons usable again.
    void TurnOffChatStickerCooldown();
    // Runs the cool-down on by one frame of dt seconds; it stands still while the per-frame work
    // of the match does (an advert on screen, a variant's intro up, the match over).
    void UpdateChatStickerCooldown(float dt);
    // Send a sticker (by its pair) or a phrase to every member of the room, this device
    // included. Until the match plays in a room, this device is the whole room.
    void SendEmojiToRoom(int party, int position);
    void SendChatToRoom(const std::string& phrase);
    // The longest phrase a member accepts from the room, in characters.
    static constexpr int MAX_CHAT_PHRASE_CHARACTERS = 200;

  private:
    void StartChatStickerCooldown();
    void ShowChatStickerCooldown(float fill);
    platform::Routine ChatStickerClock();
    bool chatStickerClockRunning_ = false;
};
