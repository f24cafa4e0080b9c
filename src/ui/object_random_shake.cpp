/*
 * Sets the scale by frame count; the repeatTimeOut check precedes the remainder, which would
 * otherwise divide by zero.
 */
#include "ui/object_random_shake.h"

#include "platform/device.h"

void ObjectRandomShake::Awake() {
    trans = &transform();
}

void ObjectRandomShake::Update() {
    if (!isShakeEnabled || !trans || repeatTimeOut <= 0) return;
    if (device().time.frameCount % repeatTimeOut == 0) trans->localScale = {0.9f, 0.9f, 1};
}
