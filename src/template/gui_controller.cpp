/*
 * Registers the interface root and hands out its camera and canvas. Both getters go through
 * instance() and keep what they find in device-scoped references. Without a controller they return
 * null.
 */
#include "template/gui_controller.h"

#include "platform/camera.h"
#include "platform/device.h"
#include "platform/ui/canvas.h"
#include "template/instance_lookup.h"

GuiController* GuiController::instance() {
    return LookUpInstance(_instance);
}

void GuiController::Awake() {
    device().application.orientation = platform::ScreenOrientation::Portrait;
    RegisterInstance(_instance, this);
    thisTrans_ = &transform();
}

platform::Camera* GuiController::GetGuiCam() {
    platform::Ref<platform::Camera>& cam = guiCam.Get();
    // An empty reference triggers the search, so a failed lookup is tried again on the next call.
    if (!cam) {
        if (GuiController* c = instance())
            cam.Reset(c->gameObject().GetComponent<platform::Camera>());
    }
    return cam.Get();
}

platform::Canvas* GuiController::GetMainCanvas() {
    platform::Ref<platform::Canvas>& canvas = mainCanvas.Get();
    if (!canvas) {
        if (GuiController* c = instance()) {
            canvas.Reset(c->gameObject().GetComponentInChildren<platform::Canvas>());
        }
    }
    return canvas.Get();
}
