#pragma once

#include "platform/behaviour.h"

namespace platform {
class Image;
}

// A branding element of the portal in the template's screens (the portal's and the account
// service's logos, the more-games button, the account panel's logo and links): it grows a little
// while the pointer is over it, hides the more-games button on sponsor sites and makes sure the
// scene takes pointer events at all. A press opens nothing on this build.
class Branding : public platform::Behaviour {
  public:
    // The picture and object names of the elements.
    static constexpr const char* MORE_GAMES_PICTURE = "korvo_logo_moregames";
    static constexpr const char* MORE_GAMES_OBJECT = "Branding_Korvo_MoreGames";
    static constexpr const char* ACCOUNT_SERVICE_PICTURE = "vessa_logo";
    static constexpr const char* ACCOUNT_SERVICE_OBJECT = "Branding_Vessa";
    static constexpr float HOVER_SCALE = 1.06f;

    Branding();

    // Recognises the more-games button and makes it transparent.
    void Awake() override;
    // Adds a pointer-event dispatcher to a scene that has none.
    void Start() override;
    // The pointer enters (the first frame it is over the element), leaves, or presses.
    void OnPointerOver() override;
    void OnPointerExit() override;
    void OnTap() override;

    // Hides this element while the game runs on a sponsor's site.
    void DisableMoreGames();

    bool IsMoreGamesButton() const { return isMoreGamesButton_; }

  private:
    // The element reacts: it has an image, and it is the account service's logo or no sponsor
    // flag is set.
    bool Reacts() const;
    void SetScale(float scale);

    bool isMoreGamesButton_ = false;
    bool pointerInside_ = false;
};

// Stands for the portal's pages on the account panel; nothing opens on this build.
class OpenUrls : public platform::Behaviour {};
