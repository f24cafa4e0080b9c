/*
 * On start, makes the main camera a source of the object's look-at constraint, adding that
 * constraint first when it is absent.
 */
#include "match/player_visual.h"

#include "platform/camera.h"
#include "platform/game_object.h"
#include "platform/look_at_constraint.h"

void PlayerVisual::Start() {
    auto* constraint = gameObject().GetComponent<platform::LookAtConstraint>();
    if (!constraint) constraint = gameObject().AddComponent<platform::LookAtConstraint>();
    if (platform::Camera* cam = platform::Camera::main())
        constraint->AddSource(cam->gameObject(), 1);
}
