/*
 * Handles a match's pause panel: it shows or hides the panel, changes view options and leaves for
 * another scene. Both ways out meet in LeaveTo, which loads the scene directly when there is no
 * fader; for the other references, a null one makes its own action do nothing.
 */
#include "ui/pause_menu_ui.h"

#include "platform/device.h"
#include "platform/draw/color_grading.h"
#include "ui/dynamic_camera.h"
#include "ui/ground.h"
#include "ui/screen_fader.h"

void PauseMenuUI::Start() {
    Close();
}

void PauseMenuUI::Open() {
    if (panel) panel->SetActive(true);
}

void PauseMenuUI::Close() {
    if (panel) panel->SetActive(false);
}

void PauseMenuUI::TogglePanel() {
    if (panel) panel->SetActive(!panel->activeSelf());
}

void PauseMenuUI::SetDynamicCam(bool isDynamic) {
    if (!cam) return;
    cam->isDynamic = isDynamic;
    // The offset doubles as the fixed viewpoint, so turning the following off puts the camera
    // there at once.
    if (!isDynamic) cam->transform().SetPosition(cam->offset);
}

void PauseMenuUI::SetCC(bool isEnabled) {
    if (cc) cc->enabled = isEnabled;
}

void PauseMenuUI::LeaveTo(const std::string& sceneName) {
    if (fader) {
        fader->FadeTo(sceneName);
    } else {
        device().scenes.LoadScene(sceneName);
    }
}

void PauseMenuUI::Menu() {
    LeaveTo("MainMenu");
}

void PauseMenuUI::Retry() {
    // The match scene itself: the game has no scene of its own for a retry.
    LeaveTo(device().scenes.GetActiveScene().name);
}

void PauseMenuUI::Rotate() {
    if (!ground) return;
    platform::Vector3 angles = ground->rotation.EulerAngles();
    angles.y += 90;
    ground->rotation = platform::Quaternion::Euler(angles);
}
