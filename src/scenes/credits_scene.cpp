/*
 * Builds the credits screen from two canvases: the credits on a panel that fills the screen, and
 * above them a black overlay for the fade. The Credits component sits on the panel itself, while
 * the texts and the button sit in a safe area inside it. The blocks are set out from the top by a
 * running height, and the hint and the button hang from the bottom edge. The fader is made last
 * and then handed to Credits.
 */
#include "scenes/credits_scene.h"

#include <string>

#include "core/screen_fader.h"
#include "platform/ui/image.h"
#include "scenes/ui_kit.h"
#include "ui/credits.h"
#include "ui/main_menu_ui.h"
#include "ui/safe_area.h"

namespace credits_scene {

namespace {

// Heading and lines of each block of the credits, top to bottom.
struct Block {
    const char* heading;
    const char* lines;
};
constexpr Block BLOCKS[] = {
    {"GAME DESIGN AND CODE", "The Homeward team"},
    {"ARTWORK AND SOUND", "Drawn and synthesised by the game itself"},
    {"BUILT WITH", "SDL2, ENet, msgpack, SQLite,\nnlohmann-json and GoogleTest"},
    {"LETTERING", "DejaVu fonts"},
    {"THANK YOU", "for playing!"},
};

}  // namespace

void Build(platform::Device& d) {
    using namespace ui_kit;
    using platform::Color;
    platform::GameObject* canvas = MakeCanvas(d, "CreditsCanvas", 0);
    // The whole screen takes the tap that leads back to the menu; its content keeps out of the
    // screen's cut-outs.
    // Dressed in the theme of the match it follows.
    const assets::UiPalette& P = assets::PaletteOf(
        MainMenuUI::selectedMode.Get() == MainMenuUI::Mode::Political ? assets::Theme::Political
                                                                      : assets::Theme::Filmy);
    platform::GameObject* panel = MakePanel(d, &canvas->transform, "CreditsPanel", P.background);
    auto* credits = panel->AddComponent<Credits>();
    platform::GameObject* safe = MakePanel(d, &panel->transform, "CreditsSafeArea");
    safe->AddComponent<SafeArea>();
    platform::Transform* p = &safe->transform;
    MakeText(d, p, "CreditsTitle", "HOMEWARD", {0.5f, 0}, {640, 120}, {0, 80}, 76, P.accent);
    float y = 240;
    int i = 0;
    for (const Block& b : BLOCKS) {
        const std::string n = std::to_string(i++);
        MakeText(d, p, "CreditsHeading" + n, b.heading, {0.5f, 0}, {640, 50}, {0, y},
                 assets::TypeScale::BODY, P.accent);
        MakeText(d, p, "CreditsLines" + n, b.lines, {0.5f, 0}, {640, 90}, {0, y + 45},
                 assets::TypeScale::BODY, P.text);
        y += 150;
    }
    MakeText(d, p, "CreditsHint", "Tap anywhere to return to the menu", {0.5f, 1}, {640, 60},
             {0, -180}, assets::TypeScale::CAPTION, P.muted);
    MakeButton(
        d, p, "CreditsBackButton", "BACK", {0.5f, 1}, {240, 90}, {0, -60},
        [credits] { credits->Menu(); }, P.button);

    platform::GameObject* fadeCanvas = MakeCanvas(d, "FadeCanvas", 100);
    platform::GameObject* overlay =
        MakePanel(d, &fadeCanvas->transform, "FadeOverlay", Color(0, 0, 0, 1));
    // The overlay lies over the whole screen on the higher canvas, so as a raycast target it would
    // swallow the taps meant for the panel and the button.
    overlay->GetComponent<platform::Image>()->raycastTarget = false;
    auto* fader = fadeCanvas->AddComponent<ScreenFader>();
    fader->img = overlay->GetComponent<platform::Image>();
    credits->fader = fader;
}

}  // namespace credits_scene
