// The main menu: the theme carousel, the play menus, the offline set-up and the way back from a
// match.
#include "ui/main_menu_ui.h"

#include <string>

#include "core/screen_fader.h"
#include "online/lobby.h"
#include "platform/device.h"
#include "platform/settings.h"
#include "platform/ui/rect_transform.h"
#include "services/ads_manager.h"
#include "services/app_rating.h"
#include "services/audio_manager.h"

namespace {

// Limits the film carousel to party indices 0 to 6. The film list needs at least this many
// children, because SelectPlayer refuses an index at or past childCount.
constexpr int FILM_PARTIES = 7;
constexpr int FRAME = 0;     // party entry: the selection frame
constexpr int OWN_MARK = 1;  // party entry: the mark of the local player's party

// Ignoring null here lets callers pass a panel the scene lacks, or the null that the theme getters
// below return for Cricket.
void Show(platform::GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

// Places a UI element the way the carousel tables give it: the transform's local position,
// mirrored into the layout (whose y grows downwards) when the element has one.
void PlaceAt(platform::Transform* t, platform::Vector3 p) {
    if (!t) return;
    t->localPosition = p;
    if (auto* r = t->gameObject().GetComponent<platform::RectTransform>()) {
        r->anchoredPosition = {p.x, -p.y};
    }
}

// Shows or hides sub-elements FRAME and OWN_MARK of party entry k of a list.
void MarkParty(platform::Transform* list, int k, bool shown) {
    // The index may have been stored under the other theme, whose list can be longer, so one that
    // does not fit this list is skipped.
    if (!list || k < 0 || k >= list->childCount()) return;
    platform::Transform* entry = list->GetChild(k);
    for (int sub : {FRAME, OWN_MARK}) {
        if (sub < entry->childCount()) entry->GetChild(sub)->gameObject().SetActive(shown);
    }
}

MatchSettings& Settings() {
    return MatchSettings::Current();
}

// The way to play a button chooses: the mode, and the variant (none unless asked).
void ChooseWay(GameMode mode, bool timed = false, bool turnLimited = false) {
    // All three fields are written on every choice, so a variant picked earlier does not carry
    // over: PlayVsLocal after the first variant sets isFirstVariant back to false.
    MatchSettings& s = Settings();
    s.gameMode = mode;
    s.isFirstVariant = timed;
    s.isSecondVariant = turnLimited;
}

}  // namespace

bool MainMenuUI::AdsAvailable() {
    // The first Get reaches the static's value, the second turns that reference into a pointer,
    // which is null when there is no ads manager.
    return AdsManager::instance.Get().Get() != nullptr;
}

void MainMenuUI::ShowBanner() {
    // Set before the manager is looked up, so the flag records what the menu asked for even when
    // there are no ads to show.
    bannerRequested_ = true;
    if (AdsManager* ads = AdsManager::instance.Get().Get()) ads->ShowBannerAd();
}

void MainMenuUI::HideBanner() {
    bannerRequested_ = false;
    if (AdsManager* ads = AdsManager::instance.Get().Get()) ads->HideBannerAd();
}

void MainMenuUI::PlaySound(int cue) const {
    if (AudioManager* sound = AudioManager::instance()) sound->PlayOneShotAudio(cue);
}

// Picks the panel by the current theme on each call, so a caller has to finish with one theme's
// panels before selectedMode changes. Cricket has no panels and yields null, as in the four
// getters that follow.
platform::GameObject* MainMenuUI::ThemePlayMenu() const {
    switch (selectedMode.Get()) {
        case Mode::Political:
            return politicalPlayMenu;
        case Mode::Filmy:
            return filmyPlayMenu;
        case Mode::Cricket:
            break;
    }
    return nullptr;
}

platform::GameObject* MainMenuUI::ThemeLobby() const {
    switch (selectedMode.Get()) {
        case Mode::Political:
            return politicalLobby;
        case Mode::Filmy:
            return filmyLobby;
        case Mode::Cricket:
            break;
    }
    return nullptr;
}

platform::GameObject* MainMenuUI::ThemeVariants() const {
    switch (selectedMode.Get()) {
        case Mode::Political:
            return politicalVariants;
        case Mode::Filmy:
            return filmyVariants;
        case Mode::Cricket:
            break;
    }
    return nullptr;
}

platform::GameObject* MainMenuUI::ThemePlayerSelection() const {
    switch (selectedMode.Get()) {
        case Mode::Political:
            return politicalPlayerSelection;
        case Mode::Filmy:
            return filmyPlayerSelection;
        case Mode::Cricket:
            break;
    }
    return nullptr;
}

platform::Transform* MainMenuUI::ThemePartyList() const {
    switch (selectedMode.Get()) {
        case Mode::Political:
            return politicalSelectionTransform;
        case Mode::Filmy:
            return filmySelectionTransform;
        case Mode::Cricket:
            break;
    }
    return nullptr;
}

// ---- Start-up

void MainMenuUI::OnEnable() {
    // The index, the stored board and the preview are reset together, because the three must name
    // the same board.
    buttonIndex = 0;
    Settings().selectedBoard = 0;
    // The menu runs at normal speed whatever time scale was set before it.
    device().time.timeScale = 1;
    ShowBoardPreview();
}

void MainMenuUI::Start() {
    // The carousel opens on the theme chosen last, so that Play leads where the card says.
    ShowThemeCard(selectedMode.Get());
    bool routed = false;
    if (startInLobby.Get()) {
        // Cleared as soon as it is read, so one request routes the menu once and the next start
        // opens normally.
        startInLobby = false;
        routed = true;
        Show(mainMenu, false);
        ShowBanner();
        Settings().numberOfPlayers = 2;
        // Count and mode have to be in the settings before the lobby panel is activated.
        Settings().gameMode = GameMode::online;
        OpenLobby();
    }
    if (startInPartySelect.Get()) {
        startInPartySelect = false;
        routed = true;
        Show(mainMenu, false);
        ShowBanner();
        Settings().numberOfPlayers = 2;
        // Written directly instead of through ChooseWay, so the variant flags keep the values of
        // the last choice.
        Settings().gameMode = GameMode::vsai;
        SelectPlayer(2);
        ShowPlayerCount();
        Show(ThemePlayerSelection(), true);
    }
    // Both routes above ask for the banner; only a plain start on the first panel takes it away.
    if (!routed) HideBanner();
}

// ---- Theme carousel and first panel

void MainMenuUI::ShowThemeCard(Mode mode) {
    // Card numbers follow the carousel's order: Political 0, Filmy 1, Cricket 2. The number picks
    // both the holder's position and the lit dot, so the position table must keep this order.
    const int card = mode == Mode::Political ? 0 : (mode == Mode::Filmy ? 1 : 2);
    PlaceAt(themeHolder, THEME_HOLDER_POSITIONS[card]);
    for (int i = 0; i < 3; ++i) Show(themeDots[i], i == card);
    Show(playButton, mode != Mode::Cricket);
}

// Steps back through Cricket, Filmy, Political and stops there: unlike the board arrows, the theme
// arrows do not wrap. At the end the card stays put, but the click still sounds.
void MainMenuUI::LeftTheme() {
    const Mode m = selectedMode.Get();
    if (m == Mode::Filmy || m == Mode::Cricket) {
        selectedMode = m == Mode::Filmy ? Mode::Political : Mode::Filmy;
        ShowThemeCard(selectedMode.Get());
    }
    PlaySound(static_cast<int>(AudioName::Menu_Play));
}

void MainMenuUI::RightTheme() {
    const Mode m = selectedMode.Get();
    if (m == Mode::Political || m == Mode::Filmy) {
        selectedMode = m == Mode::Political ? Mode::Filmy : Mode::Cricket;
        ShowThemeCard(selectedMode.Get());
    }
    PlaySound(static_cast<int>(AudioName::Menu_Play));
}

void MainMenuUI::Play() {
    PlaySound(static_cast<int>(AudioName::Menu_Play));
    if (selectedMode.Get() == Mode::Cricket) return;  // its card has no play menu
    Show(mainMenu, false);
    Show(ThemePlayMenu(), true);
    ShowBanner();
}

void MainMenuUI::Exit() {
    device().application.Quit();
}

void MainMenuUI::OpenURL() {
    device().application.OpenURL(platform::CurrentSettings().studioWebPage);
}

void MainMenuUI::RateApp() {
    PlaySound(static_cast<int>(AudioName::Menu_Play));
    // The rating service lives across scene loads, from the program's start.
    if (AppRating* rating = device().FindObjectOfType<AppRating>(true)) {
        rating->RateApp();
    } else {
        Debug::LogWarning("No rating service to ask for a rating");
    }
}

// ---- Play menu

void MainMenuUI::PlayVsComputer() {
    ChooseWay(GameMode::vsai);
    SetPlayerCount(2);
    // This 2 is a party index, the third entry of the list, not the player count set just above.
    SelectPlayer(2);
    Show(ThemePlayerSelection(), true);
    PlaySound(static_cast<int>(AudioName::Menu_Play));
}

void MainMenuUI::OpenVariantsOptionMenu() {
    Show(ThemeVariants(), true);
    PlaySound(static_cast<int>(AudioName::Menu_Play));
}

void MainMenuUI::PlayVsComputerFirstVariant() {
    ChooseWay(GameMode::vsai, true, false);
    SetPlayerCount(2);
    SelectPlayer(2);
    // The variants panel is closed here because the party panel opens next and nothing later on
    // this path would close it.
    VariantsBack();
    Show(ThemePlayerSelection(), true);
    PlaySound(static_cast<int>(AudioName::Menu_Play));
}

void MainMenuUI::PlayVsComputerSecondVariant() {
    ChooseWay(GameMode::vsai, false, true);
    SetPlayerCount(2);
    SelectPlayer(2);
    VariantsBack();
    Show(ThemePlayerSelection(), true);
    PlaySound(static_cast<int>(AudioName::Menu_Play));
}

void MainMenuUI::VariantsBack() {
    Show(ThemeVariants(), false);
}

// Unlike the computer modes, this picks no party: selectedPartyIndex and its marks stay as they
// were.
void MainMenuUI::PlayVsLocal() {
    ChooseWay(GameMode::local);
    SetPlayerCount(2);
    Show(ThemePlayerSelection(), true);
    PlaySound(static_cast<int>(AudioName::Menu_Play));
}

void MainMenuUI::OpenLobby() {
    Show(ThemeLobby(), true);
}

void MainMenuUI::Play2P() {
    ChooseWay(GameMode::online);
    // The count is stored without redrawing the count marks, and before OpenLobby, so that it is
    // in place when the lobby panel becomes active.
    Settings().numberOfPlayers = 2;
    OpenLobby();
    PlaySound(static_cast<int>(AudioName::Menu_Play));
}

void MainMenuUI::Play3P() {
    // Online like Play2P: after a game against the computer the lobby would otherwise stay
    // offline and never connect.
    ChooseWay(GameMode::online);
    Settings().numberOfPlayers = 3;
    OpenLobby();
}

void MainMenuUI::Play4P() {
    ChooseWay(GameMode::online);
    Settings().numberOfPlayers = 4;
    OpenLobby();
}

void MainMenuUI::LeaveLobby() {
    if (platform::GameObject* panel = ThemeLobby()) {
        // ExitWindow runs while the panel has not yet been hidden. Back2 comes through here
        // without checking that the lobby was open, so ExitWindow has to cope with a lobby that
        // was not in use.
        if (auto* lobby = panel->GetComponent<Lobby>()) lobby->ExitWindow();
    }
    Show(ThemeLobby(), false);
}

// Goes back one level, from the lobby to the theme's play menu; Back2 goes all the way to the
// first panel.
void MainMenuUI::Back() {
    if (selectedMode.Get() == Mode::Cricket) return;
    Show(ThemePlayMenu(), true);
    LeaveLobby();
}

void MainMenuUI::Back2() {
    Show(mainMenu, true);
    if (selectedMode.Get() == Mode::Cricket) return;
    Show(ThemePlayMenu(), false);
    LeaveLobby();
}

// ---- Player selection

void MainMenuUI::SetPlayerCount(int count) {
    Settings().numberOfPlayers = count;
    ShowPlayerCount();
}

void MainMenuUI::ShowPlayerCount() {
    const int n = Settings().numberOfPlayers;
    // Every set of marks is updated, not just the current theme's, so whichever panel opens next
    // agrees with the settings.
    for (const auto& marks : playerCountMarks) {
        // Marks 0 to 2 stand for 2 to 4 players: a count of 3 lights mark 1 only, and a count
        // outside 2 to 4 lights none.
        for (int i = 0; i < 3; ++i) Show(marks[i], i + 2 == n);
    }
}

void MainMenuUI::P2() {
    // The board on view is stored along with the count, so the settings match the preview.
    Settings().selectedBoard = buttonIndex;
    SetPlayerCount(2);
    PlaySound(static_cast<int>(AudioName::Menu_Ballot_Paper));
}

void MainMenuUI::P3() {
    Settings().selectedBoard = buttonIndex;
    SetPlayerCount(3);
    PlaySound(static_cast<int>(AudioName::Menu_Ballot_Paper));
}

void MainMenuUI::P4() {
    Settings().selectedBoard = buttonIndex;
    SetPlayerCount(4);
    PlaySound(static_cast<int>(AudioName::Menu_Ballot_Paper));
}

void MainMenuUI::ShowBoardPreview() {
    for (int board = 0; board < 3; ++board) {
        for (platform::GameObject* preview : BUttonIndex[board])
            Show(preview, board == buttonIndex);
    }
}

void MainMenuUI::LeftBtn() {
    --buttonIndex;
    // Wraps by hand because the C++ remainder of -1 by 3 is -1, not 2: from board 0 the index goes
    // to -1 and then to 2.
    if (buttonIndex < 0) buttonIndex = 2;
    buttonIndex %= 3;
    ShowBoardPreview();
    Settings().selectedBoard = buttonIndex;
}

void MainMenuUI::RightBtn() {
    ++buttonIndex;
    buttonIndex %= 3;
    ShowBoardPreview();
    Settings().selectedBoard = buttonIndex;
}

void MainMenuUI::SelectPlayer(int index) {
    const Mode mode = selectedMode.Get();
    platform::Transform* list = ThemePartyList();
    // Checked before anything changes, so a refused index leaves the old party marked and stored.
    // A missing list is not refused: the choice is still stored, and MarkParty then draws nothing.
    // Cricket skips the check because it has no list.
    if (mode != Mode::Cricket && (index < 0 || (list && index >= list->childCount()))) {
        Debug::LogWarning("SelectPlayer: the theme has no party " + std::to_string(index));
        return;
    }
    const int previous = Settings().selectedPartyIndex;
    // The old party is unmarked before the new one is marked; in the other order, choosing the
    // same party again would leave it without marks. A stored -1 means there is no party to
    // unmark.
    if (previous != -1 && mode != Mode::Cricket) MarkParty(list, previous, false);
    Settings().selectedPartyIndex = index;
    if (mode == Mode::Cricket) {
        PlaySound(static_cast<int>(AudioName::Menu_Ballot_Box));
        return;
    }
    MarkParty(list, index, true);
    // The film carousel follows the choice however it was made (the way in selects party 2).
    if (mode == Mode::Filmy) PlaceFilmList(index);
    PlaySound(static_cast<int>(AudioName::Menu_Ballot_Box));
}

void MainMenuUI::PlaceFilmList(int k) {
    // Entries lie 500 units apart and party 2 sits at the origin: k = 0 gives x = 1000, k = 2
    // gives 0 and k = 6 gives -2000.
    PlaceAt(filmySelectionTransform, {1000.0f - 500.0f * static_cast<float>(k), 0, 0});
}

void MainMenuUI::FilmyLeftSelect() {
    const int k = Settings().selectedPartyIndex;
    // Stops at the first party without wrapping, and also rejects a stored -1 or an index too
    // large for the film list.
    if (k < 1 || k >= FILM_PARTIES) return;
    PlaceFilmList(k - 1);
    SelectPlayer(k - 1);
}

void MainMenuUI::FilmyRightSelect() {
    const int k = Settings().selectedPartyIndex;
    // The last step allowed is from party 5 to 6; with no party stored (-1) the arrow does
    // nothing.
    if (k < 0 || k >= FILM_PARTIES - 1) return;
    PlaceFilmList(k + 1);
    SelectPlayer(k + 1);
}

void MainMenuUI::StartGame() {
    PlaySound(static_cast<int>(AudioName::Menu_Play));
    const Mode mode = selectedMode.Get();
    if (mode == Mode::Cricket) return;
    // Only the scene's name depends on the theme. Mode, count, board and party are not passed on
    // here; they stay in MatchSettings::Current().
    const char* scene = mode == Mode::Political ? "PoliticalMainScene" : "FilmyMainScene";
    if (fader) {
        fader->FadeTo(scene);
    } else {
        device().scenes.LoadScene(scene);
    }
}

// Swaps the panels only: the mode, count and party already chosen stay in the settings until
// another choice overwrites them.
void MainMenuUI::GoBackToPlayMenuFromLocalPlayerSelection() {
    Show(ThemePlayMenu(), true);
    Show(ThemePlayerSelection(), false);
    PlaySound(static_cast<int>(AudioName::Menu_Play));
}
