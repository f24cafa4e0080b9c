/*
 * Builds the in-match pause menu in code and wires its controls to one PauseMenuUI. BuildPauseMenu
 * first gives that component the fader, the ground and the camera parts, because the switches read
 * their starting state from it. The controls then hold callbacks that capture the component's
 * pointer, so it has to live as long as they do. The notice, the three bottom buttons and the
 * panel are handed back to it as they are made, and must be in place before the first click.
 */
#include "scenes/match_pause_panel.h"

#include "match/game_manager.h"
#include "platform/draw/color_grading.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "scenes/scene_sound.h"
#include "scenes/ui_kit.h"
#include "services/audio_manager.h"
#include "ui/dynamic_camera.h"
#include "ui/pause_menu_ui.h"

namespace match_scene {

using platform::Color;
using platform::GameObject;

// The Toggle sits on the row itself, so the row's 520 by 70 background acts as the click area
// rather than just the small box. The caption starts at x 90, clear of the box that spans 10 to
// 66, and its 420 width ends at 510, inside the row.
platform::Toggle* MakeSwitch(platform::Device& d, platform::Transform* parent,
                             const std::string& name, const std::string& caption,
                             platform::Vector2 at, bool on, std::function<void(bool)> onChange,
                             const assets::UiPalette& palette) {
    using namespace ui_kit;
    GameObject* row = MakeBox(d, parent, name, {0.5f, 0}, {520, 70}, at);
    auto* back = row->AddComponent<platform::Image>();
    back->sprite = PanelFaceSprite(520, 70, palette.row);
    platform::Image* box = MakeImage(d, &row->transform, name + "Box", {0, 0.5f}, {56, 56}, {10, 0},
                                     Color::White(), PanelFaceSprite(56, 56, palette.card));
    platform::Image* mark = MakeImage(
        d, &box->gameObject().transform, name + "Mark", {0.5f, 0.5f}, {36, 36}, {-1, -2},
        Color::White(),
        ButtonFaceSprite(36, 36, Color::FromBytes(40, 170, 70), assets::FaceState::Normal));
    // Box and mark let pointer hits pass through to the row behind them, which carries the Toggle.
    box->raycastTarget = false;
    mark->raycastTarget = false;
    MakeText(d, &row->transform, name + "Label", caption, {0, 0.5f}, {420, 60}, {90, 0},
             assets::TypeScale::BODY, palette.text)
        ->alignment = platform::TextAnchor::MiddleLeft;
    auto* toggle = row->AddComponent<platform::Toggle>();
    toggle->graphic = platform::Ref<platform::Graphic>(mark);
    // The starting state is set silently and before the listener is attached, so building the menu
    // does not call onChange.
    toggle->SetIsOnWithoutNotify(on);
    toggle->onValueChanged.AddListener(std::move(onChange));
    return toggle;
}

// The panel is see-through above its box, so that a quarter turn of the board can be watched.
void BuildPauseMenu(platform::Device& d, platform::Transform* root, GameManager* gm,
                    assets::Theme theme) {
    using namespace ui_kit;
    const assets::UiPalette& palette = assets::PaletteOf(theme);
    GameObject* camera = d.FindWithTag("MainCamera");
    // The component gets an object of its own, apart from the panel, so showing or hiding the
    // panel does not touch it.
    auto* pause = d.CreateObject("PauseMenu")->AddComponent<PauseMenuUI>();
    // gm must not be null here.
    pause->fader = gm->fader;
    pause->ground = gm->ground;
    pause->cam = camera ? camera->GetComponent<DynamicCamera>() : nullptr;
    pause->cc = camera ? camera->GetComponent<platform::draw::ColorGrading>() : nullptr;

    // Parented to root and not to the panel, so the button does not depend on the panel being
    // shown.
    MakeIconButton(
        d, root, "PauseButton", assets::Icon::Pause, {0, 0}, {90, 90}, {20, 205},
        [pause] { pause->TogglePanel(); }, palette.button);
    GameObject* panel = MakePanel(d, root, "PausePanel", Color(0, 0, 0, 0.35f));
    GameObject* box =
        &MakeCard(d, &panel->transform, "PauseBox", {0.5f, 1}, {640, 540}, {0, -30}, palette.panel)
             ->gameObject();
    platform::Transform* b = &box->transform;
    MakeText(d, b, "PauseTitle", "PAUSED", {0.5f, 0}, {600, 70}, {0, 15}, assets::TypeScale::TITLE,
             palette.accent);
    // Without a DynamicCamera the switch starts on; otherwise it shows the camera's current
    // setting.
    MakeSwitch(
        d, b, "FollowCameraToggle", "Camera follows the action", {0, 90},
        !pause->cam || pause->cam->isDynamic, [pause](bool on) { pause->SetDynamicCam(on); },
        palette);
    MakeSwitch(
        d, b, "ColourEffectsToggle", "Colour effects", {0, 170}, !pause->cc || pause->cc->enabled,
        [pause](bool on) { pause->SetCC(on); }, palette);
    MakeButton(
        d, b, "RotateBoardButton", "TURN BOARD", {0.5f, 0}, {300, 80}, {-110, 255},
        [pause] { pause->Rotate(); }, palette.button);
    // The sound manager's switches, beside the quarter turn.
    AudioManager* sound = d.FindObjectOfType<AudioManager>();
    MakeSoundSwitch(d, b, sound, SoundSwitch::Sound, "PauseSoundSwitch", {0.5f, 0}, 80, {110, 255});
    MakeSoundSwitch(d, b, sound, SoundSwitch::Music, "PauseMusicSwitch", {0.5f, 0}, 80, {215, 255});
    // Whether the match waits behind the panel: offline it does, online the others play on.
    pause->notice = MakeText(d, b, "PauseNotice", PauseMenuUI::OFFLINE_NOTICE, {0.5f, 0}, {600, 50},
                             {0, 350}, 26, palette.muted);
    pause->notice->raycastTarget = false;
    // The bottom buttons are 180 wide with centres 200 apart: -290 to -110, -90 to 90 and 110 to
    // 290, which leaves gaps of 20 and fits the 640 wide box.
    pause->resumeButton = &MakeButton(
                               d, b, "ResumeButton", "RESUME", {0.5f, 1}, {180, 90}, {-200, -25},
                               [pause] { pause->Close(); }, palette.button)
                               ->gameObject();
    pause->retryButton = &MakeButton(
                              d, b, "RetryButton", "RETRY", {0.5f, 1}, {180, 90}, {0, -25},
                              [pause] { pause->Retry(); }, palette.button)
                              ->gameObject();
    pause->menuButton = &MakeButton(
                             d, b, "MenuButton", "MENU", {0.5f, 1}, {180, 90}, {200, -25},
                             [pause] { pause->Menu(); }, palette.button)
                             ->gameObject();
    FadeInOnShow(*panel, box);
    pause->panel = panel;
}

}  // namespace match_scene
