/*
 * Copies the present state of the match onto the seat bars once a frame, in four passes that write
 * only to interface and badge objects. The bars pass comes first because it fills in the x places
 * that the clock pass then reads. Position k in the match's arrangement list means slot k
 * throughout, so both passes agree on which bar belongs to which colour. Text and visibility go
 * through helpers that write only on a change, which keeps the per-frame polling cheap.
 */
#include "match/seat_bars.h"

#include <algorithm>
#include <cmath>

#include "match/game_manager.h"
#include "match/player.h"
#include "match/token_component.h"
#include "platform/game_object.h"
#include "platform/net/network_client.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

// A null object is ignored, so optional parts of the interface can be left unset.
void Show(platform::GameObject* o, bool shown) {
    if (o && o->activeSelf() != shown) o->SetActive(shown);
}

void SetText(platform::Text* t, const std::string& s) {
    if (t && t->text != s) t->text = s;
}

// The longest name a bar shows whole, in characters; a longer one is cut and ends in "..".
constexpr size_t MAX_NAME_CHARACTERS = 10;

// The name cut to at most that many characters (UTF-8, never inside a character).
std::string Shortened(const std::string& name, size_t characters) {
    // Counts characters begun so far. A name of exactly ten characters leaves the loop and comes
    // back whole; with twelve plain letters the cut falls at i = 10, giving ten letters and "..".
    size_t count = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        // UTF-8 continuation bytes have the top bits 10, so a two-byte letter counts once and a
        // cut can only fall where a character starts.
        if ((static_cast<unsigned char>(name[i]) & 0xC0) == 0x80) continue;  // inside a character
        if (count == characters) return name.substr(0, i) + "..";
        ++count;
    }
    return name;
}

// True when a person on this device makes the choices of that seat.
bool PlayedHere(const GameManager& gm, PlayerType colour) {
    return GameManager::gameMode.Get() == GameMode::local || colour == gm.mePlayer;
}

}  // namespace

std::string SeatBars::SeatName(const GameManager& gm, PlayerType colour) {
    switch (GameManager::gameMode.Get()) {
        case GameMode::local: {
            // The bar itself shows the colour: the players go by their place in the turn order.
            for (size_t i = 0; i < gm.players.size(); ++i) {
                // Numbered by place in gm.players, not by slot: the seat at index 0 is "Player 1".
                // A colour that is not playing falls through to its colour name.
                if (gm.players[i]->playerType == colour) return "Player " + std::to_string(i + 1);
            }
            return PlayerName(colour);
        }
        case GameMode::vsai:
            return colour == gm.mePlayer ? "You" : "Computer";
        case GameMode::online:
            break;
    }
    // Only online matches get here. A seat with no member, or with an empty nickname, takes the
    // fallback below.
    if (const auto member = gm.GetPlayerIdFromPlayerType(colour);
        member && !member->nickName.empty()) {
        return Shortened(member->nickName, MAX_NAME_CHARACTERS);
    }
    return colour == gm.mePlayer ? "You" : PlayerName(colour);
}

int SeatBars::SecondsLeft(float fill, float limit) {
    // Written as negated comparisons so that a NaN also gives 0.
    if (!(fill > 0) || !(limit > 0)) return 0;
    // Rounds up, so a fill of 0.5 with a limit of 15 (7.5 s) shows 8. The small subtraction stops
    // float noise just above a whole number, such as 10.0005, from showing as 11.
    return static_cast<int>(std::ceil(std::min(fill, 1.0f) * limit - 1e-3f));
}

void SeatBars::LateUpdate() {
    GameManager* gm = GameManager::instance.Get().Get();
    if (!gm) return;
    FollowBars(*gm);
    FollowClock(*gm);
    FollowBanner(*gm);
    FollowBadges(*gm);
}

void SeatBars::FollowBars(GameManager& gm) {
    const std::vector<PlayerType>& order = gm.playerUIArrangementList;
    // The bars of the seats in play stand centred along the top, however many there are.
    const size_t seats = std::min(order.size(), slots.size());
    // Places are worked out again only when the number of bars changes; an empty list leaves the
    // old layout alone.
    if (seats > 0 && seats != centredFor_) {
        centredFor_ = seats;
        for (size_t k = 0; k < seats; ++k) {
            // Offsets are symmetric about 0: two seats stand at -87.5 and 87.5, four at -262.5,
            // -87.5, 87.5 and 262.5.
            const float x =
                (static_cast<float>(k) - (static_cast<float>(seats) - 1) / 2) * BAR_STEP;
            for (platform::Image* bar :
                 {gm.playerHighlightedUIIArray[k], gm.playerUnhighlightedUIArray[k]}) {
                if (bar) platform::RectTransform::Of(bar->gameObject()).anchoredPosition.x = x;
            }
            if (slots[k].root) platform::RectTransform::Of(*slots[k].root).anchoredPosition.x = x;
            // Only x is replaced; the height set for the clock stays.
            clockPlaces[k].x = x;
        }
    }
    for (size_t k = 0; k < slots.size(); ++k) {
        Slot& slot = slots[k];
        // A slot past the end of the list, or whose colour has no player, is hidden and the rest
        // of its update skipped.
        const bool shown = k < order.size() && gm.GetPlayerFromPlayerType(order[k]) != nullptr;
        Show(slot.root, shown);
        if (!shown) continue;
        const PlayerType colour = order[k];
        SetText(slot.name, SeatName(gm, colour));
        if (slot.emblem) {
            const std::shared_ptr<Player> seat = gm.GetPlayerFromPlayerType(colour);
            // The emblem is whatever sticker the seat's first token carries at the moment, so a
            // changed sticker shows up on the next frame.
            const TokenComponent* tc = seat->tokens[0].tokenComponent;
            platform::SpritePtr sprite = tc && tc->partySprite ? tc->partySprite->sprite : nullptr;
            // The image is switched off when there is no sprite to draw. This must precede the
            // move below, which empties the local pointer.
            if (slot.emblem->enabled() != (sprite != nullptr))
                slot.emblem->SetEnabled(sprite != nullptr);
            slot.emblem->sprite = std::move(sprite);
        }
    }
}

void SeatBars::FollowClock(GameManager& gm) {
    // An inactive panel is left alone; this method does not switch the panel itself on.
    if (!gm.turnClockPanel || !gm.turnClockPanel->activeSelf()) return;
    int active = -1;
    if (gm.currentPlayer) {
        const auto& order = gm.playerUIArrangementList;
        const auto it = std::find(order.begin(), order.end(), gm.currentPlayer->playerType);
        if (it != order.end()) active = static_cast<int>(it - order.begin());
    }
    // The clock stands under the active seat's bar; with no active seat it keeps out of sight.
    for (int i = 0; i < gm.turnClockPanel->transform.childCount(); ++i) {
        // Hides the children rather than the panel: the check at the top reads the panel's own
        // active flag, so switching that off here would keep this method from bringing the clock
        // back.
        Show(&gm.turnClockPanel->transform.GetChild(i)->gameObject(), active >= 0 && active < 4);
    }
    if (active < 0 || active >= 4) return;
    platform::RectTransform& rect = platform::RectTransform::Of(*gm.turnClockPanel);
    rect.anchoredPosition = clockPlaces[static_cast<size_t>(active)];
    // Without a timer image the fill counts as 0 and the text reads "0 s".
    const float fill = gm.playerTime ? gm.playerTime->fillAmount() : 0;
    SetText(clockSeconds, std::to_string(SecondsLeft(fill, gm.timeLimit)) + " s");
}

void SeatBars::FollowBanner(GameManager& gm) {
    const bool shown = GameManager::gameMode.Get() == GameMode::local && gm.isStarted &&
                       !gm.gameOver && gm.currentPlayer != nullptr;
    Show(turnBanner, shown);
    // Relies on shown having already established that currentPlayer is not null.
    if (shown) SetText(turnBannerText, PlayerName(gm.currentPlayer->playerType) + "'s turn");
}

void SeatBars::FollowBadges(GameManager& gm) {
    const PlayerType* current = gm.currentPlayer ? &gm.currentPlayer->playerType : nullptr;
    for (const auto& seat : gm.players) {
        // Badges vanish as soon as a move is under way, when there is no longer a choice to make.
        const bool choosing = current && seat->playerType == *current && !gm.moveInProgress &&
                              !gm.gameOver && PlayedHere(gm, seat->playerType);
        for (Token& t : seat->tokens) {
            TokenComponent* tc = t.tokenComponent;
            if (!tc || !tc->numberBadge) continue;
            // The glow marker is the sign that a token can be picked, so the badge follows it
            // instead of working out the legal moves again.
            const bool shown = choosing && tc->glowMarker && tc->glowMarker->activeSelf();
            if (shown && badgeSprite) {
                auto* r = tc->numberBadge->GetComponent<platform::SpriteRenderer>();
                // The picture is fetched the first time a badge without one is shown, then kept.
                if (r && !r->sprite) r->sprite = badgeSprite(t.TokenID);
            }
            Show(tc->numberBadge, shown);
        }
    }
}
