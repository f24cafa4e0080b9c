/*
 * Finds the screen through the shared lookup, which remembers its result.
 */
#include "template/achievements_screen.h"

#include "template/instance_lookup.h"

AchievementsScreen* AchievementsScreen::Instance() {
    return LookUpInstance(instance_);
}
