#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/behaviour.h"
#include "platform/render.h"
#include "rules/match_types.h"

namespace platform {
class Image;
class Text;
}  // namespace platform
class GameManager;

// What the seat bars say about each seat, drawn over the bar images the match highlights: the
// seat's party emblem and name ("You", "Computer", the member's nickname online, the colour in
// pass-and-play), the turn clock under the active seat with whole seconds left (online), the
// "<Colour>'s turn" banner of pass-and-play, and the number badges over the current local seat's
// movable tokens while it has a choice to make. It only follows the match, after everything has
// had its say each frame.
class SeatBars : public platform::Behaviour {
  public:
    struct Slot {
        platform::GameObject* root = nullptr;  // the slot's texts and emblem
        platform::Image* emblem = nullptr;
        platform::Text* name = nullptr;
    };
    std::array<Slot, 4> slots{};
    // Where the turn clock sits under each slot (canvas units, relative to its parent's anchor).
    std::array<platform::Vector2, 4> clockPlaces{};
    platform::Text* clockSeconds = nullptr;
    platform::GameObject* turnBanner = nullptr;
    platform::Text* turnBannerText = nullptr;
    // The picture of the badge of token number k (1..4).
    std::function<platform::SpritePtr(int)> badgeSprite;

    void LateUpdate() override;

    // The name a bar gives the seat of that colour in the present match.
    static std::string SeatName(const GameManager& gm, PlayerType colour);
    // Whole seconds left on a turn clock showing fill with the given limit (never below 0).
    static int SecondsLeft(float fill, float limit);

    // The distance between the middles of two neighbouring bars (canvas units).
    static constexpr float BAR_STEP = 175;

  private:
    size_t centredFor_ = 0;  // the number of bars last centred
    void FollowBars(GameManager& gm);
    void FollowClock(GameManager& gm);
    void FollowBanner(GameManager& gm);
    void FollowBadges(GameManager& gm);
};
