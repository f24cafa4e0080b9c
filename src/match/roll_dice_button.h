#pragma once

#include "platform/animator.h"
#include "platform/behaviour.h"
#include "platform/physics.h"
#include "rules/die_rules.h"
#include "rules/match_types.h"

class DiceCube;
class GameManager;

// A seat's roll control at its corner of the board: decides every frame whether its seat may
// roll, rolls when tapped (a computer seat at once), and chooses the die's value in advance.
class RollDiceButton : public platform::Behaviour {
  public:
    static constexpr int lowerGuaranteedDiceRollValue = rules::LOWER_GUARANTEE;
    static constexpr int upperGuaranteedDiceRollValue = rules::UPPER_GUARANTEE;
    static constexpr float percentageToKillEnemy = rules::KILL_SHARE;

    PlayerType playerType = PlayerType::RED;
    DiceCube* diceCube = nullptr;
    bool isInteractive = false;
    platform::Animator* animator = nullptr;
    platform::Collider* diceRollCollider = nullptr;
    platform::GameObject* refTransform = nullptr;
    int guaranteedDiceRollValue = 0;  // G
    int currentDiceRolls = 0;         // C

    void Start() override;
    void Update() override;
    // A tap on the control.
    void OnTap() override;
    // The on-screen roll button.
    void DiceRollBtn();
    // Chooses the value and starts the roll.
    void RolllDiceRPC();
    // C = 0 and a fresh G.
    void ResetRiggedRandomValues();
    // The roll the host makes for an idle online seat.
    void PlayTurnAutomaticallyOnline();
    // True when a press of the on-screen roll button would roll for this seat now.
    bool RollsOnButton() const;

  private:
    bool IsLocalSeat() const;
    void HideTutorialHints13();
    GameManager* gm_ = nullptr;
};
