/*
 * Builds the main menu as one tree of panels and wires its buttons to MainMenuUI or to a theme's
 * Lobby. Build makes the first panel, then for each theme a play menu, a quick-games popup, a
 * player selection and a lobby. These start hidden, and their objects are stored in fields of the
 * menu or the lobby, which is how those classes reach them afterwards. The helpers create and
 * connect objects; the player's choices are kept by MainMenuUI and Lobby. Many objects carry the
 * theme's name as a prefix, which keeps the two sets apart.
 */
#include "scenes/main_menu_scene.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "assets/parties.h"
#include "assets/procedural_art.h"
#include "assets/sounds.h"
#include "core/screen_fader.h"
#include "online/connection_notice.h"
#include "online/lobby.h"
#include "platform/net/network_view.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/scene_sound.h"
#include "scenes/ui_kit.h"
#include "services/audio_manager.h"
#include "ui/main_menu_ui.h"
#include "ui/safe_area.h"
#include "ui/text_animation.h"

namespace main_menu_scene {

namespace {

using platform::Color;
using platform::GameObject;
using platform::RectTransform;
using platform::Transform;
using platform::Vector2;
using namespace ui_kit;

// The gold of the stars on the board previews and the rating face: the same in both themes.
const Color GOLD = Color::FromBytes(255, 204, 64);
const Color INK = Color::FromBytes(40, 30, 20);
// The unlit dots of the theme carousel.
const Color DIM = Color(1, 1, 1, 0.3f);

// Any text other than exactly "Filmy" gives the election palette, so a misspelt prefix shows up as
// wrong colours and not as an error.
const assets::UiPalette& PaletteOf(const std::string& t) {
    return assets::PaletteOf(t == "Filmy" ? assets::Theme::Filmy : assets::Theme::Political);
}

// The prefix of a theme's panels; the card without a theme dresses as the election.
std::string ThemeName(MainMenuUI::Mode mode) {
    return mode == MainMenuUI::Mode::Filmy ? "Filmy" : "Political";
}

// Dresses the first panel in the colours of the theme whose card is on show: the background,
// the title and the buttons' faces change with the card.
class ThemeBackdrop : public platform::Behaviour {
  public:
    // Filled in by Build after the panel is made, because the background lies outside the panel;
    // LateUpdate skips it while it is null.
    platform::Image* background = nullptr;
    platform::Text* title = nullptr;
    // Both lists point to objects of the first panel and are followed without a check, so they
    // must hold no null and nothing that is destroyed before this component.
    std::vector<platform::Text*> texts;
    std::vector<ui_kit::ButtonFace*> faces;

    // Compares the theme on show with the one painted last and returns early when they match, so
    // the repaint runs once per change and not once per frame. The first call with a themed card
    // paints in any case, because shown_ starts empty.
    void LateUpdate() override {
        const MainMenuUI::Mode mode = MainMenuUI::selectedMode.Get();
        if (mode == MainMenuUI::Mode::Cricket) return;  // it keeps the look it had
        const std::string name = ThemeName(mode);
        if (name == shown_) return;
        shown_ = name;
        const assets::UiPalette& p = PaletteOf(name);
        if (background) background->color = p.background;
        if (title) title->color = p.accent;
        for (platform::Text* t : texts) t->color = p.text;
        for (ui_kit::ButtonFace* f : faces) {
            f->base = p.button;
            if (auto* image = f->gameObject().GetComponent<platform::Image>()) f->Show(*image);
            if (auto* label = f->gameObject().GetComponentInChildren<platform::Text>(true))
                label->color = p.buttonInk;
        }
    }

  private:
    std::string shown_;
};

constexpr const char* BOARD_NAMES[3] = {"CLASSIC", "MEADOW", "MIDNIGHT"};

// A small picture of a board look: the cross with the four yards in the seat colours.
platform::Texture DrawBoardPreview(int look) {
    static constexpr Color GROUND[3] = {Color::FromBytes(214, 178, 120),
                                        Color::FromBytes(120, 180, 96),
                                        Color::FromBytes(36, 44, 86)};
    static constexpr Color TRACK[3] = {Color::FromBytes(250, 238, 210),
                                       Color::FromBytes(236, 246, 220),
                                       Color::FromBytes(150, 164, 210)};
    constexpr int S = 150;
    constexpr float C = S / 15.0f;  // one square
    platform::Texture t = assets::BlankTexture("board-preview-" + std::to_string(look), S, S);
    assets::FillRoundedRect(t, 0, 0, S, S, 10, GROUND[look]);
    // The board is 15 squares across, so at 150 pixels a square is 10 wide: this arm covers x from
    // 60 to 90, and the next one the same span of y.
    assets::FillRect(t, 6 * C, 0, 9 * C, S, TRACK[look]);
    assets::FillRect(t, 0, 6 * C, S, 9 * C, TRACK[look]);
    // Yards: RED bottom-left, GREEN bottom-right, YELLOW top-right, BLUE top-left.
    const Color yards[4] = {Color::FromBytes(220, 50, 50), Color::FromBytes(40, 170, 70),
                            Color::FromBytes(240, 200, 30), Color::FromBytes(40, 110, 230)};
    // Top-left corners of the four 6 by 6 corner areas, with y growing downwards. Each yard is
    // inset by one square: RED starts from (0, 90) and fills x from 10 to 50 and y from 100 to
    // 140. The order must match the colours above.
    const Vector2 corners[4] = {{0, 9 * C}, {9 * C, 9 * C}, {9 * C, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        assets::FillRoundedRect(t, corners[i].x + C, corners[i].y + C, corners[i].x + 5 * C,
                                corners[i].y + 5 * C, 4, yards[i]);
    }
    assets::Star(t, S / 2.0f, S / 2.0f, 1.4f * C, 0.6f * C, 5, -90, GOLD);
    return t;
}

// A white disc for the carousel's dots, tinted by the image's colour.
platform::SpritePtr DotSprite() {
    // Drawn once per process and never changed afterwards.
    static const platform::SpritePtr sprite = [] {
        // A radius of 15 in a 32 pixel texture leaves a pixel of margin, so the disc's edge is not
        // cut off.
        auto t = std::make_shared<platform::Texture>(assets::BlankTexture("dot", 32, 32));
        assets::FillCircle(*t, 16, 16, 15, Color::White());
        return std::make_shared<platform::Sprite>(platform::Sprite{t->name, t});
    }();
    return sprite;
}

// The first call draws all three looks, whichever is asked for, and later calls share them. The
// look must be 0, 1 or 2, as the index is not checked.
platform::SpritePtr BoardPreviewSprite(int look) {
    // Drawn once per process and never changed afterwards.
    static const std::array<platform::SpritePtr, 3> sprites = [] {
        std::array<platform::SpritePtr, 3> s;
        for (int i = 0; i < 3; ++i) {
            auto texture = std::make_shared<platform::Texture>(DrawBoardPreview(i));
            s[i] = std::make_shared<platform::Sprite>(platform::Sprite{texture->name, texture});
        }
        return s;
    }();
    return sprites[look];
}

// A button in the theme's colours.
platform::Button* Button(platform::Device& d, Transform* parent, const assets::UiPalette& P,
                         const std::string& name, const std::string& caption, Vector2 anchor,
                         Vector2 size, Vector2 at, std::function<void()> onClick) {
    // The face colour goes in with the call, but the caption is a child that MakeButton creates,
    // so its ink can only be set afterwards.
    platform::Button* b =
        MakeButton(d, parent, name, caption, anchor, size, at, std::move(onClick), P.button);
    if (auto* label = b->gameObject().GetComponentInChildren<platform::Text>(true))
        label->color = P.buttonInk;
    return b;
}

// The face of the rating button: a star on a disc, in the style of the sound switches.
platform::SpritePtr RateFaceSprite() {
    // Drawn once per process and never changed afterwards.
    static const platform::SpritePtr sprite = [] {
        auto t = std::make_shared<platform::Texture>(
            assets::DrawButtonFace(64, 64, GOLD, assets::FaceState::Normal));
        t->name = "rate-face";
        assets::Star(*t, 64, 60, 36, 15, 5, -90, INK);
        return std::make_shared<platform::Sprite>(platform::Sprite{t->name, t});
    }();
    return sprite;
}

// The first panel: title, theme carousel with dots, Play, Exit, the web-page button and the round
// buttons for rating, sound and music.
ThemeBackdrop* BuildMainPanel(platform::Device& d, Transform* root, MainMenuUI* menu,
                              AudioManager* sound, const assets::UiPalette& P) {
    GameObject* panel = MakePanel(d, root, "MainMenuPanel");
    menu->mainMenu = panel;
    Transform* p = &panel->transform;
    auto* backdrop = panel->AddComponent<ThemeBackdrop>();
    backdrop->title =
        MakeText(d, p, "Title", "HOMEWARD", {0.5f, 0}, {640, 120}, {0, 110}, 76, P.accent);
    backdrop->texts.push_back(MakeText(d, p, "Subtitle", "Race your tokens home!", {0.5f, 0},
                                       {640, 50}, {0, 220}, assets::TypeScale::BODY, P.text));

    GameObject* carousel = MakeBox(d, p, "ThemeCarousel", {0.5f, 0.5f}, {720, 560}, {0, -190});
    GameObject* holder =
        MakeBox(d, &carousel->transform, "ThemeHolder", {0.5f, 0.5f}, {520, 480}, {0, 100});
    // The three cards are children of this holder, so moving it alone changes which card is in the
    // middle.
    menu->themeHolder = &holder->transform;
    struct CardInfo {
        const char* name;
        const char* title;
        float x;
    };
    // The cards stand 720 apart with the film card in the middle: shifting the holder by 720
    // brings the election card there, and by -720 the cricket card.
    static constexpr CardInfo CARDS[3] = {{"PoliticalCard", "ELECTION", -720},
                                          {"FilmyCard", "FILM AWARDS", 0},
                                          {"CricketCard", "CRICKET", 720}};
    for (int c = 0; c < 3; ++c) {
        platform::Image* card = MakeCard(d, &holder->transform, CARDS[c].name, {0.5f, 0.5f},
                                         {520, 480}, {CARDS[c].x, 0}, P.card);
        Transform* ct = &card->gameObject().transform;
        MakeText(d, ct, std::string(CARDS[c].name) + "Title", CARDS[c].title, {0.5f, 0}, {480, 80},
                 {0, 24}, assets::TypeScale::TITLE, P.buttonInk);
        // The third card has no theme behind it and gets a caption in place of emblems. It must
        // leave the loop here, since the choice of theme below would treat it as the film one.
        if (c == 2) {
            MakeText(d, ct, "CricketSoon", "COMING SOON", {0.5f, 0.5f}, {480, 80}, {0, 40},
                     assets::TypeScale::HEADING, P.cardMuted);
            continue;
        }
        const assets::Theme theme = c == 0 ? assets::Theme::Political : assets::Theme::Filmy;
        // Four emblems in a two by two grid with a step of 170: k = 0 sits at (-85, -20) and k = 3
        // at (85, 150).
        for (int k = 0; k < 4; ++k) {
            MakeImage(d, ct, std::string(CARDS[c].name) + "Emblem" + std::to_string(k),
                      {0.5f, 0.5f}, {150, 150},
                      {-85.0f + 170.0f * (k % 2), -20.0f + 170.0f * (k / 2)}, Color::White(),
                      assets::PartySprite(theme, k));
        }
    }
    MakeIconButton(
        d, p, "LeftThemeButton", assets::Icon::Back, {0, 0.5f}, {80, 110}, {10, -190},
        [menu] { menu->LeftTheme(); }, P.button, P.buttonInk);
    MakeIconButton(
        d, p, "RightThemeButton", assets::Icon::Forward, {1, 0.5f}, {80, 110}, {-10, -190},
        [menu] { menu->RightTheme(); }, P.button, P.buttonInk);

    GameObject* dots = MakeBox(d, p, "ThemeDots", {0.5f, 0.5f}, {160, 30}, {0, 175});
    for (int i = 0; i < 3; ++i) {
        const Vector2 at{-45.0f + 45.0f * i, 0};
        // Each dot is two images on one spot: a faint base that is always there and a lit one
        // above it. The lit one is larger, 24 against 20, so it covers its base completely, and it
        // alone is handed to the menu.
        MakeImage(d, &dots->transform, "ThemeDotBase" + std::to_string(i), {0.5f, 0.5f}, {20, 20},
                  at, DIM, DotSprite())
            ->raycastTarget = false;
        platform::Image* dot = MakeImage(d, &dots->transform, "ThemeDot" + std::to_string(i),
                                         {0.5f, 0.5f}, {24, 24}, at, P.accent, DotSprite());
        dot->raycastTarget = false;
        menu->themeDots[i] = &dot->gameObject();
    }

    menu->playButton =
        &Button(d, p, P, "PlayButton", "PLAY", {0.5f, 1}, {340, 110}, {0, -290}, [menu] {
             menu->Play();
         })->gameObject();
    Button(d, p, P, "WebPageButton", "OUR WEBSITE", {0.5f, 1}, {300, 80}, {-165, -180},
           [menu] { menu->OpenURL(); });
    Button(d, p, P, "ExitButton", "EXIT", {0.5f, 1}, {300, 80}, {165, -180},
           [menu] { menu->Exit(); });

    // The round buttons along the bottom: rating, sound and music.
    constexpr float ROUND = 88;
    constexpr float ROW = -68;
    // The button's own face is clear and what the player sees is the star image on top of it. That
    // image takes no taps, or it would keep them from the button.
    platform::Button* rate = MakeButton(
        d, p, "RateButton", "", {0.5f, 1}, {ROUND, ROUND}, {-150, ROW}, [menu] { menu->RateApp(); },
        Color::Clear());
    platform::Image* star = MakeImage(d, &rate->gameObject().transform, "RateFace", {0.5f, 0.5f},
                                      {ROUND, ROUND}, {}, Color::White(), RateFaceSprite());
    star->raycastTarget = false;
    MakeText(d, &rate->gameObject().transform, "RateCaption", "RATE US", {0.5f, 1},
             {ROUND + 60, 34}, {0, 38}, assets::TypeScale::CAPTION, P.text);
    MakeSoundSwitch(d, p, sound, SoundSwitch::Sound, "SoundSwitch", {0.5f, 1}, ROUND, {0, ROW},
                    "SOUND");
    MakeSoundSwitch(d, p, sound, SoundSwitch::Music, "MusicSwitch", {0.5f, 1}, ROUND, {150, ROW},
                    "MUSIC");
    // MakeSoundSwitch makes its captions itself, so they are collected by name. The names must
    // agree with those used above: one that is not found is skipped, and that caption then keeps
    // its first colour when the card changes.
    for (const char* caption : {"RateCaption", "SoundSwitchCaption", "MusicSwitchCaption"}) {
        if (GameObject* o = d.Find(caption))
            backdrop->texts.push_back(o->GetComponent<platform::Text>());
    }
    // RateButton is not in this list. Its own face is clear, and a repaint would give it the
    // theme's button colour behind the star.
    for (const char* button :
         {"PlayButton", "WebPageButton", "ExitButton", "LeftThemeButton", "RightThemeButton"}) {
        if (GameObject* o = d.Find(button))
            backdrop->faces.push_back(o->GetComponent<ui_kit::ButtonFace>());
    }
    return backdrop;
}

// A full-screen panel of a theme, hidden until a button opens it.
GameObject* ThemePanel(platform::Device& d, Transform* root, const assets::UiPalette& P,
                       const std::string& name, const std::string& title) {
    GameObject* panel = MakePanel(d, root, name, P.panel);
    MakeText(d, &panel->transform, name + "Title", title, {0.5f, 0}, {660, 100}, {0, 115},
             assets::TypeScale::TITLE, P.accent);
    FadeInOnShow(*panel);
    // The callers go on adding content after this, so the rest of the panel is created under an
    // inactive parent and comes into view together with it.
    panel->SetActive(false);
    return panel;
}

// t is both the prefix of the object names and the key to the palette and to the menu's field, so
// it has to be "Political" or "Filmy". Any other text would be dressed as the election but stored
// as the film panel.
void BuildPlayMenu(platform::Device& d, Transform* root, MainMenuUI* menu, const std::string& t,
                   const std::string& themeTitle) {
    const assets::UiPalette& P = PaletteOf(t);
    GameObject* panel = ThemePanel(d, root, P, t + "PlayMenu", themeTitle);
    Transform* p = &panel->transform;
    const Vector2 size{460, 100};
    Button(d, p, P, t + "VsComputerButton", "VS COMPUTER", {0.5f, 0}, size, {0, 240},
           [menu] { menu->PlayVsComputer(); });
    Button(d, p, P, t + "VariantsButton", "QUICK GAMES", {0.5f, 0}, size, {0, 370},
           [menu] { menu->OpenVariantsOptionMenu(); });
    Button(d, p, P, t + "VsLocalButton", "PASS AND PLAY", {0.5f, 0}, size, {0, 500},
           [menu] { menu->PlayVsLocal(); });
    MakeText(d, p, t + "OnlineLabel", "PLAY ONLINE", {0.5f, 0}, {460, 60}, {0, 660},
             assets::TypeScale::HEADING, P.text);
    // The digits are captions only; the number of players is fixed by which method the button
    // calls. At 130 wide and 160 apart, the three buttons leave gaps of 30.
    Button(d, p, P, t + "Online2PButton", "2", {0.5f, 0}, {130, 100}, {-160, 740},
           [menu] { menu->Play2P(); });
    Button(d, p, P, t + "Online3PButton", "3", {0.5f, 0}, {130, 100}, {0, 740},
           [menu] { menu->Play3P(); });
    Button(d, p, P, t + "Online4PButton", "4", {0.5f, 0}, {130, 100}, {160, 740},
           [menu] { menu->Play4P(); });
    Button(d, p, P, t + "PlayMenuBack", "BACK", {0.5f, 1}, {260, 90}, {0, -80},
           [menu] { menu->Back2(); });
    (t == "Political" ? menu->politicalPlayMenu : menu->filmyPlayMenu) = panel;
}

void BuildVariants(platform::Device& d, Transform* root, MainMenuUI* menu, const std::string& t) {
    const assets::UiPalette& P = PaletteOf(t);
    // A popup and not a full panel: a sheet of 70 percent black with a card on it. It is made
    // after the play menu and so drawn over it, with the menu still showing through.
    GameObject* panel = MakePanel(d, root, t + "Variants", Color(0, 0, 0, 0.7f));
    GameObject* box =
        &MakeCard(d, &panel->transform, t + "VariantsBox", {0.5f, 0.5f}, {560, 560}, {}, P.popup)
             ->gameObject();
    FadeInOnShow(*panel, box);
    Transform* b = &box->transform;
    MakeText(d, b, t + "VariantsTitle", "QUICK GAMES", {0.5f, 0}, {520, 80}, {0, 30},
             assets::TypeScale::TITLE, P.accent);
    MakeText(d, b, t + "VariantsInfo", "First token home wins!", {0.5f, 0}, {520, 50}, {0, 110},
             assets::TypeScale::BODY, P.text);
    Button(d, b, P, t + "TimedButton", "5 MINUTES", {0.5f, 0}, {420, 100}, {0, 190},
           [menu] { menu->PlayVsComputerFirstVariant(); });
    Button(d, b, P, t + "TurnsButton", "20 TURNS", {0.5f, 0}, {420, 100}, {0, 320},
           [menu] { menu->PlayVsComputerSecondVariant(); });
    Button(d, b, P, t + "VariantsBack", "BACK", {0.5f, 1}, {240, 80}, {0, -30},
           [menu] { menu->VariantsBack(); });
    panel->SetActive(false);
    (t == "Political" ? menu->politicalVariants : menu->filmyVariants) = panel;
}

// One party entry: the button, then in this order the selection frame, the own mark and the
// rival mark (hidden), and the emblem and name.
GameObject* PartyEntry(platform::Device& d, Transform* list, const assets::UiPalette& P,
                       const std::string& name, Vector2 size, Vector2 at,
                       platform::SpritePtr emblem, const std::string& caption,
                       std::function<void()> onClick) {
    platform::Button* button =
        MakeButton(d, list, name, "", {0.5f, 0.5f}, size, at, std::move(onClick), P.card);
    Transform* e = &button->gameObject().transform;
    // The frame is as large as the button and covers its whole face when shown. The emblem and the
    // name are created later, which keeps them drawn above it; made earlier, they would vanish
    // when the party is selected.
    platform::Image* frame = MakeCard(d, e, name + "Frame", {0.5f, 0.5f}, size, {}, P.accent);
    auto mark = [](Color c) { return ButtonFaceSprite(40, 40, c, assets::FaceState::Normal); };
    platform::Image* own = MakeImage(d, e, name + "OwnMark", {1, 0}, {40, 40}, {-6, 6},
                                     Color::White(), mark(Color::FromBytes(40, 170, 70)));
    platform::Image* rival = MakeImage(d, e, name + "RivalMark", {0, 0}, {40, 40}, {6, 6},
                                       Color::White(), mark(Color::FromBytes(220, 50, 50)));
    // The three start hidden, and they let taps through so that a mark shown later does not block
    // part of the button.
    for (platform::Image* i : {frame, own, rival}) {
        i->raycastTarget = false;
        i->gameObject().SetActive(false);
    }
    // Seven tenths of the width: 112 in a 160 by 190 entry and 280 in a 400 by 380 one. Starting
    // 10 below the top, the emblem ends at 122 or 290, which leaves room for the name, whose 40
    // high line begins at 142 or 332.
    const float emblemSize = size.x * 0.7f;
    MakeImage(d, e, name + "Emblem", {0.5f, 0}, {emblemSize, emblemSize}, {0, 10}, Color::White(),
              std::move(emblem))
        ->raycastTarget = false;
    MakeText(d, e, name + "Name", caption, {0.5f, 1}, {size.x, 40}, {0, -8},
             size.x > 200 ? assets::TypeScale::BODY : assets::TypeScale::CAPTION, P.buttonInk);
    return &button->gameObject();
}

void BuildPlayerSelection(platform::Device& d, Transform* root, MainMenuUI* menu,
                          const std::string& t, assets::Theme theme) {
    const assets::UiPalette& P = assets::PaletteOf(theme);
    GameObject* panel = ThemePanel(d, root, P, t + "PlayerSelection", "CHOOSE YOUR PARTY");
    Transform* p = &panel->transform;
    const auto& parties = assets::Parties(theme);

    if (theme == assets::Theme::Political) {
        GameObject* list = MakeBox(d, p, "PoliticalPartyList", {0.5f, 0}, {680, 400}, {0, 225});
        for (int k = 0; k < static_cast<int>(parties.size()); ++k) {
            // Four entries to a row, with columns 170 and rows 200 apart: party 5 is in column 1
            // of row 1, at (-85, 100).
            const Vector2 at{-255.0f + 170.0f * (k % 4), -100.0f + 200.0f * (k / 4)};
            // k is copied into the callback, so each button keeps its own party index after the
            // loop has moved on. The same index picks the emblem and the name, and all three must
            // refer to the same list.
            PartyEntry(d, &list->transform, P, "PoliticalParty" + std::to_string(k), {160, 190}, at,
                       assets::PartySprite(theme, k), parties[k].shortName,
                       [menu, k] { menu->SelectPlayer(k); });
        }
        // Each theme's call fills only its own field; the film branch fills the other.
        menu->politicalSelectionTransform = &list->transform;
    } else {
        // The film carousel: party k sits at 500 k - 1000, so the list at 1000 - 500 k shows it.
        // The list moves inside a strip of its own, which keeps its place on the panel.
        GameObject* strip = MakeBox(d, p, "FilmyCarousel", {0.5f, 0}, {720, 380}, {0, 225});
        GameObject* list =
            MakeBox(d, &strip->transform, "FilmyPartyList", {0.5f, 0.5f}, {400, 380}, {0, 0});
        for (int k = 0; k < static_cast<int>(parties.size()); ++k) {
            // Entries are 400 wide and 500 apart, which leaves gaps of 100. Party 2 sits at 0, so
            // it is the one in the middle while the list is still at the place where it is built.
            PartyEntry(d, &list->transform, P, "FilmyParty" + std::to_string(k), {400, 380},
                       {500.0f * k - 1000.0f, 0}, assets::PartySprite(theme, k),
                       parties[k].shortName, [menu, k] { menu->SelectPlayer(k); });
        }
        menu->filmySelectionTransform = &list->transform;
        // The arrows belong to the panel and not to the list, so they stay put while the list
        // moves, and being made after the strip they are drawn over the entries that pass beneath
        // them.
        MakeIconButton(
            d, p, "FilmyLeftSelect", assets::Icon::Back, {0, 0}, {80, 160}, {10, 335},
            [menu] { menu->FilmyLeftSelect(); }, P.button, P.buttonInk);
        MakeIconButton(
            d, p, "FilmyRightSelect", assets::Icon::Forward, {1, 0}, {80, 160}, {-10, 335},
            [menu] { menu->FilmyRightSelect(); }, P.button, P.buttonInk);
    }

    // Player count.
    MakeText(d, p, t + "PlayersLabel", "PLAYERS", {0.5f, 0}, {400, 50}, {0, 640},
             assets::TypeScale::BODY, P.text);
    std::array<GameObject*, 3> marks{};
    for (int i = 0; i < 3; ++i) {
        const int count = i + 2;
        platform::Button* b =
            Button(d, p, P, t + "P" + std::to_string(count) + "Button", std::to_string(count),
                   {0.5f, 0}, {130, 90}, {-160.0f + 160.0f * i, 695}, [menu, count] {
                       // The menu has a method for each count instead of one with a parameter. The
                       // captured count is 2, 3 or 4, so exactly one of these lines runs.
                       if (count == 2) menu->P2();
                       if (count == 3) menu->P3();
                       if (count == 4) menu->P4();
                   });
        platform::Image* mark =
            MakeImage(d, &b->gameObject().transform, t + "P" + std::to_string(count) + "Chosen",
                      {0.5f, 1}, {110, 10}, {0, -6}, P.buttonInk);
        mark->raycastTarget = false;
        // No count is marked while the panel is built; showing the mark of the current choice is
        // left to the menu. Place i in the set stands for i + 2 players.
        mark->gameObject().SetActive(false);
        marks[i] = &mark->gameObject();
    }
    // Build goes through the election before the film theme, so the sets are appended in that
    // order.
    menu->playerCountMarks.push_back(marks);

    // Board selector.
    MakeText(d, p, t + "BoardLabel", "BOARD", {0.5f, 0}, {400, 50}, {0, 805},
             assets::TypeScale::BODY, P.text);
    for (int look = 0; look < 3; ++look) {
        // The three previews share one spot, so only the chosen one may be active, or the last
        // would cover the others. Nothing is hidden here, unlike in BoardSelector: the menu is
        // given the objects and has to do it.
        platform::Image* preview =
            MakeImage(d, p, t + "BoardPreview" + std::to_string(look), {0.5f, 0}, {150, 150},
                      {0, 860}, Color::White(), BoardPreviewSprite(look));
        preview->raycastTarget = false;
        MakeText(d, &preview->gameObject().transform, t + "BoardName" + std::to_string(look),
                 BOARD_NAMES[look], {0.5f, 1}, {240, 40}, {0, 44}, assets::TypeScale::CAPTION,
                 P.muted);
        // Grouped by look and then by theme: BUttonIndex[1] gathers the MEADOW previews of both
        // themes, so a change of look can be applied to both panels at once.
        menu->BUttonIndex[look].push_back(&preview->gameObject());
    }
    MakeIconButton(
        d, p, t + "BoardLeftButton", assets::Icon::Back, {0.5f, 0}, {80, 120}, {-150, 875},
        [menu] { menu->LeftBtn(); }, P.button, P.buttonInk);
    MakeIconButton(
        d, p, t + "BoardRightButton", assets::Icon::Forward, {0.5f, 0}, {80, 120}, {150, 875},
        [menu] { menu->RightBtn(); }, P.button, P.buttonInk);

    Button(d, p, P, t + "PlayerSelectionBack", "BACK", {0.5f, 1}, {240, 90}, {-150, -40},
           [menu] { menu->GoBackToPlayMenuFromLocalPlayerSelection(); });
    Button(d, p, P, t + "StartGameButton", "START", {0.5f, 1}, {240, 90}, {150, -40},
           [menu] { menu->StartGame(); });
    (t == "Political" ? menu->politicalPlayerSelection : menu->filmyPlayerSelection) = panel;
}

// A one-line text field with a hint while it is empty.
platform::InputField* MakeField(platform::Device& d, Transform* parent, const assets::UiPalette& P,
                                const std::string& name, const std::string& hint, Vector2 anchor,
                                Vector2 size, Vector2 at) {
    platform::Image* back =
        MakeImage(d, parent, name, anchor, size, at, Color::White(),
                  PanelFaceSprite(static_cast<int>(size.x), static_cast<int>(size.y), P.card));
    GameObject* o = &back->gameObject();
    auto* field = o->AddComponent<platform::InputField>();
    // The limit for room names is built in here, so a field for anything else would need a limit
    // of its own.
    field->characterLimit = Lobby::MAX_ROOM_NAME;
    // The text is 24 narrower than the field, which leaves 12 free on each side. It and the hint
    // take no taps, so that a tap on the words still reaches the field.
    platform::Text* text =
        MakeText(d, &o->transform, name + "Text", "", {0.5f, 0.5f}, {size.x - 24, size.y}, {},
                 assets::TypeScale::BODY, P.buttonInk);
    text->raycastTarget = false;
    field->textComponent = text;
    platform::Text* placeholder =
        MakeText(d, &o->transform, name + "Hint", hint, {0.5f, 0.5f}, {size.x - 24, size.y}, {},
                 assets::TypeScale::CAPTION, P.cardMuted);
    placeholder->raycastTarget = false;
    field->placeholder = placeholder;
    return field;
}

// A box over the lower part of the lobby, which leaves the room-name field above it in reach.
GameObject* LobbyPopup(platform::Device& d, Transform* parent, const assets::UiPalette& P,
                       const std::string& name, const std::string& title) {
    // The box hangs from the bottom edge. It begins 190 above it, clear of the BACK button that
    // reaches up to 170, and ends at 985. Making it taller moves its top towards the room-name
    // field, which has to stay in reach because the friends box joins a room by what is typed
    // there.
    GameObject* box =
        &MakeCard(d, parent, name, {0.5f, 1}, {680, 795}, {0, -190}, P.popup)->gameObject();
    MakeText(d, &box->transform, name + "Title", title, {0.5f, 0}, {640, 70}, {0, 20},
             assets::TypeScale::HEADING, P.accent);
    // Closing only hides the box and tells the lobby nothing, so whatever was chosen in it stays
    // chosen when it opens again.
    MakeIconButton(
        d, &box->transform, name + "Close", assets::Icon::Close, {1, 0}, {70, 70}, {-14, 14},
        [box] { box->SetActive(false); }, P.button, P.buttonInk);
    FadeInOnShow(*box, box);
    box->SetActive(false);
    return box;
}

// A waiting line whose dots count up while it shows. The words stand still: they end where the
// dots begin, and the line with all three dots stands about in the middle.
GameObject* WaitingText(platform::Device& d, Transform* parent, const assets::UiPalette& P,
                        const std::string& name, const std::string& words, Vector2 anchor,
                        Vector2 at) {
    constexpr int SIZE = 32;
    constexpr float DOTS_WIDTH = 30;
    // The lettering's capitals are about two thirds of the size wide.
    const float wordsWidth = 0.66f * SIZE * static_cast<float>(words.size());
    // The point where the words stop, measured from the middle of the line. For "CONNECTING", ten
    // characters are taken as 211.2 wide; with 30 for the dots that makes 241.2, half of it is
    // 120.6, and the words end at 90.6.
    const float end = (wordsWidth + DOTS_WIDTH) / 2 - DOTS_WIDTH;
    GameObject* line = MakeBox(d, parent, name, anchor, {660, 50}, at);
    // A 640 wide box centred 320 to the left of that point has its right edge exactly there, and
    // the right alignment puts the last letter on it. The longest line used, with 29 characters,
    // is taken as about 612 wide and still fits; a much longer one would not.
    MakeText(d, &line->transform, name + "Words", words, {0.5f, 0.5f}, {640, 50}, {end - 320, 0},
             SIZE, P.text)
        ->alignment = platform::TextAnchor::MiddleRight;
    platform::Text* dots =
        MakeText(d, &line->transform, name + "Dots", "", {0.5f, 0.5f}, {DOTS_WIDTH + 30, 50},
                 {end + (DOTS_WIDTH + 30) / 2, 0}, SIZE, P.text);
    // Aligned to the left edge of its box, which lies where the words end, so that new dots are
    // added on the right. Centred dots would shift with every change.
    dots->alignment = platform::TextAnchor::MiddleLeft;
    // Only the dots are handed to the animation, so the words are never rewritten.
    line->AddComponent<TextAnimation>()->dotText = dots;
    return line;
}

// One room of the room list: its name, how many are in it and how many fit.
twoPlayerLobby* RoomListEntry(platform::Device& d, Transform* parent, const assets::UiPalette& P,
                              int row) {
    // The row is made without a click action and with empty texts; filling it in is left to the
    // code that asked for it. Rows are 70 high and 80 apart, so eight of them, up to row 7 at 560,
    // fit into the 640 high box for rooms.
    platform::Button* button = MakeButton(d, parent, "RoomEntry", "", {0.5f, 0}, {600, 70},
                                          {0, 80.0f * static_cast<float>(row)}, nullptr, P.card);
    Transform* b = &button->gameObject().transform;
    // All rows use the same object names, so a search by name cannot tell them apart. The fields
    // of this component are the way to the texts of one particular row.
    auto* entry = button->gameObject().AddComponent<twoPlayerLobby>();
    entry->bt = &button->gameObject();
    entry->RoomName =
        MakeText(d, b, "RoomName", "", {0, 0.5f}, {420, 60}, {20, 0}, 28, P.buttonInk);
    // A room's name is whatever its maker typed: shown as typed, never as markup.
    entry->RoomName->richText = false;
    entry->playerCount2 =
        MakeText(d, b, "RoomCount", "", {1, 0.5f}, {50, 60}, {-80, 0}, 28, P.buttonInk);
    entry->by2 = MakeText(d, b, "RoomCapacity", "", {1, 0.5f}, {60, 60}, {-20, 0}, 28, P.buttonInk);
    for (platform::Text* t : {entry->RoomName, entry->playerCount2, entry->by2})
        t->raycastTarget = false;
    return entry;
}

// The party list of a waiting room, as in the player selection but with the lobby's requests.
void BuildRoomParties(platform::Device& d, Transform* p, Lobby* lobby, assets::Theme theme) {
    // Uses the same grid and carousel spacing as BuildPlayerSelection, so a change to one belongs
    // in the other too. The names begin with "Room" because both lists exist in the scene at the
    // same time, and a search by name would otherwise meet two objects.
    const assets::UiPalette& P = assets::PaletteOf(theme);
    const auto& parties = assets::Parties(theme);
    if (theme == assets::Theme::Political) {
        GameObject* list = MakeBox(d, p, "RoomPoliticalPartyList", {0.5f, 0}, {680, 400}, {0, 250});
        for (int k = 0; k < static_cast<int>(parties.size()); ++k) {
            const Vector2 at{-255.0f + 170.0f * (k % 4), -100.0f + 200.0f * (k / 4)};
            PartyEntry(d, &list->transform, P, "RoomPoliticalParty" + std::to_string(k), {160, 190},
                       at, assets::PartySprite(theme, k), parties[k].shortName,
                       [lobby, k] { lobby->SelectPlayer(k); });
        }
        lobby->politicalSelectionTransform = &list->transform;
        return;
    }
    GameObject* strip = MakeBox(d, p, "RoomFilmyCarousel", {0.5f, 0}, {720, 380}, {0, 250});
    GameObject* list =
        MakeBox(d, &strip->transform, "RoomFilmyPartyList", {0.5f, 0.5f}, {400, 380}, {0, 0});
    for (int k = 0; k < static_cast<int>(parties.size()); ++k) {
        PartyEntry(d, &list->transform, P, "RoomFilmyParty" + std::to_string(k), {400, 380},
                   {500.0f * k - 1000.0f, 0}, assets::PartySprite(theme, k), parties[k].shortName,
                   [lobby, k] { lobby->SelectPlayer(k); });
    }
    lobby->filmySelectionTransform = &list->transform;
    // The carousel starts on party 0, where the list sits at 1000.
    list->transform.localPosition = {1000, 0, 0};
    // Both forms of the position are set, so the list stands in the same place whichever of them
    // is read. Party 0 sits at -1000 within the list, and 1000 - 1000 puts it in the middle.
    RectTransform::Of(*list).anchoredPosition = {1000, 0};
    MakeIconButton(
        d, p, "RoomFilmyLeftSelect", assets::Icon::Back, {0, 0}, {80, 160}, {10, 360},
        [lobby] { lobby->FilmyLeftSelect(); }, P.button, P.buttonInk);
    MakeIconButton(
        d, p, "RoomFilmyRightSelect", assets::Icon::Forward, {1, 0}, {80, 160}, {-10, 360},
        [lobby] { lobby->FilmyRightSelect(); }, P.button, P.buttonInk);
}

// A set of board previews with its arrows; the lobby shows the one it has chosen.
std::array<GameObject*, 3> BoardSelector(platform::Device& d, Transform* p,
                                         const assets::UiPalette& P, const std::string& name,
                                         float y, Lobby* lobby) {
    std::array<GameObject*, 3> previews{};
    for (int look = 0; look < 3; ++look) {
        platform::Image* preview =
            MakeImage(d, p, name + std::to_string(look), {0.5f, 0}, {130, 130}, {0, y},
                      Color::White(), BoardPreviewSprite(look));
        preview->raycastTarget = false;
        MakeText(d, &preview->gameObject().transform, name + "Name" + std::to_string(look),
                 BOARD_NAMES[look], {0.5f, 1}, {240, 36}, {0, 40}, assets::TypeScale::CAPTION,
                 P.muted);
        // The previews lie on top of each other, so only look 0 starts active. The lobby's own
        // choice of board has to start at 0 as well, or the picture would not match it.
        preview->gameObject().SetActive(look == 0);
        previews[look] = &preview->gameObject();
    }
    // A lobby has two selectors, one on its main page and one in the box for making a room. The
    // arrows of both call the same two methods, so there is one board choice per lobby, and both
    // sets of previews have to follow it.
    MakeIconButton(
        d, p, name + "Left", assets::Icon::Back, {0.5f, 0}, {80, 110}, {-140, y + 10},
        [lobby] { lobby->LeftBtn(); }, P.button, P.buttonInk);
    MakeIconButton(
        d, p, name + "Right", assets::Icon::Forward, {0.5f, 0}, {80, 110}, {140, y + 10},
        [lobby] { lobby->RightBtn(); }, P.button, P.buttonInk);
    return previews;
}

// The lobby panel of a theme: quick matches, making and joining rooms, and the waiting room.
void BuildLobby(platform::Device& d, Transform* root, MainMenuUI* menu, const std::string& t,
                assets::Theme theme) {
    const assets::UiPalette& P = assets::PaletteOf(theme);
    GameObject* panel = ThemePanel(d, root, P, t + "Lobby", "PLAY ONLINE");
    Transform* p = &panel->transform;
    // Both themes' lobbies exist in the scene at once, so each needs a view id of its own to keep
    // their network calls apart.
    auto* view = panel->AddComponent<platform::net::NetworkView>();
    view->viewID =
        theme == assets::Theme::Political ? Lobby::POLITICAL_VIEW_ID : Lobby::FILMY_VIEW_ID;
    auto* lobby = panel->AddComponent<Lobby>();
    lobby->networkView = view;
    // The lobby gets the two menu actions it needs as callbacks. They hold a plain pointer to the
    // menu, which therefore has to live as long as the lobby may call them.
    lobby->startGame = [menu] { menu->StartGame(); };
    lobby->backToMenu = [menu] { menu->Back(); };
    WaitingText(d, p, P, t + "LobbyConnecting", "CONNECTING", {0.5f, 0.5f}, {0, -40});
    // The content below has a BACK button at the same place. This one is needed as well, because
    // the content is inactive while the lobby is still connecting, and without it there would be
    // no way out of that view.
    Button(d, p, P, t + "LobbyBack", "BACK", {0.5f, 1}, {260, 90}, {0, -80},
           [menu] { menu->Back(); });

    // What the lobby offers once the service's lobby is joined; it covers the connecting text.
    GameObject* content = MakePanel(d, p, t + "LobbyObject", P.panel);
    lobby->LobbyObject = content;
    Transform* c = &content->transform;
    MakeText(d, c, t + "LobbyTitle", "PLAY ONLINE", {0.5f, 0}, {660, 100}, {0, 115},
             assets::TypeScale::TITLE, P.accent);
    // One field serves two buttons, JOIN beside it and JOIN THEIR ROOM in the friends box. Both
    // pass the field itself, so the name is read when the button is tapped and not when it is
    // built.
    lobby->createRoomText = MakeField(d, c, P, t + "RoomNameField", "Room name (optional)",
                                      {0.5f, 0}, {460, 80}, {-90, 200});
    Button(d, c, P, t + "JoinByNameButton", "JOIN", {0.5f, 0}, {160, 80}, {240, 200},
           [lobby] { lobby->JoinRoomByName(lobby->createRoomText); });
    lobby->joinFailedText =
        MakeText(d, c, t + "JoinFailed", "", {0.5f, 0}, {660, 40}, {0, 290}, 24, P.warning);
    // Each way into a room with one line under it that says what it does.
    auto explained = [&](const std::string& name, const std::string& caption, float width, float x,
                         float y, const char* line, std::function<void()> onClick) {
        Button(d, c, P, t + name, caption, {0.5f, 0}, {width, 84}, {x, y}, std::move(onClick));
        // The line is at least 236 wide even under a 220 wide button. Paired buttons are centred
        // at -120 and 120, which is 240 apart, so two such lines still leave 4 between them; a
        // larger minimum would make them overlap.
        MakeText(d, c, t + name + "Hint", line, {0.5f, 0}, {std::max(width, 236.0f), 28},
                 {x, y + 88}, 19, P.muted)
            ->raycastTarget = false;
    };
    // The rows are 126 apart: 84 for the button, a gap of 4, 28 for the line and 10 before the
    // next row. A taller button or a second line of text needs a larger step in all the rows
    // below.
    explained("QuickMatchButton", "QUICK MATCH", 460, 0, 340,
              "Join an open room, or open one for others", [lobby] { lobby->QuickMatch(); });
    explained("TwoPlayerQuickMatchButton", "2 PLAYERS", 220, -120, 466, "A quick match for two",
              [lobby] { lobby->TwoPlayerQuickMatch(); });
    explained("FourPlayerQuickMatchButton", "4 PLAYERS", 220, 120, 466, "A quick match for four",
              [lobby] { lobby->fourPlayerQuickMatch(); });
    explained("CreateRoomButton", "CREATE ROOM", 220, -120, 592, "Your room, listed or not",
              [lobby] { lobby->CreateRoom(); });
    explained("JoinRoomButton", "ROOM LIST", 220, 120, 592, "Pick a listed room",
              [lobby] { lobby->JoinRoom(); });
    explained("PlayWithFriendsButton", "PLAY WITH FRIENDS", 460, 0, 718,
              "A room for four that friends join by its name",
              [lobby] { lobby->PlayWithFriends(); });
    MakeText(d, c, t + "LobbyBoardLabel", "BOARD", {0.5f, 0}, {400, 36}, {0, 848},
             assets::TypeScale::BODY, P.text);
    // The first of the lobby's two sets of previews; the box for making a room fills bOARDiNDEX
    // with the other.
    lobby->BUttonIndex = BoardSelector(d, c, P, t + "LobbyBoard", 890, lobby);
    lobby->RoomAvailable = MakeText(d, c, t + "RoomAvailable", "", {0.5f, 0}, {600, 40}, {0, 1066},
                                    assets::TypeScale::CAPTION, P.muted);
    lobby->RoomAvailable->richText = false;
    // The lobby keeps its list of room names here, one a line; it grows with the rooms, so it is
    // not drawn under the board: the room list box shows the rooms.
    lobby->RoomAvailable->gameObject().SetActive(false);
    Button(d, c, P, t + "LobbyObjectBack", "BACK", {0.5f, 1}, {260, 90}, {0, -80},
           [menu] { menu->Back(); });

    // Making a room: its size and whether it is listed.
    GameObject* create = LobbyPopup(d, c, P, t + "CreateRoomPanel", "CREATE A ROOM");
    // The box is a child of the content and is made after the content's buttons, so it covers them
    // and goes out of sight with them.
    lobby->createRoomList = create;
    Transform* cr = &create->transform;
    MakeText(d, cr, t + "CreatePlayersLabel", "PLAYERS", {0.5f, 0}, {400, 50}, {0, 110},
             assets::TypeScale::BODY, P.text);
    for (int i = 0; i < 3; ++i) {
        const int count = i + 2;
        platform::Button* b =
            Button(d, cr, P, t + "CreateP" + std::to_string(count), std::to_string(count),
                   {0.5f, 0}, {130, 90}, {-160.0f + 160.0f * i, 170}, [lobby, count] {
                       // Here too the count only selects a method. The button leaves the room
                       // unmade: it sets the size, and CREATE below acts on it.
                       if (count == 2) lobby->SetNumPlayersTo2();
                       if (count == 3) lobby->SetNumPlayersTo3();
                       if (count == 4) lobby->SetNumPlayersTo4();
                   });
        platform::Image* mark =
            MakeImage(d, &b->gameObject().transform, t + "CreateP" + std::to_string(count) + "Mark",
                      {0.5f, 1}, {110, 10}, {0, -6}, P.buttonInk);
        mark->raycastTarget = false;
        // Two players is marked from the start, so the lobby's own count has to start at 2. Unlike
        // in the player selection, nothing else needs to run before the mark is right.
        mark->gameObject().SetActive(count == 2);
        lobby->countMarkers[i] = &mark->gameObject();
    }
    Button(d, cr, P, t + "PublicButton", "PUBLIC", {0.5f, 0}, {200, 80}, {-110, 300},
           [lobby] { lobby->SetIsRoomOpen(true); });
    Button(d, cr, P, t + "PrivateButton", "PRIVATE", {0.5f, 0}, {200, 80}, {110, 300},
           [lobby] { lobby->SetIsRoomOpen(false); });
    // The text begins as PUBLIC without asking the lobby, so the lobby's flag has to begin as
    // open. A different starting value there needs a different word here.
    lobby->roomOpenCloseText = MakeText(d, cr, t + "RoomOpenClose", "PUBLIC", {0.5f, 0}, {400, 50},
                                        {0, 395}, assets::TypeScale::BODY, P.accent);
    MakeText(d, cr, t + "CreateBoardLabel", "BOARD", {0.5f, 0}, {400, 40}, {0, 460},
             assets::TypeScale::BODY, P.text);
    lobby->bOARDiNDEX = BoardSelector(d, cr, P, t + "CreateBoard", 505, lobby);
    // The same method is called whichever size is marked, so size, listing and board have to reach
    // it through the lobby's own fields and not through this call.
    Button(d, cr, P, t + "CreateButton", "CREATE", {0.5f, 1}, {300, 90}, {0, -30},
           [lobby] { lobby->PCreate2P(); });

    // The rooms of the service's lobby.
    GameObject* join = LobbyPopup(d, c, P, t + "JoinRoomPanel", "ROOMS");
    lobby->joinRoomList = join;
    GameObject* rooms =
        MakeBox(d, &join->transform, t + "RoomsParent", {0.5f, 0}, {620, 640}, {0, 110});
    lobby->RoomsParent = &rooms->transform;
    // The lobby keeps this function and may call it after BuildLobby has returned, so what it
    // holds by reference must last longer than this call. P is itself a reference, so the function
    // refers to the palette behind it, and PaletteOf has to hand out a lasting object.
    lobby->goButton = [&d, &P](Transform* parent, int row) {
        return RoomListEntry(d, parent, P, row);
    };

    // Playing with friends: a listed room for up to four that they join by its name.
    GameObject* friends = LobbyPopup(d, c, P, t + "FriendsPanel", "PLAY WITH FRIENDS");
    lobby->friendsPanel = friends;
    MakeText(d, &friends->transform, t + "FriendsInfo",
             "Type a room name above, make the room, and tell your friends its name.", {0.5f, 0},
             {600, 120}, {0, 120}, assets::TypeScale::BODY, P.text);
    // Goes by a method of its own for four players, so the size marked in the box for making a
    // room has no say in this call.
    Button(d, &friends->transform, P, t + "FriendsCreate", "MAKE THE ROOM", {0.5f, 0}, {400, 90},
           {0, 290}, [lobby] { lobby->PCreate4P(); });
    Button(d, &friends->transform, P, t + "FriendsJoin", "JOIN THEIR ROOM", {0.5f, 0}, {400, 90},
           {0, 410}, [lobby] { lobby->JoinRoomByName(lobby->createRoomText); });

    // The waiting room.
    GameObject* room = MakePanel(d, p, t + "RoomPanel", P.panel);
    // The waiting room is a child of the panel and not of the content, so it can be shown while
    // the content is hidden. Made after the content, it also covers it if both are active.
    lobby->roomPanel = room;
    Transform* r = &room->transform;
    lobby->playerRoomNameText = MakeText(d, r, t + "RoomName", "", {0.5f, 0}, {660, 80}, {0, 110},
                                         assets::TypeScale::TITLE, P.accent);
    // The name was typed by some player, so it is shown as plain characters here as in the room
    // list.
    lobby->playerRoomNameText->richText = false;
    const char* ballots[3] = {"TWO-PLAYER BALLOT", "THREE-PLAYER BALLOT", "FOUR-PLAYER BALLOT"};
    GameObject* ballotObjects[3];
    // The three headings share one place and all start hidden: entry i is for a room of i + 2
    // players, and only the one that fits the room may be shown.
    for (int i = 0; i < 3; ++i) {
        ballotObjects[i] =
            &MakeText(d, r, t + "Ballot" + std::to_string(i + 2), ballots[i], {0.5f, 0}, {600, 50},
                      {0, 190}, assets::TypeScale::BODY, P.text)
                 ->gameObject();
        ballotObjects[i]->SetActive(false);
    }
    lobby->playerBalletTwoPlayer = ballotObjects[0];
    lobby->playerBalletThreePlayer = ballotObjects[1];
    lobby->playerBalletFourPlayer = ballotObjects[2];
    BuildRoomParties(d, r, lobby, theme);
    // Every member sees how full the room is; the host's own count (PlayerCount) is kept for
    // the host's bookkeeping and not drawn.
    lobby->roomCountText = MakeText(d, r, t + "RoomCount", "", {0.5f, 0}, {600, 40}, {0, 680},
                                    assets::TypeScale::BODY, P.accent);
    // No label goes with the host's count, so the lobby must work with a null here.
    lobby->playerCountLabel = nullptr;
    lobby->PlayerCount = MakeText(d, r, t + "PlayerCount", "", {0.5f, 0}, {80, 40}, {190, 680},
                                  assets::TypeScale::BODY, P.text);
    lobby->PlayerCount->gameObject().SetActive(false);
    lobby->coundownTimerForCheckingPlayersText =
        MakeText(d, r, t + "RoomCountdown", "", {0.5f, 0}, {640, 40}, {0, 730},
                 assets::TypeScale::CAPTION, P.muted);
    // In the countdown's place once it has run out; it takes two lines, above the searching line.
    lobby->fallbackNotice = MakeText(d, r, t + "RoomFallbackNotice", "", {0.5f, 0}, {640, 66},
                                     {0, 728}, assets::TypeScale::CAPTION, P.accent);
    lobby->searchingIndicator = WaitingText(d, r, P, t + "SearchingIndicator",
                                            "SEARCHING FOR PLAYERS", {0.5f, 0}, {0, 800});
    // Stands in the same place as the searching line, so at most one of the two may be active.
    // This one is hidden to begin with, and the searching line is what a newly opened room shows.
    lobby->waitingIndicator = WaitingText(d, r, P, t + "WaitingIndicator",
                                          "WAITING FOR THE HOST TO START", {0.5f, 0}, {0, 800});
    lobby->waitingIndicator->SetActive(false);
    // This text and the next are empty and draw nothing, active or not. They give the lobby's two
    // fields an object to point to.
    lobby->ClientWaiting =
        &MakeText(d, r, t + "ClientWaiting", "", {0.5f, 0}, {10, 10}, {0, 860})->gameObject();
    lobby->MasterWaiting =
        &MakeText(d, r, t + "MasterWaiting", "", {0.5f, 0}, {10, 10}, {0, 860})->gameObject();
    platform::Button* start = Button(d, r, P, t + "RoomStartButton", "START", {0.5f, 1}, {300, 100},
                                     {0, -210}, [lobby] { lobby->StartTheGame(); });
    // Hidden at first, because whether this device is the host is known only once it is in a room.
    start->gameObject().SetActive(false);
    // One button for both: the host's start.
    lobby->roomStartButton = &start->gameObject();
    // Both fields point to the same object, so hiding it through one hides it for the other; the
    // last change made wins.
    lobby->StartGameButton = &start->gameObject();
    Button(d, r, P, t + "LeaveRoomButton", "LEAVE", {0.5f, 1}, {260, 90}, {0, -80},
           [lobby] { lobby->ExitWindow(); });
    // With the room and the content both inactive, an opened lobby panel first shows its title,
    // the connecting line and its own BACK button.
    room->SetActive(false);
    content->SetActive(false);

    // Over the whole lobby: the room service is gone, or turned this device down.
    GameObject* lost = MakeNoticeDialog(
        d, p, t + "ConnectionLostPanel", "OFFLINE", online::CONNECTION_LOST, "MENU",
        [lobby] { lobby->CloseConnectionNotice(); }, P);
    lobby->connectionLostPanel = lost;
    // The dialog's text is found by way of the names MakeNoticeDialog gives its box and its text.
    // Neither step checks for a missing child, so a renaming in that dialog has to be repeated
    // here.
    lobby->connectionLostText = lost->transform.Find(t + "ConnectionLostPanelBox")
                                    ->Find(t + "ConnectionLostPanelText")
                                    ->gameObject()
                                    .GetComponent<platform::Text>();

    // Comes at the end, when the view and the lobby's fields are in place, so that a call from the
    // network does not meet a lobby that is only half set up.
    lobby->RegisterCalls();
    (t == "Political" ? menu->politicalLobby : menu->filmyLobby) = panel;
}

}  // namespace

void Build(platform::Device& d) {
    // Made before the panels, because the first panel's sound and music switches are given this
    // audio manager.
    AudioManager* sound = BuildSceneSound(d);
    GameObject* canvas = MakeCanvas(d, "MenuCanvas", 0);
    // The first colours follow the mode selected last, so a menu opened after a film match starts
    // in the film colours. Cricket has no palette of its own and starts as the election.
    const assets::UiPalette& shown = PaletteOf(ThemeName(MainMenuUI::selectedMode.Get()));
    GameObject* background = MakePanel(d, &canvas->transform, "MenuBackground", shown.background);
    // The background fills the screen; everything that takes a tap stays in the safe area.
    GameObject* safe = MakePanel(d, &canvas->transform, "MenuSafeArea");
    safe->AddComponent<SafeArea>();
    Transform* root = &safe->transform;

    // The menu sits on an object of its own outside the canvas, so hiding a panel does not switch
    // off the component that has to show the next one.
    GameObject* controller = d.CreateObject("MainMenuUI");
    auto* menu = controller->AddComponent<MainMenuUI>();
    // The background takes the colours of the theme on show, with the first panel.
    BuildMainPanel(d, root, menu, sound, shown)->background =
        background->GetComponent<platform::Image>();
    // Later siblings draw on top: a player selection covers the play menu it was opened from.
    for (const auto& [t, theme, title] :
         {std::tuple{std::string("Political"), assets::Theme::Political, std::string("ELECTION")},
          std::tuple{std::string("Filmy"), assets::Theme::Filmy, std::string("FILM AWARDS")}}) {
        // t and theme must name the same theme in each pair: the text picks the object names and
        // the menu's fields, the enum the parties and the lobby's view id. The lobby is built last
        // and so lies above the theme's other panels.
        BuildPlayMenu(d, root, menu, t, title);
        BuildVariants(d, root, menu, t);
        BuildPlayerSelection(d, root, menu, t, theme);
        BuildLobby(d, root, menu, t, theme);
    }

    // Order 100 against the menu's 0 puts the fade above every panel, and as a canvas of its own
    // it lies outside the safe area, so the black reaches the edges of the screen.
    GameObject* fadeCanvas = MakeCanvas(d, "FadeCanvas", 100);
    GameObject* overlay = MakePanel(d, &fadeCanvas->transform, "FadeOverlay", Color(0, 0, 0, 1));
    // The overlay stays in front of the menu after it has faded, so it must let taps through, or
    // no button would react.
    overlay->GetComponent<platform::Image>()->raycastTarget = false;
    auto* fader = fadeCanvas->AddComponent<ScreenFader>();
    fader->img = overlay->GetComponent<platform::Image>();
    menu->fader = fader;
}

}  // namespace main_menu_scene
