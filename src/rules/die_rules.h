#pragma once

// The die's bias on plain numbers. A seat without an enemy in reach is promised a six within a
// few rolls; a seat with an enemy a few steps ahead rolls exactly that distance about one time in
// three, and never otherwise. The match's roll controls and the room service's referee draw by
// these same rules.

namespace rules {

// Bounds of the six guarantee: the rolls without a six a seat is allowed, drawn afresh each time.
constexpr int LOWER_GUARANTEE = 4;
constexpr int UPPER_GUARANTEE = 8;
// The share of rolls that show the distance to an enemy in reach.
constexpr float KILL_SHARE = 0.33f;
// The faces a roll tumbles through; a free roll draws each of them.
constexpr int ROLL_FACES = 10;

// Where the random numbers come from: an integer in [low, high) and a number in [0, 1].
class DieDraws {
  public:
    virtual ~DieDraws() = default;
    virtual int Range(int low, int high) = 0;
    virtual float Unit() = 0;
};

// One seat's standing with the six guarantee.
struct DieAllowance {
    int guaranteed = 0;  // the rolls without a six the seat is allowed
    int counted = 0;     // the rolls counted towards it since the last six
};

// A fresh allowance: nothing counted, a new number of rolls drawn.
void RefreshAllowance(DieAllowance& allowance, DieDraws& draws);

// The value a roll is fixed to for a seat whose nearest enemy in reach stands that many steps
// ahead (-1 for none), or -1 for a free roll. A roll with an enemy in reach neither counts
// towards the guarantee nor resets it; a free roll's every six refreshes the allowance.
int FixedValue(DieAllowance& allowance, int stepsToEnemy, DieDraws& draws);

// A whole roll as the die tumbles it: the fixed value, or the last of ROLL_FACES free faces, each
// six among them refreshing the allowance.
int RollValue(DieAllowance& allowance, int stepsToEnemy, DieDraws& draws);

}  // namespace rules
