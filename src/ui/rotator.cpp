/*
 * Turns its object a little each frame, scaled by frame time so that the speed does not depend on
 * the frame rate.
 */
#include "ui/rotator.h"

#include "platform/device.h"

void Rotator::Update() {
    transform().Rotate({0, spinSpeed * device().time.deltaTime, 0});
}
