#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "match/match_events.h"  // Required for: MatchEndReason [EndGame]
#include "match/match_record.h"
#include "match/match_settings.h"
#include "match/party_stickers.h"
#include "match/player.h"
#include "platform/behaviour.h"
#include "platform/device_static.h"
#include "platform/net/network_client.h"
#include "platform/prefab.h"
#include "platform/ref.h"
#include "platform/render.h"
#include "platform/routine.h"
#include "rules/board_digest.h"
#include "rules/match_types.h"
#include "services/advert_gate.h"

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

// Where the turn stands on one device.
enum class TurnPhase {
    WaitingForRoll,  // the current seat may roll
    Rolling,         // this device's die rolls
    Choosing,        // the current seat's movable tokens are marked; a choice is awaited
    Moving,          // a move routine runs
    BetweenTurns,    // a roll has ended here and its value is on its way to the turn engine
    Over,            // the match has ended
};
const char* ToString(TurnPhase phase);

// Where a token choice comes from.
enum class ChoiceSource {
    Tap,        // a person's tap on a marked token, square or yard slot of this device
    Room,       // the current seat's choice, announced to the room and arriving here
    Automatic,  // the turn engine's own: the only movable token, or the automatic play
};

// The two calls that announce a tapped token to the room: one for a token leaving its yard, one
// for a token on the board. Every member handles both alike.
enum class ChoiceCall { FromYard, OnBoard };
inline constexpr ChoiceCall ALL_CHOICE_CALLS[] = {ChoiceCall::FromYard, ChoiceCall::OnBoard};
// The call's name on the wire.
const char* CallName(ChoiceCall call);

// One entry of an online match's seat list: which room member plays which colour.
struct PlayerIdPlayerType {
    PlayerType playerType = PlayerType::RED;
    platform::net::RoomMember playerId;
};

// The one controller of a match scene: set-up, turns, automatic play and the end of the match.
// Its behaviour is split by concern over game_manager_*.cpp: setup, turns, auto, results,
// online, digest (the board digest and its repair), stickers (and quick chat). Online it also hears
// the networking package's callbacks.
class GameManager : public platform::Behaviour,
                    public platform::net::NetworkCallbacks,
                    public AdvertBreakMatch {
  public:
    // The controller of the current match scene.
    static inline platform::DeviceStatic<platform::Ref<GameManager>> instance;

    // The match settings the menu and the lobby write before a match scene loads: the fields
    // of the device's MatchSettings, under the names the match reads them by.
    static constexpr MatchSetting<&MatchSettings::numberOfPlayers> NumberOfPlayers{};
    static constexpr MatchSetting<&MatchSettings::selectedBoard> selectedBoard{};
    static constexpr MatchSetting<&MatchSettings::selectedPartyIndex> selectedPartyIndex{};
    static constexpr MatchSetting<&MatchSettings::redPartyIndex> redPartyIndex{};
    static constexpr MatchSetting<&MatchSettings::yellowPartyIndex> yellowPartyIndex{};
    static constexpr MatchSetting<&MatchSettings::greenPartyIndex> greenPartyIndex{};
    static constexpr MatchSetting<&MatchSettings::bluePartyIndex> bluePartyIndex{};
    static constexpr MatchSetting<&MatchSettings::gameMode> gameMode{};
    static constexpr MatchSetting<&MatchSettings::isFirstVariant> IsFirstVariant{};
    static constexpr MatchSetting<&MatchSettings::isSecondVariant> IsSecondVariant{};
    // A match played back from its record: the record's rolls and token choices are fed in from
    // outside, so no seat rolls or chooses by itself and taps on the board do nothing.
    static inline platform::DeviceStatic<bool> replaying{false};
    // From 0, the start index a played-back match takes instead of drawing one (-1: draw).
    static inline platform::DeviceStatic<int> replayStartIndex{-1};
    // The seats of a played-back online match as its record lists them: the host's set-up is
    // made from them, with no room (replayStartIndex gives the first seat).
    static inline platform::DeviceStatic<std::vector<PlayerIdPlayerType>> replayRoom;

    GameManager();

    // ==== Set-up (game_manager_setup.cpp) =======================================================
    // Set-up values of a new controller.
    float timeLimit = 25;  // seconds for the online turn clock to run out
    float adTimerMax = 60;
    float firstVariantTimer = 300;
    int numberOfTurnsSecondVariant = 20;
    bool didVariantGameStart = true;  // false while a variant's intro is up

    // The seats in turn order.
    std::vector<std::shared_ptr<Player>> players;
    PlayerType mePlayer = PlayerType::RED;
    bool isStarted = false;
    int startIndex = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void StartGame();
    void SetupGame();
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

    // ==== The turn (game_manager_turns.cpp, game_manager_auto.cpp) ==============================
    // Where the turn stands on this device. It moves with the flags below, at the places where
    // they change; whatever the die, the taps and the robot do goes through the entries here.
    TurnPhase phase() const { return phase_; }
    // The phase the flags describe, by precedence: the end, a running move, this device's die
    // rolling, a choice offered to the current seat, a roll awaited, and otherwise a finished
    // roll on its way to the turn engine. Once a frame's work is done it equals phase().
    TurnPhase PhaseOfFlags() const;

    std::shared_ptr<Player> currentPlayer;
    bool waitingForRoll = true;   // the current seat may roll (as far as this device knows)
    bool moveInProgress = false;  // a move routine runs; a second one is refused
    bool hasKilled = false;       // the running move has captured
    bool gameOver = false;
    // Online: a die value has arrived and the choice clock runs / the host has acted on the
    // present roll time-out.
    bool canPlayToken = false;
    bool actionTaken = false;
    // Online: the coming choice is automatic / the host's roll under way is an automatic one.
    bool playTurnAutomatically = false;
    bool automaticallyRollAndPlay = false;

    // Rolling. The die reports the start and the end of a roll; the end is the one entry for a
    // finished roll: evaluated here offline, announced to the room online.
    void OnRollStarted();
    void OnRollFinished(int value);
    // Online: the die has landed on the room's value for the roll (or let an input through that
    // came first); the inputs that waited for it are played.
    void OnRoomRollFinished(int value);
    // True when the seat's roll control may roll now: the seat's turn waits for a roll, the die
    // is still and nothing (the end, a variant's intro, a replay) holds the board.
    bool SeatMayRoll(PlayerType seat) const;
    // True when a person on this device rolls for the seat (every seat in pass-and-play, its own
    // seat otherwise), and when the seat rolls by itself (a computer seat).
    bool RollsByHand(PlayerType seat) const;
    bool RollsByItself(PlayerType seat) const;

    // Choosing. True when a choice from that source may be made for the seat now: only for the
    // current seat, and by a tap only on the seats a person plays on this device.
    bool MayChoose(PlayerType seat, ChoiceSource source) const;
    // The one entry for a seat's token choice. A tap is announced to the room online (the
    // announcement comes back to this device too) and played at once offline; a choice from
    // the room or from the turn engine is played. False when the choice may not be made.
    bool ChooseToken(PlayerType seat, int tokenId, ChoiceSource source);

    // Evaluates the present roll for the current seat.
    void BeginTurn();
    // Starts the move routine for a chosen token of the current seat.
    void PlayWithChosenToken(Token* token);
    // The seat that plays next, skipping finished seats.
    std::shared_ptr<Player> GetNextPlayer();

    // ==== Online (game_manager_online.cpp) ======================================================
    // The match's door to the room (set by the scene); calls go through it while in a room.
    platform::net::NetworkView* networkView = nullptr;
    // The seat list (which member plays which colour) and each member's time-outs by actor.
    std::vector<PlayerIdPlayerType> playerIdPlayerTypeList;
    std::map<int, int> playerIdAFKCountDict;
    bool kickedPlayer = false;         // a removal was made and no turn has passed since
    bool hasTriedLeavingRoom = false;  // this device has started to leave the match
    // Members that have reported back from the present advert break (counted by the host).
    int everyoneIsReadyToContinue = 0;

    // True while this online match has a room to talk to.
    bool InOnlineRoom() const;
    // Adds the seat of the member with that 1-based member number to the seat list.
    void AddToPlayerIdPlayerTypeListRPC(const platform::net::RoomMember& member, int number);
    // Who plays each seat, for the record of the match.
    std::vector<MatchRecord::SeatPlayer> SeatPlayers() const;
    // The member of the first seat of that colour, or none.
    std::optional<platform::net::RoomMember> GetPlayerIdFromPlayerType(PlayerType t) const;
    // True when the call came from the member of the current seat; otherwise logs and refuses.
    // lateFromASeat: the die's tumble of the seat that has just rolled may still be arriving
    // once the turn has moved on here; from a seated member that is only noted, not warned of.
    bool SentByCurrentSeat(const platform::net::CallInfo& info, const std::string& call,
                           bool lateFromASeat = false) const;
    // True when the call came from the host; otherwise logs and refuses.
    static bool SentByHost(const platform::net::CallInfo& info, const std::string& call);
    // True when the current seat's token may move with the die value now showing; otherwise logs
    // and refuses.
    bool MayMoveWithThisValue(const platform::net::CallInfo& info, const std::string& call,
                              int tokenId) const;

    // Handlers of the room's calls (see online/match_sync.cpp for who may send which).
    void SetDiceValue(int value);
    void SetDiceValueAutomaticallyRPC(int value);
    void BeginTurnToPlayAutomaticallyRPC();
    // The turn clock display as the host's clock stands.
    void UpdateTimerRPC(float fill);
    // One more time-out for that member.
    void UpdatePlayerIdAFKCountDictRPC(const platform::net::RoomMember& member);
    // The host sent this device back to the menu.
    void GotoMenuRPC();
    // The seat of that colour has left the match.
    void OnManLeft(PlayerType colour);
    // A member has left the room: writes that to the log (with this device's own colour).
    void RelayInfo();
    // The host's advert break has begun: cover the match and show an advert, or report back at
    // once when there is no advertising service.
    void ShowAdForEveryoneInRoom();
    // The host counts a member that has reported back (each member once per break) and ends
    // the break when every member of the room has.
    void SetEveryoneToContinue(const platform::net::RoomMember& sender);
    // The host has ended the advert break: uncover the match.
    void EveryIsReady();

    // What the room decides the turns by: the die values, the token choices, the host's
    // automatic play and the departures. Every device, the sender included, plays them in the
    // service's order, each once its board is at rest (no move running, its die still), so that
    // of two that cross every device takes the same one and none is played out of its place.
    enum class RoomInputKind : uint8_t { Value, AutoValue, Choice, AutoChoice, Left };
    struct RoomInput {
        RoomInputKind kind = RoomInputKind::Value;
        int sender = 0;         // the sender's actor number
        bool fromHost = false;  // the sender was the host when the service passed it on
        int arg = 0;            // the die value, the token id or the colour that left
        int roll = 0;           // the roll it belongs to (values and choices; see rollsPlayed)
        ChoiceCall call = ChoiceCall::OnBoard;
    };
    // An input has arrived from the room: it is played now or once the board is at rest.
    void TakeRoomInput(const RoomInput& input);
    // Online a roll asks the room service for its value, which it draws and sends to every
    // member; the die tumbles meanwhile (DiceCube::RollToRoomValue). The host's roll for an idle
    // seat asks for an automatic value.
    void AskForValue();
    // The value the room has sent for that roll and that the turn will take, once it is here.
    std::optional<int> ValueOfRoll(int roll) const;
    // True while inputs from the room wait for the board to come to rest.
    bool HasWaitingRoomInputs() const { return nextRoomInput_ < roomInputs_.size(); }
    // Plays the waiting inputs while the board is at rest.
    void PlayRoomInputs();
    // The die values played so far in this match: a value is sent with the count it was rolled
    // at, and a choice with the count of the value it answers; anything older is dropped.
    int rollsPlayed() const { return rollsPlayed_; }
    // The host's picture of the match for a member back from a dropped connection: every input
    // of the match in the service's order, and each member's time-outs. The member plays those
    // it has not had.
    std::vector<uint8_t> MatchPicture() const;
    void TakeMatchPicture(const platform::net::CallInfo& info, const std::vector<uint8_t>& inputs,
                          const std::vector<uint8_t>& timeOuts);
    // A member is back from a dropped connection (the host sends it the picture); this device
    // has lost its connection and tries to get back / is back.
    void OnMemberReturned(const platform::net::RoomMember& member) override;
    void OnConnectionInterrupted() override;
    void OnRejoinedRoom() override;

    // The board's digest on this device, folded after every move (match/board_digest.h), and
    // the room inputs played so far (the one being played counts). The host sends its digest
    // at each turn change ("BoardDigest"); a member compares it with its own at the same count
    // of inputs and, when the two differ, asks for the host's board and takes it.
    uint64_t boardDigest() const { return boardDigest_; }
    size_t InputsPlayed() const;
    // This device's board as the host sends it.
    rules::BoardSnapshot BoardNow() const;
    // The host's digest after that many inputs and rolls: compared now, or once this device has
    // played as many.
    void TakeBoardDigest(const platform::net::CallInfo& info, uint64_t digest, int inputs,
                         int roll);
    // The host: a member asks for the board; it goes out at the next rest at a turn boundary.
    void AskBoardSnapshot(const platform::net::CallInfo& info);
    // The host's board: checked at once, taken at this device's next rest.
    void TakeBoardSnapshot(const platform::net::CallInfo& info, const std::vector<uint8_t>& bytes);
    // Seconds before a member that has asked for the host's board may ask again.
    static constexpr double BOARD_ASK_SECONDS = 15;

    // Leaves the match for the menu.
    void LeftRoom();
    // The networking package's report that this device has left the room.
    void OnLeftRoom() override;
    // A new host takes over an advert break that is under way.
    void OnMasterSwitched(const platform::net::RoomMember& newMaster) override;
    // A member that leaves during an advert break is no longer waited for; the host takes the
    // seat of a member the service reports gone out of the match for everyone.
    void OnMemberLeft(const platform::net::RoomMember& member) override;
    // The application is closing: online, this device leaves the match.
    void OnApplicationQuit() override;

    // ==== Adverts (game_manager_online.cpp; the offline timer is in Update) =====================
    float adTimer = 0;
    bool watchingAdRightNow = false;
    // The advertising layer's report that this player may go on after an interstitial (it closed
    // or could not be shown): offline it ends the advert pause; online it reports this member
    // back to the host ("SetEveryoneToContinue").
    void PlayerReadyAfterAd();
    // What the adverts ask of the match: an end panel holds an interstitial back; online the
    // room shares the break; the end of this device's break is PlayerReadyAfterAd.
    bool HoldsAdvertsBack() const override;
    bool SharesAdvertBreaks() const override;
    void AdvertBreakOver() override { PlayerReadyAfterAd(); }

    // ==== Results (game_manager_results.cpp) ====================================================
    std::vector<PlayerType> winningTypeList;  // the finishers, in the order they finished
    std::vector<PlayerType> playerUIArrangementList;
    bool hasPlayerWon = false;  // the local seat has finished
    // Ends the match (a seat finished, unless told otherwise) and shows the end panels.
    void EndGame(MatchEndReason reason = MatchEndReason::finished);
    // Who played the seat of that colour and for which party, for the result panel.
    std::string PlaceDetail(PlayerType colour) const;
    void HideYouWonUI();
    void HideSomeoneElseWonUI();
    void OnExitButton();

    // ==== Presentation: the scene's content, set by the scene ===================================
    // Board, tokens, die.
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

    // The interface.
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
    // Under each place of the result panel: who played the seat and for which party; and above
    // them why the match ended.
    std::array<platform::Text*, 4> placeDetailTexts{};
    platform::Text* resultReasonText = nullptr;
    // The name of the party with that emblem, or empty (the scene knows its theme's parties).
    std::function<std::string(const platform::SpritePtr&)> partyNameOf;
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
    // The dialog that says the room service is gone, with its button back to the menu.
    platform::GameObject* connectionLostPanel = nullptr;
    // The notice that this device has lost its connection and is getting back into the room.
    platform::GameObject* reconnectingNotice = nullptr;

  private:
    // ---- Set-up
    int turnsBeforeKicking = 3;
    bool doOnceForTutorial1 = true;
    bool doOnceForTutorial2 = true;
    float minRangeError = 0.05f;  // a moving token within this of its target has arrived
    float smoothness = 12;        // the share of its remaining way a moving token covers a second
    int playersLeftToWin = 4;
    // A seat removed from an online match stays alive here, because its tokens may still be
    // referenced by squares and routines.
    std::vector<std::shared_ptr<Player>> retiredPlayers;
    int currentPlayerIndex_ = 0;

    void SetupGameVsAi();
    std::shared_ptr<Player> SetupPlayer(PlayerType colour, const platform::Prefab& tokenTemplate,
                                        const std::vector<platform::GameObject*>& spawnNodes);
    void ApplySeatTable(int index);
    std::vector<PlayerType> SeatsInPlay() const;
    void ShowTutorial1IfFirstTurn();
    // Counts a turn of the local seat down in the turn-limited variant.
    void CountDownVariantTurn();
    void ShowVariantCounter();

    // ---- The turn
    TurnPhase phase_ = TurnPhase::WaitingForRoll;
    // Moves the phase on. The end is final, and a running move or this device's rolling die
    // outranks what was asked for: a roll or a value can still arrive under them online.
    void EnterPhase(TurnPhase next);
    // True when a token of the current seat is marked for the present roll.
    bool OffersAChoice() const;
    // The token of that seat with that id, or none.
    Token* TokenOf(PlayerType seat, int tokenId) const;
    // As if the current seat's token id had been tapped.
    void onTokenSelect(int id);
    // Unmarks every token of the current seat that is not home.
    void ResetInteractables();
    // True when all seats but one have won.
    bool GameIsOver() const;
    platform::Routine MoveRoutine(Token* token);
    // The move routine has ended by itself: the flag goes down and the phase moves on.
    void FinishMove();
    // The capture of one token: effect, back to its yard, effect again a second later.
    platform::Routine KillOpponent(Token* victim);
    void PlayStepSound();
    void PlayCue(int cue);
    void OnTurnPassed();
    void OnTokenReachedHome(Token& token);
    // Picks the token to move by score and moves it.
    void PlayAutomatically();
    // True when the current seat's choice is made by the automatic play.
    bool CurrentSeatPlaysAutomatically() const;

    // ---- Online
    // The host's set-up of the room's match: board, seats, first seat, then SetupGame.
    void StartGameOnline();
    // Announce the roll to the room (the device that rolled).
    void SetMove();
    void SetMoveAutomatically();
    // Sends a token choice to every member of the room (this device included).
    void AnnounceTokenChoice(ChoiceCall call, int id);
    // The host's work of a frame: the roll and choice clocks, time-outs, automatic play.
    void UpdateOnline(float dt);
    // The host removes an idle member (the current seat's) from the match.
    void KickPlayer(const platform::net::RoomMember& member);
    // Back to the menu at once, without a fade.
    void OnlyOneManLeft();
    platform::Routine OnlyOneManLeftLater();
    // Hides the notice that a player has left.
    void PlyerLeftOff();
    // Seconds the notice that a player has left stays up.
    static constexpr float PLAYER_LEFT_SECONDS = 5;
    // Tells the room this device is leaving ("RelayInfo") and leaves it, if still in it.
    void LeaveMatchRoom();
    // Host: every seat whose member is no longer in the room leaves the match.
    void RemoveSeatsOfDepartedMembers();
    // The host: starts an advert break for the whole room.
    void StartAdBreak();
    // The host: ends the advert break once every member still in the room has reported.
    void EndAdBreakIfEveryoneIsReady();
    // Registers this controller for the networking package's callbacks (online), or undoes it.
    void ListenToNetwork(bool listen);

    // The room's inputs: every one in the order of arrival, and those not yet played.
    std::vector<RoomInput> roomInputs_;
    size_t nextRoomInput_ = 0;
    bool playingRoomInputs_ = false;
    int rollsPlayed_ = 0;
    int rollStartedAt_ = 0;         // rollsPlayed_ when this device's die began to roll
    int landedForRoll_ = -1;        // the roll whose value this device's die last landed on
    uint64_t movesStarted_ = 0;     // move routines started, so that each knows if it is the last
    bool choiceAnnounced_ = false;  // this device has sent the choice for the present value
    // Plays one input (it is checked here, on every device alike); false: it waits for rest.
    bool PlayRoomInput(const RoomInput& input);
    // True when the seat's departure waits to be played here or has been announced by this
    // device (which the call notes).
    bool DepartureAnnounced(PlayerType colour);
    std::set<PlayerType> departuresAnnounced_;
    // True when the current seat waits for a die value.
    bool AwaitsValue() const;
    // The notice that this device is reconnecting to the room.
    void ShowReconnecting(bool on);

    // The board digest and its repair (game_manager_digest.cpp).
    struct DigestAt {
        size_t inputs = 0;
        uint64_t digest = rules::DIGEST_START;
        int roll = 0;  // the host's count of rolls (its digests only)
    };
    // Digests are kept for this many counts of inputs, this device's and the host's alike.
    static constexpr size_t DIGEST_HISTORY = 48;
    uint64_t boardDigest_ = rules::DIGEST_START;
    std::deque<DigestAt> digestHistory_{DigestAt{}};  // this device's, by count of inputs
    std::deque<DigestAt> hostDigests_;                // the host's, for counts not reached here
    bool inputUnderWay_ = false;                      // PlayRoomInput runs
    int turnsPassed_ = 0;
    int digestSentAtTurn_ = 0;  // the host: turnsPassed_ when it last sent its digest
    double boardAskedAt_ = -1;  // when this device asked for the host's board; -1: it has not
    std::set<int> boardAsks_;   // the host: actors waiting for its board
    std::optional<rules::BoardSnapshot> boardToTake_;
    // Folds the board into the digest (a move has ended).
    void FoldBoardDigest();
    // The board is at rest after InputsPlayed() inputs: the digest is noted and compared with
    // the host's, and the host sends its own after a turn change.
    void NoteBoardAtRest();
    void CompareWithHost(const DigestAt& host, uint64_t here);
    // The host sends its board to the members that asked, once at rest at a turn boundary.
    void AnswerBoardAsks();
    // Takes the host's board once this device's board is at rest.
    void TakeWaitingBoard();
    // Puts a token on the square at a position along its path (the yard, a square, the goal).
    void PlaceToken(Token& token, int position);

    float clockFill_ = 1;               // the host's clock when the scene has no display for it
    float sentFill_ = 2;                // the clock value last sent to the others
    bool callbacksRegistered_ = false;  // registered with the networking package
    bool relaySent_ = false;            // "RelayInfo" went out before this device left
    bool adBreakShown_ = false;         // this member's advert-break panel is up
    bool adReported_ = false;           // this member has reported back from the break
    std::set<int> adBreakReported_;     // the host: actors that have reported back

    // ---- Results
    void HighlightCurrentSeat();
    void ArrangeSeatBars();
    void ShowReachedHomeCelebration();
    void HideReachedHomeCelebration();
    void OnPlayAgainButton();
    void AnnounceFinish(PlayerType colour);
    // Shows one of the finish and end panels and hides the others: one speaks at a time.
    void ShowEndPanel(platform::GameObject* panel);
    void ShowEmojiOfLocalParty(int position);
    platform::Routine HideCelebrationLater();

    // ==== Stickers and quick chat (game_manager_stickers.cpp) ====================================
    // The sticker display is emojiDisplay with its image emojiDisplayImage (the end of a match
    // shows its stickers there too); the sticker menu's buttons are the stickerMenuImages.
  public:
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
    // The longest phrase a member accepts from the room, in characters.
    static constexpr int MAX_CHAT_PHRASE_CHARACTERS = 200;

  private:
    // The shared cool-down of stickers and phrases, and how long a display stays up (seconds).
    static constexpr float CHAT_STICKER_COOLDOWN = 5;
    static constexpr float CHAT_STICKER_DISPLAY_SECONDS = 3;
    // Runs the cool-down on by one frame of dt seconds; it stands still while the per-frame work
    // of the match does (an advert on screen, a variant's intro up, the match over).
    void UpdateChatStickerCooldown(float dt);
    // Send a sticker (by its pair) or a phrase to every member of the room, this device
    // included. Until the match plays in a room, this device is the whole room.
    void SendEmojiToRoom(int party, int position);
    void SendChatToRoom(const std::string& phrase);
    void StartChatStickerCooldown();
    void ShowChatStickerCooldown(float fill);
    platform::Routine ChatStickerClock();
    bool chatStickerClockRunning_ = false;
};
