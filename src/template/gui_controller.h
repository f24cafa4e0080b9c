#pragma once

#include "platform/behaviour.h"
#include "platform/device_static.h"
#include "platform/ref.h"

namespace platform {
class Camera;
class Canvas;
class Transform;
}  // namespace platform

// The root of the start scene's interface: holds the screen in portrait and hands out the
// interface camera and the main canvas.
class GuiController : public platform::Behaviour {
  public:
    // Set by InitGame, cleared by Reset; nothing reads it.
    bool isEnabled = false;

    // The registered controller, or the first one in the loaded scenes.
    static GuiController* instance();
    // The interface camera: the camera on the controller's object (looked up once).
    static platform::Camera* GetGuiCam();
    // The main canvas: the first active canvas on or below the controller (looked up once).
    static platform::Canvas* GetMainCanvas();

    // Turns the screen to portrait and registers the controller.
    void Awake() override;
    void Reset() { isEnabled = false; }
    void InitGame() { isEnabled = true; }

  private:
    static inline platform::DeviceStatic<platform::Ref<GuiController>> _instance;
    static inline platform::DeviceStatic<platform::Ref<platform::Camera>> guiCam;
    static inline platform::DeviceStatic<platform::Ref<platform::Canvas>> mainCanvas;

    platform::Transform* thisTrans_ = nullptr;
};
