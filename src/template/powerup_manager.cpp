/*
 * Registers the manager on Awake so that later lookups find it directly.
 */
#include "template/powerup_manager.h"

#include "template/instance_lookup.h"

PowerupManager* PowerupManager::instance() {
    return LookUpInstance(instance_);
}

void PowerupManager::Awake() {
    RegisterInstance(instance_, this);
}
