/*
 * Finds two of the entry's parts by child name in Awake; when a child is missing, its field keeps
 * the value it had.
 */
#include "template/achievement_object.h"

#include "platform/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

void AchievementObject::Awake() {
    if (platform::Transform* t = transform().Find("Difficulty Status")) {
        difficulty = t->gameObject().GetComponent<platform::Text>();
    }
    if (platform::Transform* t = transform().Find("Locked Shade")) {
        lockedShade = t->gameObject().GetComponent<platform::Image>();
    }
}
