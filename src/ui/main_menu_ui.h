#pragma once

#include <array>
#include <vector>

#include "match/match_settings.h"
#include "platform/behaviour.h"
#include "platform/math.h"

namespace platform {
class GameObject;
class Transform;
}  // namespace platform

class ScreenFader;

// The controller of the menu scene: the theme carousel, the ways to play, the offline set-up
// (party, player count, board look) and the way into the theme's match scene. Everything it
// decides goes into the device's match settings, which also carry the theme and the way back into
// the menu across scene loads.
class MainMenuUI : public platform::Behaviour {
  public:
    // The theme on the carousel.
    using Mode = MatchTheme;

    // The menu's fields of the device's MatchSettings: the theme, and what a match returning
    // to the menu asks it to open (the lobby, or the party selection).
    static constexpr MatchSetting<&MatchSettings::theme> selectedMode{};
    static constexpr MatchSetting<&MatchSettings::startInLobby> startInLobby{};
    static constexpr MatchSetting<&MatchSettings::startInPartySelect> startInPartySelect{};

    // Where the theme holder stands for each card, in the order Political, Filmy, Cricket.
    static constexpr platform::Vector3 THEME_HOLDER_POSITIONS[3] = {
        {720, -100, 0}, {0, -100, 0}, {-720, -100, 0}};

    // ---- Scene references
    ScreenFader* fader = nullptr;
    platform::GameObject* mainMenu = nullptr;
    platform::GameObject* politicalPlayMenu = nullptr;
    platform::GameObject* filmyPlayMenu = nullptr;
    platform::GameObject* politicalLobby = nullptr;
    platform::GameObject* filmyLobby = nullptr;
    platform::GameObject* politicalVariants = nullptr;
    platform::GameObject* filmyVariants = nullptr;
    platform::GameObject* politicalPlayerSelection = nullptr;
    platform::GameObject* filmyPlayerSelection = nullptr;
    // The board previews by board number; each player selection has its own preview of every
    // board, so an entry holds one object per selection.
    std::array<std::vector<platform::GameObject*>, 3> BUttonIndex{};
    platform::Transform* themeHolder = nullptr;
    platform::GameObject* playButton = nullptr;
    std::array<platform::GameObject*, 3> themeDots{};  // Political, Filmy, Cricket
    platform::Transform* politicalSelectionTransform = nullptr;
    platform::Transform* filmySelectionTransform = nullptr;
    // The marks of the chosen player count (2, 3, 4) in each player selection.
    std::vector<std::array<platform::GameObject*, 3>> playerCountMarks;

    // The board the board selector shows, 0..2.
    int buttonIndex = 0;

    void OnEnable() override;
    void Start() override;

    // ---- Theme carousel and first panel
    // Moves the carousel one card to the left or right; at either end only the sound plays.
    void LeftTheme();
    void RightTheme();
    // Opens the play menu of the theme.
    void Play();
    // Quits the game.
    void Exit();
    // Opens the studio's web page (a setting) in the browser.
    void OpenURL();
    // Asks the store for its rating prompt (the rating button); where the store has none, its
    // page of the game opens instead.
    void RateApp();

    // ---- Play menu
    // A game against the computer: opens the player selection with party 2 chosen.
    void PlayVsComputer();
    // Opens the variant chooser.
    void OpenVariantsOptionMenu();
    // The timed variant, or the turn-limited variant, against the computer.
    void PlayVsComputerFirstVariant();
    void PlayVsComputerSecondVariant();
    // Closes the variant chooser.
    void VariantsBack();
    // Pass-and-play: opens the player selection, keeping the earlier party choice.
    void PlayVsLocal();
    // Online with two players: opens the lobby panel.
    void Play2P();
    // Online with three or four players: opens the lobby panel.
    void Play3P();
    void Play4P();
    // From the lobby back to the play menu.
    void Back();
    // From the play menu back to the first panel.
    void Back2();

    // ---- Player selection
    // Chooses the player count (and takes the board the selector shows).
    void P2();
    void P3();
    void P4();
    // Moves the board selector one look, wrapping round.
    void LeftBtn();
    void RightBtn();
    // Makes party index the user's party.
    void SelectPlayer(int index);
    // Moves the film carousel one party and selects it; nothing at either end.
    void FilmyLeftSelect();
    void FilmyRightSelect();
    // Fades out into the theme's match scene.
    void StartGame();
    // From the player selection back to the play menu.
    void GoBackToPlayMenuFromLocalPlayerSelection();

    // What the menu last asked of the banner: shown or hidden. The advert layer shows it when
    // there is one.
    bool bannerRequested() const { return bannerRequested_; }
    // True when an advertising manager exists to take banner calls.
    static bool AdsAvailable();

  private:
    // The theme's panels; none for Cricket.
    platform::GameObject* ThemePlayMenu() const;
    platform::GameObject* ThemeLobby() const;
    platform::GameObject* ThemeVariants() const;
    platform::GameObject* ThemePlayerSelection() const;
    platform::Transform* ThemePartyList() const;
    void PlaySound(int cue) const;
    void ShowBanner();
    void HideBanner();
    // Shows the carousel card of a theme, with its dot and the Play button.
    void ShowThemeCard(Mode mode);
    // Puts the film carousel on party k.
    void PlaceFilmList(int k);
    void ShowBoardPreview();
    void ShowPlayerCount();
    void SetPlayerCount(int count);
    void OpenLobby();
    // Tells the theme's lobby to leave its room and hides the lobby panel.
    void LeaveLobby();

    bool bannerRequested_ = false;
};
