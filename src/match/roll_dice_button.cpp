#include "match/roll_dice_button.h"

#include "match/dice_cube.h"
#include "match/game_manager.h"
#include "platform/device.h"
#include "platform/ui/image.h"
#include "rules/die_rules.h"

void RollDiceButton::Start() {
    gm_ = GameManager::instance.Get().Get();
    // The upper bound of the integer Range is exclusive, so the + 1 makes 8 possible: the result
    // is 4 to 8.
    guaranteedDiceRollValue =
        device().random.Range(lowerGuaranteedDiceRollValue, upperGuaranteedDiceRollValue + 1);
}

bool RollDiceButton::IsLocalSeat() const {
    return gm_ && playerType == gm_->mePlayer;
}

void RollDiceButton::Update() {
    if (!gm_ || !gm_->isStarted) return;
    const GameMode mode = GameManager::gameMode.Get();
    // The match says when the seat may roll: in its turn, with the die still, and never behind
    // the end panels, a variant's intro or during a replay (the record gives every die value).
    isInteractive = gm_->SeatMayRoll(playerType);
    // Nor while game time stands still (the pause panel offline, a full-screen advert): a roll
    // started then would be a roll taken while the match is stopped.
    isInteractive = isInteractive && device().time.timeScale > 0;
    if (isInteractive && gm_->RollsByItself(playerType)) {
        isInteractive = false;
        RolllDiceRPC();
    }
    if (mode != GameMode::online && !isInteractive && IsLocalSeat() && gm_->TaptoStart) {
        gm_->TaptoStart->SetActive(false);
    }
    if (diceRollCollider) diceRollCollider->enabled = isInteractive;
    if (IsLocalSeat() && gm_->tutorialHint3) {
        const bool localTurn =
            gm_->currentPlayer && gm_->currentPlayer->playerType == gm_->mePlayer;
        gm_->tutorialHint3->SetActive(isInteractive && localTurn);
    }
    if (animator) animator->SetBool("isInteractive", isInteractive);
}

// Callers must have checked gm_ first.
void RollDiceButton::HideTutorialHints13() {
    if (gm_->tutorialHint1) gm_->tutorialHint1->SetActive(false);
    if (gm_->tutorialHint3) gm_->tutorialHint3->SetActive(false);
}

void RollDiceButton::OnTap() {
    if (!RollsOnButton()) return;
    // Pass-and-play has no turn clock, and its hints stay for the seat they were shown to.
    if (GameManager::gameMode.Get() != GameMode::local) {
        if (gm_->playerTime) gm_->playerTime->SetFillAmount(1);
        HideTutorialHints13();
    }
    RolllDiceRPC();
}

bool RollDiceButton::RollsOnButton() const {
    return gm_ && isInteractive && gm_->RollsByHand(playerType);
}

void RollDiceButton::DiceRollBtn() {
    if (!RollsOnButton()) return;
    // A roll from the button answers the hints that ask for one, as a tap on the die does.
    HideTutorialHints13();
    if (GameManager::gameMode.Get() == GameMode::local) {
        Debug::Log("roll");
        if (gm_->RollDice) gm_->RollDice->SetActive(true);
        RolllDiceRPC();
    } else {
        Debug::Log("roll Ai");
        if (gm_->RollDice) gm_->RollDice->SetActive(false);
        RolllDiceRPC();
    }
}

namespace {
// The device's random numbers as the die's rules draw them.
class DeviceDraws : public rules::DieDraws {
  public:
    explicit DeviceDraws(platform::Random& random) : random_(random) {}
    int Range(int low, int high) override { return random_.Range(low, high); }
    float Unit() override { return random_.value(); }

  private:
    platform::Random& random_;
};
}  // namespace

void RollDiceButton::RolllDiceRPC() {
    if (!gm_ || !diceCube) return;
    // Passive from now on: a second tap or roll-button press handled in this same frame, before
    // Update looks at the match again, must not start a second roll.
    isInteractive = false;
    if (gm_->InOnlineRoom()) {
        // Online the room service draws the value; the die tumbles until it is here.
        gm_->AskForValue();
        return;
    }
    std::shared_ptr<Player> seat = gm_->GetPlayerFromPlayerType(playerType);
    const int d = seat ? seat->GetStepsFromNextEnemy() : -1;
    DeviceDraws draws(device().random);
    rules::DieAllowance allowance{guaranteedDiceRollValue, currentDiceRolls};
    const int fixValue = rules::FixedValue(allowance, d, draws);
    guaranteedDiceRollValue = allowance.guaranteed;
    currentDiceRolls = allowance.counted;
    std::function<void()> callback;
    if (fixValue == -1) callback = [this] { ResetRiggedRandomValues(); };
    StartCoroutine(diceCube->Roll(fixValue, std::move(callback)));
}

void RollDiceButton::ResetRiggedRandomValues() {
    DeviceDraws draws(device().random);
    rules::DieAllowance allowance;
    rules::RefreshAllowance(allowance, draws);
    guaranteedDiceRollValue = allowance.guaranteed;
    currentDiceRolls = allowance.counted;
}

// Checks neither isInteractive nor the seat, so the caller must make sure that this seat is due to
// roll.
void RollDiceButton::PlayTurnAutomaticallyOnline() {
    if (!gm_) return;
    if (gm_->playerTime) gm_->playerTime->SetFillAmount(1);
    HideTutorialHints13();
    RolllDiceRPC();
}
