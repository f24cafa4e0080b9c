/*
 * Draws die values from a seat's allowance and its distance to an enemy, with FixedValue settling
 * biased rolls first and RollValue drawing freely when it returns -1.
 */
#include "rules/die_rules.h"

namespace rules {

void RefreshAllowance(DieAllowance& allowance, DieDraws& draws) {
    allowance.counted = 0;
    allowance.guaranteed = draws.Range(LOWER_GUARANTEE, UPPER_GUARANTEE + 1);
}

int FixedValue(DieAllowance& allowance, int stepsToEnemy, DieDraws& draws) {
    if (stepsToEnemy == -1) {
        ++allowance.counted;
        // With guaranteed at 4, four rolls stay free and the fifth is a six.
        if (allowance.counted <= allowance.guaranteed) return -1;
        RefreshAllowance(allowance, draws);
        return 6;
    }
    if (draws.Unit() <= KILL_SHARE) return stepsToEnemy;
    // One of the five other faces, drawn uniformly.
    int value = draws.Range(1, 6);
    // Skips the enemy's distance: for 3, draws 1 to 5 become 1, 2, 4, 5, 6.
    if (value >= stepsToEnemy) ++value;
    return value;
}

int RollValue(DieAllowance& allowance, int stepsToEnemy, DieDraws& draws) {
    const int fixed = FixedValue(allowance, stepsToEnemy, draws);
    if (fixed != -1) return fixed;
    int value = 1;
    for (int face = 0; face < ROLL_FACES; ++face) {
        value = draws.Range(1, 7);
        // Even a six that is tumbled past restarts the count.
        if (value == 6) RefreshAllowance(allowance, draws);
    }
    return value;
}

}  // namespace rules
