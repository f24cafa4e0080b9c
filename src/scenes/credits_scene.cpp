/*
 * Builds the credits screen in code: a full-screen panel that carries the Credits component, a
 * title, a column of heading and text blocks from a fixed table, and a hint at the bottom. A
 * second canvas holds a black overlay driven by a ScreenFader. The fader is created last and then
 * handed to Credits, so both exist before they are linked.
 */
#include "scenes/credits_scene.h"

#include <string>

#include "platform/ui/image.h"
#include "scenes/ui_kit.h"
#include "ui/credits.h"
#include "ui/screen_fader.h"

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
    // The whole screen takes the tap that leads back to the menu.
    platform::GameObject* panel =
        MakePanel(d, &canvas->transform, "CreditsPanel", Color::FromBytes(32, 44, 78));
    auto* credits = panel->AddComponent<Credits>();
    platform::Transform* p = &panel->transform;
    const Color gold = Color::FromBytes(255, 204, 64);
    MakeText(d, p, "CreditsTitle", "HOMEWARD", {0.5f, 0}, {640, 120}, {0, 90}, 76, gold);
    // Each block takes 170 units, its lines starting 50 below its heading: the five headings land
    // at 260, 430, 600, 770 and 940. A sixth would start at 1110, nearer the hint at the bottom.
    float y = 260;
    int i = 0;
    for (const Block& b : BLOCKS) {
        const std::string n = std::to_string(i++);
        MakeText(d, p, "CreditsHeading" + n, b.heading, {0.5f, 0}, {640, 50}, {0, y}, 30, gold);
        MakeText(d, p, "CreditsLines" + n, b.lines, {0.5f, 0}, {640, 90}, {0, y + 50}, 30);
        y += 170;
    }
    MakeText(d, p, "CreditsHint", "Tap to return to the menu", {0.5f, 1}, {640, 60}, {0, -80}, 28,
             Color(1, 1, 1, 0.7f));

    platform::GameObject* fadeCanvas = MakeCanvas(d, "FadeCanvas", 100);
    platform::GameObject* overlay =
        MakePanel(d, &fadeCanvas->transform, "FadeOverlay", Color(0, 0, 0, 1));
    // The overlay covers the screen even when it is transparent, so it must let taps through to
    // the panel below.
    overlay->GetComponent<platform::Image>()->raycastTarget = false;
    auto* fader = fadeCanvas->AddComponent<ScreenFader>();
    fader->img = overlay->GetComponent<platform::Image>();
    credits->fader = fader;
}

}  // namespace credits_scene
