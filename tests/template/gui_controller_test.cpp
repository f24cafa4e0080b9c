// The interface root: portrait orientation, its camera and its first active canvas.
#include "template/gui_controller.h"

#include <gtest/gtest.h>

#include "platform/camera.h"
#include "platform/ui/canvas.h"
#include "scenes/ui_kit.h"
#include "support/harness.h"

TEST(GuiControllerTest, HoldsPortraitAndHandsOutItsCameraAndFirstActiveCanvas) {
    // The device is 1280 wide and 720 high, a landscape shape, so the portrait orientation checked
    // below cannot simply follow from the size of the screen.
    test::Harness h({"", 1, 1280, 720});
    platform::Camera* camera = nullptr;
    platform::Canvas* canvas = nullptr;
    h.BuildScene("Gui", [&](platform::Device& d) {
        platform::GameObject* root = d.CreateObject("Gui");
        camera = root->AddComponent<platform::Camera>();
        root->AddComponent<GuiController>();
        // The inactive canvas is attached before the active one. A lookup that took the first
        // canvas without regard to its state would return this one and fail the check on
        // GetMainCanvas, which must skip it.
        platform::GameObject* hidden = ui_kit::MakeCanvas(d, "Hidden");
        hidden->transform.SetParent(&root->transform);
        hidden->SetActive(false);
        platform::GameObject* shown = ui_kit::MakeCanvas(d, "Shown");
        shown->transform.SetParent(&root->transform);
        canvas = shown->GetComponent<platform::Canvas>();
    });
    platform::Device::Scope scope(h.device());
    EXPECT_EQ(h->application.orientation, platform::ScreenOrientation::Portrait);
    EXPECT_EQ(GuiController::GetGuiCam(), camera);
    EXPECT_EQ(GuiController::GetMainCanvas(), canvas);
    GuiController::instance()->InitGame();
    EXPECT_TRUE(GuiController::instance()->isEnabled);
}
