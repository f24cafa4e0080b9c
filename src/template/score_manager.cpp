/*
 * Gives access to one set of credits shared across the device.
 */
#include "template/score_manager.h"

#include "template/instance_lookup.h"

ScoreManager* ScoreManager::instance() {
    return LookUpInstance(instance_);
}

ScoreObject* ScoreManager::GetCurrentScoreObj() {
    std::optional<ScoreObject>& current = currScoreObj.Get();
    // Points into the shared optional, not at a copy.
    return current ? &*current : nullptr;
}

void ScoreManager::Start() {
    RegisterInstance(instance_, this);
}
