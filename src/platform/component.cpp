/*
 * Reaches a component's transform and device through its owner, which must be set first.
 */
#include "platform/component.h"

#include "platform/game_object.h"

namespace platform {

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform;
}

Device& Component::device() const {
    return owner_->device();
}

}  // namespace platform
