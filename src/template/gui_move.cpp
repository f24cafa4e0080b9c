/*
 * Moves an interface element between its recorded start, its target and its exit place. Awake must
 * record the start before a move relies on it.
 */
#include "template/gui_move.h"

#include "platform/game_object.h"

void GuiMove::Awake() {
    trans_ = &transform();
    initPos_ = isLocal ? trans_->localPosition : trans_->position();
}

void GuiMove::InitialseCompement(bool shouldTween) {
    if (!gameObject().activeSelf()) return;
    // Runs for animated calls too, so those leave the element at its start place.
    Place(initPos_);
    MoveToPos(shouldTween, targetPos);
}

void GuiMove::Reset(bool shouldTween) {
    if (!gameObject().activeSelf()) return;
    // Compares squared length: below 1e-10 means shorter than 0.00001, which counts as zero.
    const bool toStart = exitPos.SqrMagnitude() < 1e-10f;
    MoveToPos(shouldTween, toStart ? initPos_ : exitPos);
}

void GuiMove::MoveToPos(bool shouldTween, platform::Vector3 position) {
    // An animated slide is not defined: the element stays where it is.
    if (shouldTween) return;
    Place(position);
}

void GuiMove::Place(platform::Vector3 position) {
    if (!trans_) trans_ = &transform();
    if (isLocal) {
        trans_->localPosition = position;
    } else {
        trans_->SetPosition(position);
    }
}
