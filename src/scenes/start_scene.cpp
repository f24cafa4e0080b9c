/*
 * Builds the start scene in code: the services that outlive it, its sound, the menu and the other
 * screens, and the fade overlay. Build's order matters where later steps use earlier ones: the
 * sound manager takes its faces from the finished menu, and the menu gets its fader last. A screen
 * from MakeScreen is an object whose root child holds its contents, and most buttons pass their
 * clicks to their screen's ButtonClick. Achievements() supplies both the achievement manager and
 * the list on screen, and ENTRY_TEXTS adds the wording by position.
 */
#include "scenes/start_scene.h"

#include <array>
#include <string>

#include "assets/procedural_art.h"
#include "core/screen_fader.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "portal/branding.h"
#include "portal/korvo.h"
#include "portal/vessa_manager.h"
#include "scenes/scene_sound.h"
#include "scenes/ui_kit.h"
#include "services/audio_manager.h"
#include "services/persistent_services.h"
#include "template/account_link.h"
#include "template/achievement_ids.h"
#include "template/achievement_manager.h"
#include "template/achievement_object.h"
#include "template/achievement_screen.h"
#include "template/credits_screen.h"
#include "template/cross_promotion_screen.h"
#include "template/gui_controller.h"
#include "template/loading_screen.h"
#include "template/local_data_manager.h"
#include "template/main_director.h"
#include "template/menu_screen.h"
#include "template/preloader_screen.h"
#include "ui/main_menu_ui.h"
#include "ui/safe_area.h"

namespace start_scene {

namespace {

using platform::Color;
using platform::GameObject;
using platform::Transform;
using platform::Vector2;
using namespace ui_kit;

// The studio's own colours, whatever the theme: its logo is the same everywhere.
const Color GOLD = Color::FromBytes(255, 204, 64);
const Color CREAM = Color::FromBytes(250, 244, 228);
const Color INK = Color::FromBytes(40, 30, 20);
const Color SHADE = Color(0.1f, 0.1f, 0.15f, 0.6f);
// Under the difficulty of an achievement: dark enough for its green, yellow or red.
const Color BADGE = Color::FromBytes(14, 14, 18);

// What each list entry says before the portal's list (if any) arrives, by definition.
struct EntryText {
    const char* description;
    // Serves twice: as the text on the badge and as the key that AchievementColor turns into a
    // colour.
    const char* difficulty;
};
// Read by position, so row i must describe row i of Achievements(). Row 4, about sending back 25
// tokens, belongs to "Yard Keeper".
constexpr std::array<EntryText, 8> ENTRY_TEXTS = {{
    {"Open the game for the first time.", "easy"},
    {"Play a match through to its result.", "easy"},
    {"Send a rival token back to its yard.", "easy"},
    {"Win a match.", "easy"},
    {"Send 25 rival tokens back to their yard.", "medium"},
    {"Win an election.", "medium"},
    {"Win the film awards.", "medium"},
    {"Win a match against three rivals.", "hard"},
}};

// A screen: its object fills the canvas and its root (child 0) holds what it shows.
template <class T>
T* MakeScreen(platform::Device& d, Transform* canvas, const std::string& name, Color background) {
    // The root is made before the component is added and must stay child 0, since RootOf finds it
    // by that position alone.
    GameObject* o = MakePanel(d, canvas, name);
    MakePanel(d, &o->transform, name + "Root", background);
    return o->AddComponent<T>();
}

Transform* RootOf(const ScreenBase* screen) {
    return screen->transform().GetChild(0);
}

// A button whose clicks go to its screen, recognised there by its name.
platform::Button* ScreenButton(platform::Device& d, Transform* parent, const assets::UiPalette& P,
                               ScreenBase* screen, const std::string& name,
                               const std::string& caption, Vector2 anchor, Vector2 size,
                               Vector2 at) {
    // No click handler is passed here, because the listener below needs the button that this call
    // returns.
    platform::Button* b = MakeButton(d, parent, name, caption, anchor, size, at, nullptr, P.button);
    // The logo and the sound switch pass an empty caption, so the code allows for a button without
    // a label to colour.
    if (auto* label = b->gameObject().GetComponentInChildren<platform::Text>(true))
        label->color = P.buttonInk;
    // Both pointers are captured bare, so the screen must live for as long as its button can be
    // clicked.
    b->onClick.AddListener([screen, b] { screen->ButtonClick(b); });
    return b;
}

// The studio's logo: its star and name on a card.
platform::SpritePtr StudioLogoSprite() {
    // Drawn once per process and never changed afterwards.
    static const platform::SpritePtr sprite = [] {
        constexpr int W = 220, H = 72, SCALE = 4;
        auto t = std::make_shared<platform::Texture>(assets::BlankTexture("brenn-logo", W, H));
        assets::FillRoundedRect(*t, 0, 0, W, H, 14, assets::Shade(GOLD, -0.4f));
        // Inset by 3 pixels on every side, which leaves the darker gold beneath showing as a
        // border.
        assets::FillRoundedRect(*t, 3, 3, W - 3, H - 3, 12, CREAM);
        assets::Star(*t, 46, 37, 22, 9, 5, -90, GOLD);
        const int textWidth = assets::TextWidth("BRENN", SCALE);
        // Centres the name in the 130 pixels from x = 76 to 206, clear of the star. A name 100
        // pixels wide would start at 76 + 15 = 91.
        assets::DrawText(*t, "BRENN", 76 + (W - 90 - textWidth) / 2,
                         (H - assets::GLYPH_HEIGHT * SCALE) / 2, SCALE, INK);
        return std::make_shared<platform::Sprite>(platform::Sprite{t->name, t});
    }();
    return sprite;
}

// The studio's logo as a screen's "Brenn Logo" button, which opens the studio's page.
platform::Button* StudioLogo(platform::Device& d, Transform* parent, const assets::UiPalette& P,
                             ScreenBase* screen, Vector2 anchor, Vector2 at, float scale = 1) {
    // The size repeats the sprite's 220 by 72, so the proportions hold at any scale. The
    // achievement list's 0.68 gives a button of about 150 by 49 units.
    platform::Button* logo =
        ScreenButton(d, parent, P, screen, "Brenn Logo", "", anchor, {220 * scale, 72 * scale}, at);
    platform::Image* image = logo->gameObject().GetComponent<platform::Image>();
    image->color = Color::White();
    image->sprite = StudioLogoSprite();
    // Branding goes on the logo and on each button of this scene that leads to the studio's other
    // games.
    logo->gameObject().AddComponent<Branding>();
    return logo;
}

// The preloader: title, the two-second bar and three indicator lights. It shows as it is made
// and goes a frame after the scene starts.
void BuildPreloader(platform::Device& d, Transform* canvas, const assets::UiPalette& P) {
    // Unlike the screens from MakeScreen, the preloader hangs its parts straight from its own
    // panel. It has no root child, so RootOf does not apply to it.
    GameObject* o = MakePanel(d, canvas, "Preloader", P.background);
    auto* preloader = o->AddComponent<PreloaderScreen>();
    Transform* p = &o->transform;
    MakeText(d, p, "PreloaderTitle", "HOMEWARD", {0.5f, 0.5f}, {640, 120}, {0, -120}, 76, P.accent);
    MakeImage(d, p, "LoadingBarBack", {0.5f, 0.5f}, {420, 24}, {0, 40}, Color::White(),
              ButtonFaceSprite(420, 24, P.panel, assets::FaceState::Pressed));
    preloader->LoadingImage =
        MakeImage(d, p, "LoadingBar", {0.5f, 0.5f}, {420, 24}, {0, 40}, Color::White(),
                  ButtonFaceSprite(420, 24, P.accent, assets::FaceState::Normal));
    preloader->LoadingImage->type = platform::ImageType::Filled;
    preloader->LoadingImage->fillMethod = platform::FillMethod::Horizontal;
    preloader->LoadingImage->fillOrigin = platform::FillOrigin::Left;
    // The bar starts empty and grows from the left: a fill of 0.5 would show the left 210 of its
    // 420 units.
    preloader->LoadingImage->SetFillAmount(0);
    // The lights stand at x = -40, 0 and 40 and join the preloader's list in that order, with only
    // the first one lit.
    for (int i = 0; i < 3; ++i) {
        platform::Image* light =
            MakeImage(d, p, "LoadingLight" + std::to_string(i), {0.5f, 0.5f}, {24, 24},
                      {-40.0f + 40.0f * i, 110}, Color::White(),
                      ButtonFaceSprite(24, 24, P.accent, assets::FaceState::Normal));
        light->SetEnabled(i == 0);
        preloader->loadingIndicator.push_back(light);
    }
}

// The start menu's own panel and its login panel.
MenuScreen* BuildMenu(platform::Device& d, Transform* canvas, const assets::UiPalette& P) {
    auto* menu = MakeScreen<MenuScreen>(d, canvas, "MenuScreen", P.background);
    Transform* root = RootOf(menu);

    menu->menuScreenGO = MakePanel(d, root, "MenuScreenPanel");
    Transform* p = &menu->menuScreenGO->transform;
    MakeText(d, p, "StartTitle", "HOMEWARD", {0.5f, 0}, {640, 120}, {0, 110}, 80, P.accent);
    MakeText(d, p, "StartSubtitle", "Every token finds its way home", {0.5f, 0}, {640, 50},
             {0, 220}, assets::TypeScale::BODY, P.text);
    const Vector2 size{420, 90};
    ScreenButton(d, p, P, menu, "Single Player", "PLAY", {0.5f, 0.5f}, {420, 100}, {0, -210});
    ScreenButton(d, p, P, menu, "Achievements", "ACHIEVEMENTS", {0.5f, 0.5f}, size, {0, -95});
    // The studio's other games, on a page of their own.
    MakeButton(
        d, p, "MoreGamesButton", "MORE GAMES", {0.5f, 0.5f}, size, {0, 20},
        [menu] {
            // The menu leaves only if there is a promotion screen to take its place, so a tap
            // without one changes nothing. This button has its own handler and does not go through
            // ButtonClick.
            if (CrossPromotionScreen* promotion = CrossPromotionScreen::instance()) {
                menu->ExitScreen();
                promotion->InitScreen();
            }
        },
        P.button)
        ->gameObject()
        .AddComponent<Branding>();
    ScreenButton(d, p, P, menu, "Credits", "CREDITS", {0.5f, 0.5f}, size, {0, 135});
    // The sound switch: its two faces are the sound manager's, so it shows the stored switch.
    platform::Button* audio =
        ScreenButton(d, p, P, menu, "Audio", "", {0.5f, 0.5f}, size, {0, 250});
    Transform* a = &audio->gameObject().transform;
    for (bool on : {true, false}) {
        // Each face is a box holding both icon and label, so one SetActive call swaps the two
        // together. The faces are stored on first, off second, and Build relies on that order when
        // it hands them to the sound manager.
        GameObject* face = MakeBox(d, a, on ? "SoundOnFace" : "SoundOffFace", {0.5f, 0.5f}, size);
        MakeImage(d, &face->transform, on ? "SoundOnIcon" : "SoundOffIcon", {0, 0.5f}, {64, 64},
                  {64, 0}, Color::White(), SoundSwitchFace(SoundSwitch::Sound, on))
            ->raycastTarget = false;
        MakeText(d, &face->transform, on ? "SoundOnLabel" : "SoundOffLabel",
                 on ? "SOUND ON" : "SOUND OFF", {0.5f, 0.5f}, {280, 90}, {30, 0},
                 assets::TypeScale::BODY, P.buttonInk);
        menu->soundUI[on ? 0 : 1] = face;
    }
    // Both faces fill the same place, so one has to start hidden.
    menu->soundUI[1]->SetActive(false);
    // The portal's login: the account manager signs in, and a refusal (or no portal at all)
    // brings up the login panel with its two ways on.
    MakeButton(
        d, p, "PortalLogin", "SIGN IN", {0.5f, 1}, {300, 80}, {0, -170},
        [menu] {
            // With an account link the tap only starts the sign-in. Without one there is nobody to
            // report a refusal, so the login panel is opened right here.
            if (AccountLink* account = AccountLink::Find()) {
                account->LoginToVessa();
            } else {
                menu->EnableInputAndLoginGUI();
                menu->ShowLoginUI();
            }
        },
        P.button);

    MakeText(d, p, "StudioLine", "A GAME BY", {0.5f, 1}, {300, 30}, {0, -118},
             assets::TypeScale::CAPTION, P.muted);
    StudioLogo(d, p, P, menu, {0.5f, 1}, {0, -40});

    menu->loginScreenGO = MakePanel(d, root, "LoginPanel", Color(0, 0, 0, 0.75f));
    Transform* l = &menu->loginScreenGO->transform;
    GameObject* box =
        &MakeCard(d, l, "LoginBox", {0.5f, 0.5f}, {600, 560}, {}, P.card)->gameObject();
    FadeInOnShow(*menu->loginScreenGO, box);
    Transform* b = &box->transform;
    // The signed-out and signed-in lines share one place at the top of the box and would overlap
    // if both were shown. The nickname is a child of the signed-in line, so it appears and
    // disappears with it.
    menu->offlineObj = &MakeText(d, b, "SignedOut", "Not signed in", {0.5f, 0}, {560, 60}, {0, 40},
                                 assets::TypeScale::BODY, P.buttonInk)
                            ->gameObject();
    menu->onlineObj = MakeBox(d, b, "SignedIn", {0.5f, 0}, {560, 60}, {0, 40});
    menu->vessaPlayerName =
        MakeText(d, &menu->onlineObj->transform, "PortalNickname", "", {0.5f, 0.5f}, {560, 60}, {},
                 assets::TypeScale::BODY, P.buttonInk);
    // The screen picks the action by the names "Online" and "Local", so those must match what it
    // expects, while the captions can be reworded freely.
    ScreenButton(d, b, P, menu, "Online", "PLAY ONLINE", {0.5f, 0.5f}, {420, 100}, {0, -20});
    ScreenButton(d, b, P, menu, "Local", "PLAY ON THIS DEVICE", {0.5f, 0.5f}, {420, 100}, {0, 110});
    return menu;
}

// The achievement list: the summary line, a scrolling list of the eight entries, the way back
// and the studio's links.
void BuildAchievements(platform::Device& d, Transform* canvas, const assets::UiPalette& P) {
    auto* screen = MakeScreen<AchievementScreen>(d, canvas, "AchievementScreen", P.background);
    Transform* root = RootOf(screen);
    MakeText(d, root, "AchievementsTitle", "ACHIEVEMENTS", {0.5f, 0}, {640, 90}, {0, 60}, 56,
             P.accent);
    screen->statusText = MakeText(d, root, "AchievementsStatus", "", {0.5f, 0}, {640, 60}, {0, 150},
                                  assets::TypeScale::CAPTION, P.text);

    // A window 860 units tall, whose mask cuts off whatever part of the content lies outside it.
    GameObject* view = MakeBox(d, root, "AchievementScroll", {0.5f, 0}, {660, 860}, {0, 220});
    view->AddComponent<platform::RectMask>();
    screen->achievementScroll = view->AddComponent<platform::ScrollRect>();
    screen->achievementScroll->SetEnabled(false);
    constexpr float ENTRY_HEIGHT = 130;
    const std::vector<AchievementDefnition> defs = Achievements();
    // The content is as tall as all its entries together: 8 * 130 = 1040 units, 180 more than the
    // view can show at once.
    screen->achievementContent = MakeBox(d, &view->transform, "AchievementContent", {0.5f, 0},
                                         {660, ENTRY_HEIGHT * defs.size()}, {});
    screen->achievementScroll->content =
        screen->achievementContent->GetComponent<platform::RectTransform>();
    for (size_t i = 0; i < defs.size(); ++i) {
        Transform* c = &screen->achievementContent->transform;
        // A card is 10 units shorter than its row, which leaves the gap between entries: entry 2
        // runs from 260 to 380 and entry 3 starts at 390.
        platform::Image* card = MakeCard(d, c, "Achievement" + std::to_string(i), {0.5f, 0},
                                         {640, ENTRY_HEIGHT - 10}, {0, ENTRY_HEIGHT * i}, P.card);
        Transform* e = &card->gameObject().transform;
        const EntryText& text = ENTRY_TEXTS[i];
        // The difficulty's bright colours read on a dark badge, not on the light card.
        platform::Image* badge = MakeCard(d, e, "DifficultyBadge" + std::to_string(i), {1, 0},
                                          {120, 36}, {-14, 12}, BADGE);
        badge->raycastTarget = false;
        // "Difficulty Status" and "Locked Shade" below are named alike in every entry, without an
        // index, so a search by name has to start from the entry's own card.
        platform::Text* difficulty = MakeText(d, e, "Difficulty Status", text.difficulty, {1, 0},
                                              {112, 36}, {-18, 12}, assets::TypeScale::CAPTION);
        difficulty->color = AchievementScreen::AchievementColor(text.difficulty);
        auto* entry = card->gameObject().AddComponent<AchievementObject>();
        entry->achTitle =
            MakeText(d, e, "AchievementTitle" + std::to_string(i), defs[i].achievementName, {0, 0},
                     {440, 50}, {100, 10}, assets::TypeScale::BODY, P.buttonInk);
        entry->achDescription =
            MakeText(d, e, "AchievementDescription" + std::to_string(i), text.description, {0, 0},
                     {520, 40}, {100, 64}, assets::TypeScale::CAPTION, P.buttonInk);
        entry->achStatus = MakeText(d, e, "AchievementState" + std::to_string(i), "", {1, 1},
                                    {140, 40}, {-10, -10}, assets::TypeScale::CAPTION, P.cardMuted);
        entry->lockedIcon =
            MakeCard(d, e, "LockIcon" + std::to_string(i), {0, 0.5f}, {60, 60}, {20, 0}, P.panel);
        // The shade lies over the whole entry while it is locked.
        platform::Image* shade =
            MakeCard(d, e, "Locked Shade", {0.5f, 0.5f}, {640, ENTRY_HEIGHT - 10}, {}, SHADE);
        // White at SHADE's alpha of 0.6: the tint changes no colour of the sprite and only lets
        // the entry show through. The shade is made last in the entry, so it is drawn over the
        // other parts.
        shade->color = Color(1, 1, 1, SHADE.a);
        // Leaves taps and drags to what lies under the shade.
        shade->raycastTarget = false;
    }

    ScreenButton(d, root, P, screen, "Back", "BACK", {0.5f, 1}, {260, 90}, {-160, -60});
    ScreenButton(d, root, P, screen, "More Games", "MORE GAMES", {0.5f, 1}, {260, 90}, {160, -60})
        ->gameObject()
        .AddComponent<Branding>();
    // Small, in the corner above the title.
    StudioLogo(d, root, P, screen, {1, 0}, {-14, 10}, 0.68f);
}

// The studio's other games: its logo (its page), the store's list of its games and the way back.
void BuildCrossPromotion(platform::Device& d, Transform* canvas, const assets::UiPalette& P) {
    auto* screen =
        MakeScreen<CrossPromotionScreen>(d, canvas, "CrossPromotionScreen", P.background);
    Transform* root = RootOf(screen);
    MakeText(d, root, "PromotionTitle", "MORE GAMES", {0.5f, 0}, {640, 90}, {0, 110}, 56, P.accent);
    platform::Image* card =
        MakeCard(d, root, "PromotionCard", {0.5f, 0.5f}, {600, 520}, {0, -20}, P.card);
    Transform* c = &card->gameObject().transform;
    StudioLogo(d, c, P, screen, {0.5f, 0}, {0, 50});
    MakeText(d, c, "PromotionLines",
             "More games for the whole table\nfrom the makers of Homeward.\n\nFind them all in the "
             "store.",
             {0.5f, 0}, {540, 220}, {0, 160}, assets::TypeScale::BODY, P.buttonInk);
    // Has the same name as a button on the achievement screen, but its clicks go to this screen,
    // whose own ButtonClick decides what follows.
    ScreenButton(d, c, P, screen, "More Games", "SEE ALL OUR GAMES", {0.5f, 1}, {460, 100},
                 {0, -40})
        ->gameObject()
        .AddComponent<Branding>();
    ScreenButton(d, root, P, screen, "Back", "BACK", {0.5f, 1}, {260, 90}, {0, -80});
}

void BuildCredits(platform::Device& d, Transform* canvas, const assets::UiPalette& P) {
    auto* credits = MakeScreen<CreditsScreen>(d, canvas, "CreditsScreen", P.background);
    Transform* root = RootOf(credits);
    MakeText(d, root, "StartCreditsTitle", "CREDITS", {0.5f, 0}, {640, 100}, {0, 120}, 60,
             P.accent);
    MakeText(d, root, "StartCreditsLines",
             "Made by the Homeward team\nArtwork and sound drawn by the game\nLettering: DejaVu",
             {0.5f, 0.5f}, {640, 300}, {0, -60}, assets::TypeScale::BODY, P.text);
    ScreenButton(d, root, P, credits, "Back", "BACK", {0.5f, 1}, {260, 90}, {0, -80});
}

// Holds text and no button, so nothing the player taps on this screen can close it.
void BuildLoading(platform::Device& d, Transform* canvas, const assets::UiPalette& P) {
    auto* loading = MakeScreen<LoadingScreen>(d, canvas, "LoadingScreen", P.background);
    MakeText(d, RootOf(loading), "LoadingText", "LOADING...", {0.5f, 0.5f}, {640, 100}, {},
             assets::TypeScale::TITLE, P.accent);
}

}  // namespace

// Builds a fresh list at each call, so a change to one caller's copy does not reach another's. A
// row added here needs a row at the same position in ENTRY_TEXTS, which BuildAchievements indexes
// by this list's length. The last value in each row counts up from 0 with its position.
std::vector<AchievementDefnition> Achievements() {
    using namespace achievement_ids;
    return {
        {FIRST_LAUNCH, "Welcome Home", "hw-welcome-home", 0},
        {FIRST_MATCH, "Game On", "hw-game-on", 1},
        {FIRST_CAPTURE, "Sent Packing", "hw-sent-packing", 2},
        {FIRST_WIN, "All the Way Home", "hw-all-the-way-home", 3},
        {YARD_KEEPER, "Yard Keeper", "hw-yard-keeper", 4},
        {ELECTION_WIN, "Landslide", "hw-landslide", 5},
        {FILM_WIN, "Best Picture", "hw-best-picture", 6},
        {FULL_TABLE_WIN, "Top of the Table", "hw-top-of-the-table", 7},
    };
}

void Build(platform::Device& d) {
    // What lives for the whole run.
    CreatePersistentServices(d);
    // The object is named by Korvo's own CALLEE_NAME, so code that looks it up by that constant
    // finds it.
    d.CreateObject(KorvoAPI::Korvo::CALLEE_NAME)->AddComponent<KorvoAPI::Korvo>();
    // The portal's account manager: the screens and achievements reach it as their account link.
    GameObject* account = d.CreateObject("VessaManager");
    // The same tag goes on the account manager, the profile and the achievement manager, and all
    // three are created before the MainDirector whose constant it is.
    account->tag = MainDirector::DO_NOT_DESTROY_TAG;
    account->AddComponent<VessaManager>();
    GameObject* profile = d.CreateObject("LocalDataManager");
    profile->tag = MainDirector::DO_NOT_DESTROY_TAG;
    profile->AddComponent<LocalDataManager>();
    GameObject* achievements = d.CreateObject("AchievementManager");
    achievements->tag = MainDirector::DO_NOT_DESTROY_TAG;
    achievements->AddComponent<AchievementManager>()->_achievementObj = Achievements();

    d.CreateObject("MainDirector")->AddComponent<MainDirector>();

    AudioManager* sound = BuildSceneSound(d);

    GameObject* canvas = MakeCanvas(d, "StartCanvas", 0);
    canvas->AddComponent<GuiController>();
    // The start scene dresses in the theme chosen last (the film awards on a first start).
    const assets::UiPalette& P = assets::PaletteOf(
        MainMenuUI::selectedMode.Get() == MainMenuUI::Mode::Political ? assets::Theme::Political
                                                                      : assets::Theme::Filmy);
    MakePanel(d, &canvas->transform, "StartBackground", P.background);
    // The background fills the screen; the screens stay in the safe area.
    GameObject* safe = MakePanel(d, &canvas->transform, "StartSafeArea");
    safe->AddComponent<SafeArea>();
    Transform* c = &safe->transform;
    MenuScreen* menu = BuildMenu(d, c, P);
    // Taps on the menu's switch go to the menu screen, while the manager holds the faces that show
    // the state, so both must refer to the same two objects.
    sound->soundOnFace = menu->soundUI[0];
    sound->soundOffFace = menu->soundUI[1];
    BuildAchievements(d, c, P);
    BuildCredits(d, c, P);
    BuildCrossPromotion(d, c, P);
    BuildLoading(d, c, P);
    // Last, so that it covers the screens until it goes.
    BuildPreloader(d, c, P);

    // The fade has a canvas of its own, outside the safe area, so the overlay is not held back
    // from the screen's edges.
    GameObject* fadeCanvas = MakeCanvas(d, "FadeCanvas", 100);
    GameObject* overlay = MakePanel(d, &fadeCanvas->transform, "FadeOverlay", Color(0, 0, 0, 1));
    // The overlay starts as opaque black. It must not catch taps, or it would block the buttons
    // beneath it even when faded clear.
    overlay->GetComponent<platform::Image>()->raycastTarget = false;
    auto* fader = fadeCanvas->AddComponent<ScreenFader>();
    fader->img = overlay->GetComponent<platform::Image>();
    // The menu was built before the fader existed, so the link is made here. Until this line has
    // run, the menu has no fader from this scene to use.
    menu->fade = fader;
}

}  // namespace start_scene
