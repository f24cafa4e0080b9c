/*
 * Builds a small card with two lines of text for a match being replayed and keeps the first line
 * current. Create makes the canvas and its children once and gives the component a pointer to the
 * replay, then LateUpdate composes the line again through Status and writes it only when it
 * differs. The replay is borrowed, not owned, so it must outlive the banner.
 */
#include "app/replay_banner.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "app/replay.h"
#include "assets/ui_art.h"
#include "platform/device.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/ui_kit.h"
#include "ui/safe_area.h"

const char* const ReplayBanner::KEYS =
    "Space pause  \xC2\xB7  \xE2\x86\x92 step  \xC2\xB7  + \xE2\x88\x92 speed";

std::string ReplayBanner::Status(const Replay& replay, int total) {
    std::string pace;
    if (replay.paused()) {
        pace = "paused";
    } else {
        char speed[16];
        const float s = replay.speed();
        // A pace of 1 or more is rounded to a whole number, and a slower one keeps up to two
        // significant digits: 4 reads as ×4 and 0.25 as ×0.25.
        std::snprintf(speed, sizeof speed, s >= 1 ? "\xC3\x97%.0f" : "\xC3\x97%.2g", s);
        pace = speed;
    }
    return "REPLAY  \xC2\xB7  move " + std::to_string(replay.moves()) + " of " +
           std::to_string(total) + "  \xC2\xB7  " + pace;
}

ReplayBanner* ReplayBanner::Create(platform::Device& device, const Replay& replay,
                                   assets::Theme theme) {
    platform::Device::Scope scope(device);
    platform::GameObject* root = ui_kit::MakeCanvas(device, "ReplayBanner", SORTING_ORDER);
    device.DontDestroyOnLoad(root);
    platform::GameObject* area = ui_kit::MakePanel(device, &root->transform, "ReplayBannerArea");
    area->AddComponent<SafeArea>();
    const assets::UiPalette& palette = assets::PaletteOf(theme);
    platform::Image* card = ui_kit::MakeCard(device, &area->transform, "ReplayBannerCard",
                                             {0.5f, 1}, {560, 120}, {0, -190}, palette.panel);
    // The card is no target for taps, so it does not take those meant for what lies beneath it.
    card->raycastTarget = false;
    auto* banner = root->AddComponent<ReplayBanner>();
    banner->replay_ = &replay;
    banner->total_ = replay.recordedMoves();
    banner->status_ = ui_kit::MakeText(device, &card->gameObject().transform, "ReplayStatus",
                                       Status(replay, banner->total_), {0.5f, 0.5f}, {520, 50},
                                       {0, -22}, assets::TypeScale::BODY, palette.accent);
    ui_kit::MakeText(device, &card->gameObject().transform, "ReplayKeys", KEYS, {0.5f, 0.5f},
                     {520, 40}, {0, 30}, assets::TypeScale::CAPTION, palette.text);
    return banner;
}

void ReplayBanner::LateUpdate() {
    // Both pointers stay null until Create has filled them in.
    if (!replay_ || !status_) return;
    const std::string now = Status(*replay_, total_);
    if (status_->text != now) status_->text = now;
}
