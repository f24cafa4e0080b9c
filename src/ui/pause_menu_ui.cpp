#include "ui/pause_menu_ui.h"

#include <utility>

#include "core/ground.h"
#include "core/screen_fader.h"
#include "match/game_manager.h"
#include "platform/device.h"
#include "platform/draw/color_grading.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/dynamic_camera.h"

void PauseMenuUI::Start() {
    Close();
}

void PauseMenuUI::Open() {
    if (!panel) return;
    const bool online = GameManager::gameMode.Get() == GameMode::online;
    if (notice) notice->text = online ? ONLINE_NOTICE : OFFLINE_NOTICE;
    if (retryButton) retryButton->SetActive(!online);
    // Resume and Menu at either end of the row, or either side of its middle when alone.
    const float side = online ? 110.0f : 200.0f;
    for (auto [button, x] : {std::pair{resumeButton, -side}, std::pair{menuButton, side}}) {
        if (!button) continue;
        if (auto* rect = button->GetComponent<platform::RectTransform>())
            rect->anchoredPosition = {x, rect->anchoredPosition.y};
    }
    panel->SetActive(true);
    if (!online) HoldTime();
}

void PauseMenuUI::Close() {
    if (panel) panel->SetActive(false);
    ReleaseTime();
}

void PauseMenuUI::TogglePanel() {
    if (IsOpen()) {
        Close();
    } else {
        Open();
    }
}

bool PauseMenuUI::IsOpen() const {
    return panel && panel->activeInHierarchy();
}

void PauseMenuUI::OnDestroy() {
    ReleaseTime();
}

void PauseMenuUI::HoldTime() {
    if (holdsTime_) return;
    platform::Time& time = device().time;
    savedTimeScale_ = time.timeScale;
    time.timeScale = 0;
    holdsTime_ = true;
}

void PauseMenuUI::ReleaseTime() {
    if (!holdsTime_) return;
    holdsTime_ = false;
    platform::Time& time = device().time;
    // Left alone if something else has set the time scale meanwhile.
    if (time.timeScale == 0) time.timeScale = savedTimeScale_;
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
    // The fade runs on game time, and the next scene must not start frozen.
    ReleaseTime();
    if (fader) {
        fader->FadeTo(sceneName);
    } else {
        device().scenes.LoadScene(sceneName);
    }
}

bool PauseMenuUI::LeaveOnlineMatch(bool toLobby) {
    GameManager* gm = GameManager::instance.Get().Get();
    if (GameManager::gameMode.Get() != GameMode::online || !gm) return false;
    ReleaseTime();
    if (toLobby) {
        MatchSettings& settings = MatchSettings::Current();
        settings.startInLobby = true;
        settings.startInPartySelect = false;
    }
    // Tells the room, hands the host role on and leaves it, then fades to the menu.
    gm->LeftRoom();
    return true;
}

void PauseMenuUI::Menu() {
    if (LeaveOnlineMatch(false)) return;
    LeaveTo("MainMenu");
}

void PauseMenuUI::Retry() {
    if (LeaveOnlineMatch(true)) return;
    // The match scene itself: the game has no scene of its own for a retry.
    LeaveTo(device().scenes.GetActiveScene().name);
}

void PauseMenuUI::Rotate() {
    if (!ground) return;
    platform::Vector3 angles = ground->rotation.EulerAngles();
    angles.y += 90;
    ground->rotation = platform::Quaternion::Euler(angles);
}
