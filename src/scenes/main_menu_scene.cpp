/*
 * Builds the main menu scene in code: the first panel, then for each of two themes a play menu, a
 * quick-games box, a player selection and an online lobby. The builders create the widgets, store
 * pointers to them in one MainMenuUI or in the theme's Lobby, and wire buttons to methods of those
 * two components. Theme panels start hidden, and the components show and hide them later through
 * the stored pointers. Widget names carry a theme prefix, which also decides the MainMenuUI field
 * a panel goes into. The board and dot pictures are drawn once and shared.
 */
#include "scenes/main_menu_scene.h"

#include <array>
#include <memory>
#include <string>
#include <tuple>

#include "assets/parties.h"
#include "assets/procedural_art.h"
#include "assets/sounds.h"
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
#include "ui/screen_fader.h"

namespace main_menu_scene {

namespace {

using platform::Color;
using platform::GameObject;
using platform::RectTransform;
using platform::Transform;
using platform::Vector2;
using namespace ui_kit;

const Color BACKGROUND = Color::FromBytes(32, 44, 78);
const Color PANEL = Color::FromBytes(40, 56, 98);
const Color POPUP = Color::FromBytes(28, 38, 70);
const Color CARD = Color::FromBytes(250, 244, 228);
const Color INK = Color::FromBytes(40, 30, 20);
const Color GOLD = Color::FromBytes(255, 204, 64);
const Color DIM = Color(1, 1, 1, 0.3f);

// Indexed by board look, in the same order as the GROUND and TRACK colours in DrawBoardPreview. A
// new look needs an entry in each of them and a larger bound in the loops over three looks.
constexpr const char* BOARD_NAMES[3] = {"CLASSIC", "MEADOW", "MIDNIGHT"};

// A small picture of a board look: the cross with the four yards in the seat colours.
platform::Texture DrawBoardPreview(int look) {
    // look indexes these tables unchecked and must be 0, 1 or 2.
    static constexpr Color GROUND[3] = {Color::FromBytes(214, 178, 120),
                                        Color::FromBytes(120, 180, 96),
                                        Color::FromBytes(36, 44, 86)};
    static constexpr Color TRACK[3] = {Color::FromBytes(250, 238, 210),
                                       Color::FromBytes(236, 246, 220),
                                       Color::FromBytes(150, 164, 210)};
    constexpr int S = 150;
    // The picture is a 15 by 15 grid like the real board, so a square is 150 / 15 = 10 pixels
    // wide.
    constexpr float C = S / 15.0f;  // one square
    platform::Texture t = assets::BlankTexture("board-preview-" + std::to_string(look), S, S);
    assets::FillRoundedRect(t, 0, 0, S, S, 10, GROUND[look]);
    // The two bars of the cross are three squares wide: columns 6 to 8 cover x from 60 to 90, and
    // the next line does the same for the rows. Where they cross they form the centre.
    assets::FillRect(t, 6 * C, 0, 9 * C, S, TRACK[look]);
    assets::FillRect(t, 0, 6 * C, S, 9 * C, TRACK[look]);
    // Yards: RED bottom-left, GREEN bottom-right, YELLOW top-right, BLUE top-left.
    const Color yards[4] = {Color::FromBytes(220, 50, 50), Color::FromBytes(40, 170, 70),
                            Color::FromBytes(240, 200, 30), Color::FromBytes(40, 110, 230)};
    // Top-left corner of each 6 by 6 square area that the cross leaves free, in the order of the
    // yard colours. y grows downwards, so RED's bottom-left area starts at (0, 90).
    const Vector2 corners[4] = {{0, 9 * C}, {9 * C, 9 * C}, {9 * C, 0}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        // Each yard is inset by one square on every side, which leaves 4 by 4 squares: RED's runs
        // from (10, 100) to (50, 140).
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
        auto t = std::make_shared<platform::Texture>(assets::BlankTexture("dot", 32, 32));
        assets::FillCircle(*t, 16, 16, 15, Color::White());
        // The sprite shares ownership of the texture, so the picture stays alive as long as the
        // sprite does.
        return std::make_shared<platform::Sprite>(platform::Sprite{t->name, t});
    }();
    return sprite;
}

// Both themes' player selections and lobbies use these same sprites, so a change to one picture
// would show in all of them. look is not range-checked and must be 0 to 2.
platform::SpritePtr BoardPreviewSprite(int look) {
    // Drawn once per process and never changed afterwards.
    static const std::array<platform::SpritePtr, 3> sprites = [] {
        // All three looks are drawn on the first call, whichever one is asked for; later calls
        // just index the array.
        std::array<platform::SpritePtr, 3> s;
        for (int i = 0; i < 3; ++i) {
            auto texture = std::make_shared<platform::Texture>(DrawBoardPreview(i));
            s[i] = std::make_shared<platform::Sprite>(platform::Sprite{texture->name, texture});
        }
        return s;
    }();
    return sprites[look];
}

// Passes its arguments on to MakeButton and leaves the optional colour at its default. Party and
// room entries call MakeButton directly because they want the card colour.
platform::Button* Button(platform::Device& d, Transform* parent, const std::string& name,
                         const std::string& caption, Vector2 anchor, Vector2 size, Vector2 at,
                         std::function<void()> onClick) {
    return MakeButton(d, parent, name, caption, anchor, size, at, std::move(onClick));
}

// The first panel: title, theme carousel with dots, Play, Exit and the web-page button.
void BuildMainPanel(platform::Device& d, Transform* root, MainMenuUI* menu) {
    GameObject* panel = MakePanel(d, root, "MainMenuPanel");
    // The button handlers in this scene capture raw pointers to the menu or the lobby, so those
    // components have to live as long as the buttons that call them.
    menu->mainMenu = panel;
    Transform* p = &panel->transform;
    MakeText(d, p, "Title", "HOMEWARD", {0.5f, 0}, {640, 120}, {0, 110}, 76, GOLD);
    MakeText(d, p, "Subtitle", "Race your tokens home!", {0.5f, 0}, {640, 50}, {0, 220}, 30);

    GameObject* carousel = MakeBox(d, p, "ThemeCarousel", {0.5f, 0.5f}, {720, 560}, {0, -160});
    // The cards are children of this holder, so moving it moves all three together while the
    // surrounding carousel box stays put.
    GameObject* holder =
        MakeBox(d, &carousel->transform, "ThemeHolder", {0.5f, 0.5f}, {520, 480}, {0, 100});
    menu->themeHolder = &holder->transform;
    struct CardInfo {
        const char* name;
        const char* title;
        float x;
    };
    // Cards stand 720 apart, the full width of the carousel, with the film card centred while the
    // holder is at x 0. Shifting the holder to 720 centres the election card, and to -720 the
    // cricket card.
    static constexpr CardInfo CARDS[3] = {{"PoliticalCard", "ELECTION", -720},
                                          {"FilmyCard", "FILM AWARDS", 0},
                                          {"CricketCard", "CRICKET", 720}};
    for (int c = 0; c < 3; ++c) {
        platform::Image* card = MakeImage(d, &holder->transform, CARDS[c].name, {0.5f, 0.5f},
                                          {520, 480}, {CARDS[c].x, 0}, CARD);
        Transform* ct = &card->gameObject().transform;
        MakeText(d, ct, std::string(CARDS[c].name) + "Title", CARDS[c].title, {0.5f, 0}, {480, 80},
                 {0, 24}, 48, INK);
        // The cricket card has no theme behind it, so it gets a notice and skips the party
        // emblems.
        if (c == 2) {
            MakeText(d, ct, "CricketSoon", "COMING SOON", {0.5f, 0.5f}, {480, 80}, {0, 40}, 40,
                     INK);
            continue;
        }
        const assets::Theme theme = c == 0 ? assets::Theme::Political : assets::Theme::Filmy;
        for (int k = 0; k < 4; ++k) {
            // Four emblems in two columns and two rows, 170 apart: k = 0 sits at (-85, -20), k = 1
            // at (85, -20) and k = 3 at (85, 150). The integer division k / 2 picks the row.
            MakeImage(d, ct, std::string(CARDS[c].name) + "Emblem" + std::to_string(k),
                      {0.5f, 0.5f}, {150, 150},
                      {-85.0f + 170.0f * (k % 2), -20.0f + 170.0f * (k / 2)}, Color::White(),
                      assets::PartySprite(theme, k));
        }
    }
    Button(d, p, "LeftThemeButton", "<", {0, 0.5f}, {80, 160}, {10, -160},
           [menu] { menu->LeftTheme(); });
    Button(d, p, "RightThemeButton", ">", {1, 0.5f}, {80, 160}, {-10, -160},
           [menu] { menu->RightTheme(); });

    // Each position gets two discs: a dim one that stays as the background and a slightly larger
    // gold one on top. The gold ones go into themeDots, so hiding one uncovers the dim disc
    // beneath it.
    GameObject* dots = MakeBox(d, p, "ThemeDots", {0.5f, 0.5f}, {160, 30}, {0, 205});
    for (int i = 0; i < 3; ++i) {
        const Vector2 at{-45.0f + 45.0f * i, 0};
        MakeImage(d, &dots->transform, "ThemeDotBase" + std::to_string(i), {0.5f, 0.5f}, {20, 20},
                  at, DIM, DotSprite())
            ->raycastTarget = false;
        platform::Image* dot = MakeImage(d, &dots->transform, "ThemeDot" + std::to_string(i),
                                         {0.5f, 0.5f}, {24, 24}, at, GOLD, DotSprite());
        dot->raycastTarget = false;
        // Index i matches the card order of CARDS, left to right. The three gold dots are left
        // active here.
        menu->themeDots[i] = &dot->gameObject();
    }

    // The button's object is kept as well as its handler, so that the menu can show or hide Play
    // by itself.
    menu->playButton =
        &Button(d, p, "PlayButton", "PLAY", {0.5f, 1}, {340, 110}, {0, -290}, [menu] {
             menu->Play();
         })->gameObject();
    Button(d, p, "WebPageButton", "OUR WEBSITE", {0.5f, 1}, {300, 80}, {-165, -120},
           [menu] { menu->OpenURL(); });
    Button(d, p, "ExitButton", "EXIT", {0.5f, 1}, {300, 80}, {165, -120}, [menu] { menu->Exit(); });
}

// A full-screen panel of a theme, hidden until a button opens it.
GameObject* ThemePanel(platform::Device& d, Transform* root, const std::string& name,
                       const std::string& title, Color background = PANEL) {
    GameObject* panel = MakePanel(d, root, name, background);
    MakeText(d, &panel->transform, name + "Title", title, {0.5f, 0}, {660, 100}, {0, 115}, 48,
             GOLD);
    // The panel is hidden before its callers fill it; children added later stay out of sight until
    // the panel itself is activated.
    panel->SetActive(false);
    return panel;
}

// t is both the prefix of the widget names and the key for the last assignment: exactly
// "Political" stores the panel in the political field, and other text in the film field. The same
// test closes the other per-theme builders.
void BuildPlayMenu(platform::Device& d, Transform* root, MainMenuUI* menu, const std::string& t,
                   const std::string& themeTitle) {
    GameObject* panel = ThemePanel(d, root, t + "PlayMenu", themeTitle);
    Transform* p = &panel->transform;
    const Vector2 size{460, 100};
    Button(d, p, t + "VsComputerButton", "VS COMPUTER", {0.5f, 0}, size, {0, 240},
           [menu] { menu->PlayVsComputer(); });
    Button(d, p, t + "VariantsButton", "QUICK GAMES", {0.5f, 0}, size, {0, 370},
           [menu] { menu->OpenVariantsOptionMenu(); });
    Button(d, p, t + "VsLocalButton", "PASS AND PLAY", {0.5f, 0}, size, {0, 500},
           [menu] { menu->PlayVsLocal(); });
    MakeText(d, p, t + "OnlineLabel", "PLAY ONLINE", {0.5f, 0}, {460, 60}, {0, 660}, 34);
    // The three online buttons differ only in the player count they ask for and stand 160 apart
    // around the centre.
    Button(d, p, t + "Online2PButton", "2", {0.5f, 0}, {130, 100}, {-160, 740},
           [menu] { menu->Play2P(); });
    Button(d, p, t + "Online3PButton", "3", {0.5f, 0}, {130, 100}, {0, 740},
           [menu] { menu->Play3P(); });
    Button(d, p, t + "Online4PButton", "4", {0.5f, 0}, {130, 100}, {160, 740},
           [menu] { menu->Play4P(); });
    Button(d, p, t + "PlayMenuBack", "BACK", {0.5f, 1}, {260, 90}, {0, -80},
           [menu] { menu->Back2(); });
    (t == "Political" ? menu->politicalPlayMenu : menu->filmyPlayMenu) = panel;
}

void BuildVariants(platform::Device& d, Transform* root, MainMenuUI* menu, const std::string& t) {
    // Unlike the other theme panels this one is a translucent black sheet with a smaller box on
    // it, so the play menu stays visible but darkened behind the choice.
    GameObject* panel = MakePanel(d, root, t + "Variants", Color(0, 0, 0, 0.7f));
    GameObject* box = MakeBox(d, &panel->transform, t + "VariantsBox", {0.5f, 0.5f}, {560, 560});
    box->AddComponent<platform::Image>()->color = PANEL;
    Transform* b = &box->transform;
    MakeText(d, b, t + "VariantsTitle", "QUICK GAMES", {0.5f, 0}, {520, 80}, {0, 30}, 44, GOLD);
    MakeText(d, b, t + "VariantsInfo", "First token home wins!", {0.5f, 0}, {520, 50}, {0, 110},
             28);
    Button(d, b, t + "TimedButton", "5 MINUTES", {0.5f, 0}, {420, 100}, {0, 190},
           [menu] { menu->PlayVsComputerFirstVariant(); });
    Button(d, b, t + "TurnsButton", "20 TURNS", {0.5f, 0}, {420, 100}, {0, 320},
           [menu] { menu->PlayVsComputerSecondVariant(); });
    Button(d, b, t + "VariantsBack", "BACK", {0.5f, 1}, {240, 80}, {0, -30},
           [menu] { menu->VariantsBack(); });
    // Built without ThemePanel, so it has to be hidden here.
    panel->SetActive(false);
    (t == "Political" ? menu->politicalVariants : menu->filmyVariants) = panel;
}

// One party entry: the button, then in this order the selection frame, the own mark and the
// rival mark (hidden), and the emblem and name.
GameObject* PartyEntry(platform::Device& d, Transform* list, const std::string& name, Vector2 size,
                       Vector2 at, platform::SpritePtr emblem, const std::string& caption,
                       std::function<void()> onClick) {
    platform::Button* button =
        MakeButton(d, list, name, "", {0.5f, 0.5f}, size, at, std::move(onClick), CARD);
    Transform* e = &button->gameObject().transform;
    // The gold frame has the full size of the button. It is created before the emblem and the
    // name, so those still draw over it when it is shown.
    platform::Image* frame = MakeImage(d, e, name + "Frame", {0.5f, 0.5f}, size, {}, GOLD);
    platform::Image* own =
        MakeImage(d, e, name + "OwnMark", {1, 0}, {40, 40}, {-6, 6}, Color::FromBytes(40, 170, 70));
    platform::Image* rival = MakeImage(d, e, name + "RivalMark", {0, 0}, {40, 40}, {6, 6},
                                       Color::FromBytes(220, 50, 50));
    for (platform::Image* i : {frame, own, rival}) {
        // Taps must reach the button underneath, so the marks don't catch them. They start hidden,
        // and code that shows them finds them by their place among the children, so new children
        // belong after the existing ones.
        i->raycastTarget = false;
        i->gameObject().SetActive(false);
    }
    // The two callers' sizes give two looks: an entry 160 wide has an emblem of 112 and a name in
    // size 20, one 400 wide has an emblem of 280 and a name in size 30.
    const float emblemSize = size.x * 0.7f;
    MakeImage(d, e, name + "Emblem", {0.5f, 0}, {emblemSize, emblemSize}, {0, 10}, Color::White(),
              std::move(emblem))
        ->raycastTarget = false;
    MakeText(d, e, name + "Name", caption, {0.5f, 1}, {size.x, 40}, {0, -8}, size.x > 200 ? 30 : 20,
             INK);
    return &button->gameObject();
}

// Lays out the parties as a grid for the political theme and as a sliding row for the film theme;
// the player count, board choice and buttons below are the same for both. It adds to lists in the
// menu, so it must run once per theme.
void BuildPlayerSelection(platform::Device& d, Transform* root, MainMenuUI* menu,
                          const std::string& t, assets::Theme theme) {
    GameObject* panel = ThemePanel(d, root, t + "PlayerSelection", "CHOOSE YOUR PARTY");
    Transform* p = &panel->transform;
    const auto& parties = assets::Parties(theme);

    if (theme == assets::Theme::Political) {
        GameObject* list = MakeBox(d, p, "PoliticalPartyList", {0.5f, 0}, {680, 400}, {0, 225});
        for (int k = 0; k < static_cast<int>(parties.size()); ++k) {
            // Four columns 170 apart and rows 200 apart, row by row: k = 0 is at (-255, -100), k =
            // 3 at (255, -100) and k = 5 at (-85, 100). The 400 high list holds two rows, so more
            // than eight parties would overflow it.
            const Vector2 at{-255.0f + 170.0f * (k % 4), -100.0f + 200.0f * (k / 4)};
            PartyEntry(d, &list->transform, "PoliticalParty" + std::to_string(k), {160, 190}, at,
                       assets::PartySprite(theme, k), parties[k].shortName,
                       [menu, k] { menu->SelectPlayer(k); });
        }
        menu->politicalSelectionTransform = &list->transform;
    } else {
        // The film carousel: party k sits at 500 k - 1000, so the list at 1000 - 500 k shows it.
        // The list moves inside a strip of its own, which keeps its place on the panel.
        GameObject* strip = MakeBox(d, p, "FilmyCarousel", {0.5f, 0}, {720, 380}, {0, 225});
        // At x 0 the list shows party 2, since 1000 - 500 * 2 = 0. Another first choice requires
        // moving the list, as BuildRoomParties does for the lobby.
        GameObject* list =
            MakeBox(d, &strip->transform, "FilmyPartyList", {0.5f, 0.5f}, {400, 380}, {0, 0});
        for (int k = 0; k < static_cast<int>(parties.size()); ++k) {
            PartyEntry(d, &list->transform, "FilmyParty" + std::to_string(k), {400, 380},
                       {500.0f * k - 1000.0f, 0}, assets::PartySprite(theme, k),
                       parties[k].shortName, [menu, k] { menu->SelectPlayer(k); });
        }
        menu->filmySelectionTransform = &list->transform;
        Button(d, p, "FilmyLeftSelect", "<", {0, 0}, {80, 160}, {10, 335},
               [menu] { menu->FilmyLeftSelect(); });
        Button(d, p, "FilmyRightSelect", ">", {1, 0}, {80, 160}, {-10, 335},
               [menu] { menu->FilmyRightSelect(); });
    }

    // Player count.
    MakeText(d, p, t + "PlayersLabel", "PLAYERS", {0.5f, 0}, {400, 50}, {0, 640}, 32);
    std::array<GameObject*, 3> marks{};
    for (int i = 0; i < 3; ++i) {
        // Index i stands for i + 2 players, so the buttons read 2, 3 and 4 and marks[0] belongs to
        // two players.
        const int count = i + 2;
        platform::Button* b =
            Button(d, p, t + "P" + std::to_string(count) + "Button", std::to_string(count),
                   {0.5f, 0}, {130, 90}, {-160.0f + 160.0f * i, 695}, [menu, count] {
                       if (count == 2) menu->P2();
                       if (count == 3) menu->P3();
                       if (count == 4) menu->P4();
                   });
        platform::Image* mark =
            MakeImage(d, &b->gameObject().transform, t + "P" + std::to_string(count) + "Chosen",
                      {0.5f, 1}, {110, 10}, {0, -6}, INK);
        mark->raycastTarget = false;
        // All three marks start hidden, so no count appears chosen until the menu shows one.
        mark->gameObject().SetActive(false);
        marks[i] = &mark->gameObject();
    }
    // One set of three marks is appended per theme. Build handles the political theme first, so
    // its set is at index 0 and the film set at index 1.
    menu->playerCountMarks.push_back(marks);

    // Board selector.
    MakeText(d, p, t + "BoardLabel", "BOARD", {0.5f, 0}, {400, 50}, {0, 805}, 32);
    for (int look = 0; look < 3; ++look) {
        // The three previews lie on the same spot and are left active here, so the one to be seen
        // has to be picked by hiding the others through BUttonIndex.
        platform::Image* preview =
            MakeImage(d, p, t + "BoardPreview" + std::to_string(look), {0.5f, 0}, {150, 150},
                      {0, 860}, Color::White(), BoardPreviewSprite(look));
        preview->raycastTarget = false;
        MakeText(d, &preview->gameObject().transform, t + "BoardName" + std::to_string(look),
                 BOARD_NAMES[look], {0.5f, 1}, {240, 40}, {0, 44}, 26);
        // The name is a child of its preview, so hiding the preview hides both. Each look's list
        // gains one entry per theme, which keeps the two selections' previews reachable together.
        menu->BUttonIndex[look].push_back(&preview->gameObject());
    }
    // The arrows are 120 high beside a preview of 150, so 875 instead of 860 centres them on it.
    Button(d, p, t + "BoardLeftButton", "<", {0.5f, 0}, {80, 120}, {-150, 875},
           [menu] { menu->LeftBtn(); });
    Button(d, p, t + "BoardRightButton", ">", {0.5f, 0}, {80, 120}, {150, 875},
           [menu] { menu->RightBtn(); });

    Button(d, p, t + "PlayerSelectionBack", "BACK", {0.5f, 1}, {240, 90}, {-150, -40},
           [menu] { menu->GoBackToPlayMenuFromLocalPlayerSelection(); });
    Button(d, p, t + "StartGameButton", "START", {0.5f, 1}, {240, 90}, {150, -40},
           [menu] { menu->StartGame(); });
    (t == "Political" ? menu->politicalPlayerSelection : menu->filmyPlayerSelection) = panel;
}

// A one-line text field with a hint while it is empty.
platform::InputField* MakeField(platform::Device& d, Transform* parent, const std::string& name,
                                const std::string& hint, Vector2 anchor, Vector2 size, Vector2 at) {
    platform::Image* back = MakeImage(d, parent, name, anchor, size, at, CARD);
    GameObject* o = &back->gameObject();
    auto* field = o->AddComponent<platform::InputField>();
    // Uses the lobby's own limit, so a name typed here can't be longer than the lobby allows.
    field->characterLimit = Lobby::MAX_ROOM_NAME;
    // The text is centred and 24 narrower than the field, which leaves a margin of 12 on either
    // side: 436 in a field of 460.
    platform::Text* text = MakeText(d, &o->transform, name + "Text", "", {0.5f, 0.5f},
                                    {size.x - 24, size.y}, {}, 30, INK);
    // The text and the hint lie over the field and would otherwise catch the tap meant to start
    // typing.
    text->raycastTarget = false;
    field->textComponent = text;
    platform::Text* placeholder = MakeText(d, &o->transform, name + "Hint", hint, {0.5f, 0.5f},
                                           {size.x - 24, size.y}, {}, 28, Color(0, 0, 0, 0.4f));
    placeholder->raycastTarget = false;
    field->placeholder = placeholder;
    return field;
}

// A box over the lower part of the lobby, which leaves the room-name field above it in reach.
GameObject* LobbyPopup(platform::Device& d, Transform* parent, const std::string& name,
                       const std::string& title) {
    // Hangs from the bottom edge, raised by 190 to leave room for the lobby's BACK button beneath
    // it.
    GameObject* box = MakeBox(d, parent, name, {0.5f, 1}, {680, 795}, {0, -190});
    box->AddComponent<platform::Image>()->color = POPUP;
    MakeText(d, &box->transform, name + "Title", title, {0.5f, 0}, {640, 70}, {0, 20}, 40, GOLD);
    // Closing just hides the box. What was chosen in it stays, and opening it again shows the same
    // widgets.
    Button(d, &box->transform, name + "Close", "X", {1, 0}, {70, 70}, {-10, 10},
           [box] { box->SetActive(false); });
    box->SetActive(false);
    return box;
}

// One room of the room list: its name, how many are in it and how many fit.
twoPlayerLobby* RoomListEntry(platform::Device& d, Transform* parent, int row) {
    // Rows are 70 high and 80 apart, so row 0 is at 0, row 1 at 80 and row 2 at 160. No click
    // handler is given here, and all rows carry the same object names, so they can't be told apart
    // by name.
    platform::Button* button = MakeButton(d, parent, "RoomEntry", "", {0.5f, 0}, {600, 70},
                                          {0, 80.0f * static_cast<float>(row)}, nullptr, CARD);
    Transform* b = &button->gameObject().transform;
    // The entry component gets pointers to its own button and labels; the caller receives it with
    // empty texts to be filled in.
    auto* entry = button->gameObject().AddComponent<twoPlayerLobby>();
    entry->bt = &button->gameObject();
    entry->RoomName = MakeText(d, b, "RoomName", "", {0, 0.5f}, {420, 60}, {20, 0}, 28, INK);
    // A room's name is whatever its maker typed: shown as typed, never as markup.
    entry->RoomName->richText = false;
    entry->playerCount2 = MakeText(d, b, "RoomCount", "", {1, 0.5f}, {50, 60}, {-80, 0}, 28, INK);
    entry->by2 = MakeText(d, b, "RoomCapacity", "", {1, 0.5f}, {60, 60}, {-20, 0}, 28, INK);
    for (platform::Text* t : {entry->RoomName, entry->playerCount2, entry->by2})
        t->raycastTarget = false;
    return entry;
}

// The party list of a waiting room, as in the player selection but with the lobby's requests.
void BuildRoomParties(platform::Device& d, Transform* p, Lobby* lobby, assets::Theme theme) {
    // Uses the same grid and spacing as BuildPlayerSelection, but sits a little lower and reports
    // the choice to the lobby. A change to the film spacing of 500 must be made in both, since the
    // list offset is worked out from it.
    const auto& parties = assets::Parties(theme);
    if (theme == assets::Theme::Political) {
        GameObject* list = MakeBox(d, p, "RoomPoliticalPartyList", {0.5f, 0}, {680, 400}, {0, 250});
        for (int k = 0; k < static_cast<int>(parties.size()); ++k) {
            const Vector2 at{-255.0f + 170.0f * (k % 4), -100.0f + 200.0f * (k / 4)};
            PartyEntry(d, &list->transform, "RoomPoliticalParty" + std::to_string(k), {160, 190},
                       at, assets::PartySprite(theme, k), parties[k].shortName,
                       [lobby, k] { lobby->SelectPlayer(k); });
        }
        lobby->politicalSelectionTransform = &list->transform;
        // The grid shows all parties at once, so the carousel and its arrows below are for the
        // film theme alone.
        return;
    }
    GameObject* strip = MakeBox(d, p, "RoomFilmyCarousel", {0.5f, 0}, {720, 380}, {0, 250});
    GameObject* list =
        MakeBox(d, &strip->transform, "RoomFilmyPartyList", {0.5f, 0.5f}, {400, 380}, {0, 0});
    for (int k = 0; k < static_cast<int>(parties.size()); ++k) {
        PartyEntry(d, &list->transform, "RoomFilmyParty" + std::to_string(k), {400, 380},
                   {500.0f * k - 1000.0f, 0}, assets::PartySprite(theme, k), parties[k].shortName,
                   [lobby, k] { lobby->SelectPlayer(k); });
    }
    lobby->filmySelectionTransform = &list->transform;
    // The carousel starts on party 0, where the list sits at 1000.
    list->transform.localPosition = {1000, 0, 0};
    // Both the local and the anchored position get the same x, so that code reading either one
    // finds the list on party 0: 1000 - 500 * 0.
    RectTransform::Of(*list).anchoredPosition = {1000, 0};
    Button(d, p, "RoomFilmyLeftSelect", "<", {0, 0}, {80, 160}, {10, 360},
           [lobby] { lobby->FilmyLeftSelect(); });
    Button(d, p, "RoomFilmyRightSelect", ">", {1, 0}, {80, 160}, {-10, 360},
           [lobby] { lobby->FilmyRightSelect(); });
}

// A set of board previews with its arrows; the lobby shows the one it has chosen.
std::array<GameObject*, 3> BoardSelector(platform::Device& d, Transform* p, const std::string& name,
                                         float y, Lobby* lobby) {
    // The lobby has two of these sets, on its main page and in the create box, and the arrows of
    // both call the same LeftBtn and RightBtn. The choice is shared, so both sets have to follow
    // it.
    std::array<GameObject*, 3> previews{};
    for (int look = 0; look < 3; ++look) {
        platform::Image* preview =
            MakeImage(d, p, name + std::to_string(look), {0.5f, 0}, {130, 130}, {0, y},
                      Color::White(), BoardPreviewSprite(look));
        preview->raycastTarget = false;
        MakeText(d, &preview->gameObject().transform, name + "Name" + std::to_string(look),
                 BOARD_NAMES[look], {0.5f, 1}, {240, 36}, {0, 40}, 24);
        // Look 0 is the one visible at the start; the other two lie hidden on the same spot.
        preview->gameObject().SetActive(look == 0);
        previews[look] = &preview->gameObject();
    }
    // The arrows are 110 high beside a preview of 130, so an offset of 10 centres them.
    Button(d, p, name + "Left", "<", {0.5f, 0}, {80, 110}, {-140, y + 10},
           [lobby] { lobby->LeftBtn(); });
    Button(d, p, name + "Right", ">", {0.5f, 0}, {80, 110}, {140, y + 10},
           [lobby] { lobby->RightBtn(); });
    return previews;
}

// The lobby panel of a theme: quick matches, making and joining rooms, and the waiting room.
void BuildLobby(platform::Device& d, Transform* root, MainMenuUI* menu, const std::string& t,
                assets::Theme theme) {
    GameObject* panel = ThemePanel(d, root, t + "Lobby", "PLAY ONLINE");
    Transform* p = &panel->transform;
    // The view and the lobby sit on the same panel object, and the lobby is given the view
    // explicitly a few lines down.
    auto* view = panel->AddComponent<platform::net::NetworkView>();
    // Both themes' lobbies exist in the scene at once, so each needs its own ID. The IDs are
    // constants, so that the same theme's lobby has the same ID on every machine and remote calls
    // find their counterpart.
    view->viewID =
        theme == assets::Theme::Political ? Lobby::POLITICAL_VIEW_ID : Lobby::FILMY_VIEW_ID;
    auto* lobby = panel->AddComponent<Lobby>();
    lobby->networkView = view;
    lobby->mainMenu = menu;
    MakeText(d, p, t + "LobbyConnecting", "Connecting...", {0.5f, 0.5f}, {600, 80}, {0, -40}, 32);
    // Lies on the outer panel and so can be reached while the connecting text shows. Once the
    // content panel is active it covers this button, which is why that panel has a BACK of its own
    // in the same place.
    Button(d, p, t + "LobbyBack", "BACK", {0.5f, 1}, {260, 90}, {0, -80}, [menu] { menu->Back(); });

    // What the lobby offers once the service's lobby is joined; it covers the connecting text.
    GameObject* content = MakePanel(d, p, t + "LobbyObject", PANEL);
    lobby->LobbyObject = content;
    Transform* c = &content->transform;
    MakeText(d, c, t + "LobbyTitle", "PLAY ONLINE", {0.5f, 0}, {660, 100}, {0, 115}, 48, GOLD);
    // The one name field of the lobby: joining by name, both here and from the friends box, reads
    // it. The popups leave it uncovered for that reason.
    lobby->createRoomText = MakeField(d, c, t + "RoomNameField", "Room name (optional)", {0.5f, 0},
                                      {460, 80}, {-90, 200});
    Button(d, c, t + "JoinByNameButton", "JOIN", {0.5f, 0}, {160, 80}, {240, 200},
           [lobby] { lobby->JoinRoomByName(lobby->createRoomText); });
    // Starts empty and has its own line under the name field, so a failed join can be reported
    // without moving other widgets.
    lobby->joinFailedText = MakeText(d, c, t + "JoinFailed", "", {0.5f, 0}, {660, 40}, {0, 290}, 24,
                                     Color::FromBytes(255, 150, 140));
    Button(d, c, t + "QuickMatchButton", "QUICK MATCH", {0.5f, 0}, {460, 90}, {0, 345},
           [lobby] { lobby->QuickMatch(); });
    Button(d, c, t + "TwoPlayerQuickMatchButton", "2 PLAYERS", {0.5f, 0}, {220, 90}, {-120, 455},
           [lobby] { lobby->TwoPlayerQuickMatch(); });
    Button(d, c, t + "FourPlayerQuickMatchButton", "4 PLAYERS", {0.5f, 0}, {220, 90}, {120, 455},
           [lobby] { lobby->fourPlayerQuickMatch(); });
    Button(d, c, t + "CreateRoomButton", "CREATE ROOM", {0.5f, 0}, {220, 90}, {-120, 565},
           [lobby] { lobby->CreateRoom(); });
    Button(d, c, t + "JoinRoomButton", "ROOM LIST", {0.5f, 0}, {220, 90}, {120, 565},
           [lobby] { lobby->JoinRoom(); });
    Button(d, c, t + "PlayWithFriendsButton", "PLAY WITH FRIENDS", {0.5f, 0}, {460, 90}, {0, 675},
           [lobby] { lobby->PlayWithFriends(); });
    MakeText(d, c, t + "LobbyBoardLabel", "BOARD", {0.5f, 0}, {400, 40}, {0, 790}, 28);
    // The first of the two preview sets; the one in the create box is kept in bOARDiNDEX.
    lobby->BUttonIndex = BoardSelector(d, c, t + "LobbyBoard", 835, lobby);
    lobby->RoomAvailable =
        MakeText(d, c, t + "RoomAvailable", "", {0.5f, 0}, {600, 40}, {0, 1010}, 20, DIM);
    lobby->RoomAvailable->richText = false;
    Button(d, c, t + "LobbyObjectBack", "BACK", {0.5f, 1}, {260, 90}, {0, -80},
           [menu] { menu->Back(); });

    // Making a room: its size and whether it is listed.
    GameObject* create = LobbyPopup(d, c, t + "CreateRoomPanel", "CREATE A ROOM");
    lobby->createRoomList = create;
    Transform* cr = &create->transform;
    MakeText(d, cr, t + "CreatePlayersLabel", "PLAYERS", {0.5f, 0}, {400, 50}, {0, 110}, 32);
    // Same layout and numbering as the player-count buttons of the player selection, with i + 2
    // players for index i.
    for (int i = 0; i < 3; ++i) {
        const int count = i + 2;
        platform::Button* b =
            Button(d, cr, t + "CreateP" + std::to_string(count), std::to_string(count), {0.5f, 0},
                   {130, 90}, {-160.0f + 160.0f * i, 170}, [lobby, count] {
                       if (count == 2) lobby->SetNumPlayersTo2();
                       if (count == 3) lobby->SetNumPlayersTo3();
                       if (count == 4) lobby->SetNumPlayersTo4();
                   });
        platform::Image* mark =
            MakeImage(d, &b->gameObject().transform, t + "CreateP" + std::to_string(count) + "Mark",
                      {0.5f, 1}, {110, 10}, {0, -6}, INK);
        mark->raycastTarget = false;
        // Two players is marked from the start, so the lobby's initial count has to be two for the
        // mark to tell the truth.
        mark->gameObject().SetActive(count == 2);
        lobby->countMarkers[i] = &mark->gameObject();
    }
    Button(d, cr, t + "PublicButton", "PUBLIC", {0.5f, 0}, {200, 80}, {-110, 300},
           [lobby] { lobby->SetIsRoomOpen(true); });
    Button(d, cr, t + "PrivateButton", "PRIVATE", {0.5f, 0}, {200, 80}, {110, 300},
           [lobby] { lobby->SetIsRoomOpen(false); });
    // The label starts as PUBLIC, before either button is pressed, and so has to agree with the
    // lobby's initial setting.
    lobby->roomOpenCloseText =
        MakeText(d, cr, t + "RoomOpenClose", "PUBLIC", {0.5f, 0}, {400, 50}, {0, 395}, 32, GOLD);
    MakeText(d, cr, t + "CreateBoardLabel", "BOARD", {0.5f, 0}, {400, 40}, {0, 460}, 28);
    lobby->bOARDiNDEX = BoardSelector(d, cr, t + "CreateBoard", 505, lobby);
    Button(d, cr, t + "CreateButton", "CREATE", {0.5f, 1}, {300, 90}, {0, -30},
           [lobby] { lobby->PCreate2P(); });

    // The rooms of the service's lobby.
    GameObject* join = LobbyPopup(d, c, t + "JoinRoomPanel", "ROOMS");
    lobby->joinRoomList = join;
    // Rows from RoomListEntry are placed under this object from the top. At 80 units a row, 640
    // gives room for eight.
    GameObject* rooms =
        MakeBox(d, &join->transform, t + "RoomsParent", {0.5f, 0}, {620, 640}, {0, 110});
    lobby->RoomsParent = &rooms->transform;
    // The lobby makes its rows later through this function, since the rooms aren't known yet. It
    // holds the device by reference, so the device must outlive the lobby.
    lobby->goButton = [&d](Transform* parent, int row) { return RoomListEntry(d, parent, row); };

    // Playing with friends: a listed room for up to four that they join by its name.
    GameObject* friends = LobbyPopup(d, c, t + "FriendsPanel", "PLAY WITH FRIENDS");
    lobby->friendsPanel = friends;
    MakeText(d, &friends->transform, t + "FriendsInfo",
             "Type a room name above, make the room, and tell your friends its name.", {0.5f, 0},
             {600, 120}, {0, 120}, 28);
    Button(d, &friends->transform, t + "FriendsCreate", "MAKE THE ROOM", {0.5f, 0}, {400, 90},
           {0, 290}, [lobby] { lobby->PCreate4P(); });
    // Works exactly like JOIN beside the name field; it is repeated here so that friends find it
    // next to the button for making the room.
    Button(d, &friends->transform, t + "FriendsJoin", "JOIN THEIR ROOM", {0.5f, 0}, {400, 90},
           {0, 410}, [lobby] { lobby->JoinRoomByName(lobby->createRoomText); });

    // The waiting room.
    GameObject* room = MakePanel(d, p, t + "RoomPanel", PANEL);
    lobby->roomPanel = room;
    Transform* r = &room->transform;
    lobby->playerRoomNameText =
        MakeText(d, r, t + "RoomName", "", {0.5f, 0}, {660, 80}, {0, 110}, 44, GOLD);
    // Room names are typed by players, so markup in them is shown as plain characters.
    lobby->playerRoomNameText->richText = false;
    const char* ballots[3] = {"TWO-PLAYER BALLOT", "THREE-PLAYER BALLOT", "FOUR-PLAYER BALLOT"};
    GameObject* ballotObjects[3];
    for (int i = 0; i < 3; ++i) {
        // The three headings share one place and start hidden. ballots[i] is for i + 2 players,
        // and the assignments after the loop rely on that order.
        ballotObjects[i] = &MakeText(d, r, t + "Ballot" + std::to_string(i + 2), ballots[i],
                                     {0.5f, 0}, {600, 50}, {0, 190}, 30)
                                ->gameObject();
        ballotObjects[i]->SetActive(false);
    }
    lobby->playerBalletTwoPlayer = ballotObjects[0];
    lobby->playerBalletThreePlayer = ballotObjects[1];
    lobby->playerBalletFourPlayer = ballotObjects[2];
    BuildRoomParties(d, r, lobby, theme);
    // The count is the host's: the others are not shown an empty one.
    lobby->playerCountLabel = &MakeText(d, r, t + "PlayerCountLabel", "PLAYERS IN THE ROOM",
                                        {0.5f, 0}, {400, 40}, {-60, 680}, 26)
                                   ->gameObject();
    lobby->playerCountLabel->SetActive(false);
    lobby->PlayerCount =
        MakeText(d, r, t + "PlayerCount", "", {0.5f, 0}, {80, 40}, {190, 680}, 30, GOLD);
    // Starts empty, so nothing shows on this line until a countdown is written to it.
    lobby->coundownTimerForCheckingPlayersText =
        MakeText(d, r, t + "RoomCountdown", "", {0.5f, 0}, {300, 40}, {0, 730}, 28);
    lobby->searchingIndicator =
        &MakeText(d, r, t + "SearchingIndicator", "SEARCHING FOR PLAYERS...", {0.5f, 0}, {600, 50},
                  {0, 800}, 32)
             ->gameObject();
    // Takes the same place as the searching text, so just one of the two may be active. Searching
    // is the one shown first and this one is hidden below.
    lobby->waitingIndicator =
        &MakeText(d, r, t + "WaitingIndicator", "WAITING FOR THE HOST TO START...", {0.5f, 0},
                  {600, 50}, {0, 800}, 32)
             ->gameObject();
    lobby->waitingIndicator->SetActive(false);
    // An empty text of 10 by 10 draws nothing. The lobby gets an object it can switch on and off,
    // without anything changing on the screen; the next one is the same.
    lobby->ClientWaiting =
        &MakeText(d, r, t + "ClientWaiting", "", {0.5f, 0}, {10, 10}, {0, 860})->gameObject();
    lobby->MasterWaiting =
        &MakeText(d, r, t + "MasterWaiting", "", {0.5f, 0}, {10, 10}, {0, 860})->gameObject();
    platform::Button* start = Button(d, r, t + "RoomStartButton", "START", {0.5f, 1}, {300, 100},
                                     {0, -210}, [lobby] { lobby->StartTheGame(); });
    // Hidden at first, so no one can start the match until the lobby shows the button.
    start->gameObject().SetActive(false);
    // One button for both: the host's start.
    lobby->roomStartButton = &start->gameObject();
    // Both fields point to the same object, so hiding it through one also hides it for the other.
    lobby->StartGameButton = &start->gameObject();
    Button(d, r, t + "LeaveRoomButton", "LEAVE", {0.5f, 1}, {260, 90}, {0, -80},
           [lobby] { lobby->ExitWindow(); });
    // With the waiting room and the content hidden, a freshly opened lobby shows just the
    // connecting text and its BACK button.
    room->SetActive(false);
    content->SetActive(false);

    // Called after the view and the widgets have been assigned, so the registered calls find a
    // complete lobby.
    lobby->RegisterCalls();
    (t == "Political" ? menu->politicalLobby : menu->filmyLobby) = panel;
}

}  // namespace

// Expects an empty scene and builds it from back to front, since later siblings draw over earlier
// ones: background, first panel, then the theme panels.
void Build(platform::Device& d) {
    BuildSceneSound(d);
    GameObject* canvas = MakeCanvas(d, "MenuCanvas", 0);
    Transform* root = &canvas->transform;
    MakePanel(d, root, "MenuBackground", BACKGROUND);

    // The controller is an object of its own outside the canvas, so switching panels off can't
    // switch off the menu component with them.
    GameObject* controller = d.CreateObject("MainMenuUI");
    auto* menu = controller->AddComponent<MainMenuUI>();
    BuildMainPanel(d, root, menu);
    // Later siblings draw on top: a player selection covers the play menu it was opened from.
    for (const auto& [t, theme, title] :
         {std::tuple{std::string("Political"), assets::Theme::Political, std::string("ELECTION")},
          std::tuple{std::string("Filmy"), assets::Theme::Filmy, std::string("FILM AWARDS")}}) {
        // This order sets what covers what within a theme: the quick-games box and the player
        // selection lie over the play menu, and the lobby over all of them.
        BuildPlayMenu(d, root, menu, t, title);
        BuildVariants(d, root, menu, t);
        BuildPlayerSelection(d, root, menu, t, theme);
        BuildLobby(d, root, menu, t, theme);
    }

    // The black overlay has its own canvas, numbered 100 against the menu's 0, to lie above
    // whatever panel is open.
    GameObject* fadeCanvas = MakeCanvas(d, "FadeCanvas", 100);
    GameObject* overlay = MakePanel(d, &fadeCanvas->transform, "FadeOverlay", Color(0, 0, 0, 1));
    // The overlay spans the whole screen; if it took taps, no button beneath it could be pressed,
    // even while it is transparent.
    overlay->GetComponent<platform::Image>()->raycastTarget = false;
    auto* fader = fadeCanvas->AddComponent<ScreenFader>();
    fader->img = overlay->GetComponent<platform::Image>();
    // Linked last, when the fader already has its image, so the menu gets one that is ready to
    // use.
    menu->fader = fader;
}

}  // namespace main_menu_scene
