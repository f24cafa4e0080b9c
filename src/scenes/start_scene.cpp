/*
 * Puts together the opening scene: first the objects that hold services and player data, then a
 * canvas of full-size screens, then a fade overlay on a canvas of its own. A typical screen has a
 * root as child 0 with its widgets beneath, keeps pointers to the widgets that change, and
 * receives the clicks of its buttons. Siblings made later cover earlier ones, so the order of the
 * builder calls is also the stacking order.
 */
#include "scenes/start_scene.h"

#include <array>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "portal/korvo.h"
#include "portal/vessa_manager.h"
#include "scenes/ui_kit.h"
#include "services/persistent_services.h"
#include "template/account_link.h"
#include "template/achievement_manager.h"
#include "template/achievement_object.h"
#include "template/achievement_screen.h"
#include "template/credits_screen.h"
#include "template/gui_controller.h"
#include "template/loading_screen.h"
#include "template/local_data_manager.h"
#include "template/main_director.h"
#include "template/menu_screen.h"
#include "template/preloader_screen.h"
#include "ui/screen_fader.h"

namespace start_scene {

namespace {

using platform::Color;
using platform::GameObject;
using platform::Transform;
using platform::Vector2;
using namespace ui_kit;

const Color BACKGROUND = Color::FromBytes(32, 44, 78);
const Color PANEL = Color::FromBytes(40, 56, 98);
const Color CARD = Color::FromBytes(250, 244, 228);
const Color INK = Color::FromBytes(40, 30, 20);
const Color GOLD = Color::FromBytes(255, 204, 64);
const Color SHADE = Color(0.1f, 0.1f, 0.15f, 0.6f);

// What each list entry says before the portal's list (if any) arrives, by definition.
struct EntryText {
    const char* description;
    // Serves twice: as the label's text and as the word AchievementColor turns into the label's
    // colour.
    const char* difficulty;
};
// Rows pair by index with Achievements(): row 4, ten tokens sent back, belongs to kill10.
// BuildAchievements reads one row for each definition, so a definition added there needs its row
// here at the same position.
constexpr std::array<EntryText, 8> ENTRY_TEXTS = {{
    {"Open the game for the first time.", "easy"},
    {"Sign in to the portal.", "easy"},
    {"Win the last level.", "hard"},
    {"Win the fourth level.", "medium"},
    {"Send ten tokens back to their yard.", "easy"},
    {"Send fifty tokens back to their yard.", "medium"},
    {"Send eighty tokens back to their yard.", "hard"},
    {"Reach the tenth level.", "hard"},
}};

// A screen: its object fills the canvas and its root (child 0) holds what it shows.
template <class T>
T* MakeScreen(platform::Device& d, Transform* canvas, const std::string& name, Color background) {
    // The root must be the first child made, because RootOf finds it by position. The component
    // goes on the outer object, so hiding the root leaves the component's own object active.
    GameObject* o = MakePanel(d, canvas, name);
    MakePanel(d, &o->transform, name + "Root", background);
    return o->AddComponent<T>();
}

// Meant for screens from MakeScreen; the preloader has no root, and its first child is its title.
Transform* RootOf(const ScreenBase* screen) {
    return screen->transform().GetChild(0);
}

// A button whose clicks go to its screen, recognised there by its name.
platform::Button* ScreenButton(platform::Device& d, Transform* parent, ScreenBase* screen,
                               const std::string& name, const std::string& caption, Vector2 anchor,
                               Vector2 size, Vector2 at) {
    // The name is the key for the click, while the caption is what the player reads: "Local" reads
    // PLAY ON THIS DEVICE. Two screens can both have a "Back", since each click goes to its own
    // screen.
    platform::Button* b = MakeButton(d, parent, name, caption, anchor, size, at);
    // The listener keeps raw pointers to the screen and the button, so both have to outlive it;
    // every call here places the button beneath that same screen.
    b->onClick.AddListener([screen, b] { screen->ButtonClick(b); });
    return b;
}

// The preloader: title, the two-second bar and three indicator lights. It shows as it is made
// and goes a frame after the scene starts.
void BuildPreloader(platform::Device& d, Transform* canvas) {
    GameObject* o = MakePanel(d, canvas, "Preloader", BACKGROUND);
    auto* preloader = o->AddComponent<PreloaderScreen>();
    Transform* p = &o->transform;
    MakeText(d, p, "PreloaderTitle", "HOMEWARD", {0.5f, 0.5f}, {640, 120}, {0, -120}, 76, GOLD);
    MakeImage(d, p, "LoadingBarBack", {0.5f, 0.5f}, {420, 24}, {0, 40}, PANEL);
    // The bar has the same size and place as its back and grows over it from the left as the fill
    // amount goes from 0 to 1.
    preloader->LoadingImage = MakeImage(d, p, "LoadingBar", {0.5f, 0.5f}, {420, 24}, {0, 40}, GOLD);
    preloader->LoadingImage->type = platform::ImageType::Filled;
    preloader->LoadingImage->fillMethod = platform::FillMethod::Horizontal;
    preloader->LoadingImage->fillOrigin = platform::FillOrigin::Left;
    preloader->LoadingImage->SetFillAmount(0);
    for (int i = 0; i < 3; ++i) {
        // Lights sit at x = -40, 0 and 40, and just the first starts lit.
        platform::Image* light = MakeImage(d, p, "LoadingLight" + std::to_string(i), {0.5f, 0.5f},
                                           {24, 24}, {-40.0f + 40.0f * i, 110}, GOLD);
        light->SetEnabled(i == 0);
        preloader->loadingIndicator.push_back(light);
    }
}

// The start menu's own panel and its login panel.
MenuScreen* BuildMenu(platform::Device& d, Transform* canvas) {
    auto* menu = MakeScreen<MenuScreen>(d, canvas, "MenuScreen", BACKGROUND);
    Transform* root = RootOf(menu);

    menu->menuScreenGO = MakePanel(d, root, "MenuScreenPanel");
    Transform* p = &menu->menuScreenGO->transform;
    MakeText(d, p, "StartTitle", "HOMEWARD", {0.5f, 0}, {640, 120}, {0, 150}, 80, GOLD);
    MakeText(d, p, "StartSubtitle", "Every token finds its way home", {0.5f, 0}, {640, 50},
             {0, 260}, 30);
    const Vector2 size{420, 100};
    ScreenButton(d, p, menu, "Single Player", "PLAY", {0.5f, 0.5f}, size, {0, -120});
    ScreenButton(d, p, menu, "Achievements", "ACHIEVEMENTS", {0.5f, 0.5f}, size, {0, 10});
    ScreenButton(d, p, menu, "Credits", "CREDITS", {0.5f, 0.5f}, size, {0, 140});
    platform::Button* audio =
        ScreenButton(d, p, menu, "Audio", "", {0.5f, 0.5f}, {420, 90}, {0, 270});
    Transform* a = &audio->gameObject().transform;
    // Index 0 is the label for sound on, index 1 for sound off. Both fill the button, whose own
    // caption is empty, so one has to be hidden at a time; the scene begins with sound on showing.
    menu->soundUI = {
        &MakeText(d, a, "SoundOnLabel", "SOUND ON", {0.5f, 0.5f}, {420, 90}, {}, 30, INK)
             ->gameObject(),
        &MakeText(d, a, "SoundOffLabel", "SOUND OFF", {0.5f, 0.5f}, {420, 90}, {}, 30, INK)
             ->gameObject()};
    menu->soundUI[1]->SetActive(false);
    // The portal's login: the account manager signs in, and a refusal (or no portal at all)
    // brings up the login panel with its two ways on.
    MakeButton(d, p, "PortalLogin", "SIGN IN", {0.5f, 1}, {300, 80}, {0, -90}, [menu] {
        if (AccountLink* account = AccountLink::Find()) {
            account->LoginToVessa();
        } else {
            // Without an account link there is nothing to ask, so the menu opens the login panel
            // at once.
            menu->EnableInputAndLoginGUI();
            menu->ShowLoginUI();
        }
    });

    // Made after the menu panel so that it lies on top; black at 0.75 alpha dims the menu but
    // leaves it visible.
    menu->loginScreenGO = MakePanel(d, root, "LoginPanel", Color(0, 0, 0, 0.75f));
    Transform* l = &menu->loginScreenGO->transform;
    GameObject* box =
        &MakeImage(d, l, "LoginBox", {0.5f, 0.5f}, {600, 560}, {}, CARD)->gameObject();
    Transform* b = &box->transform;
    // The signed-out line and the signed-in box take the same spot, so they are alternatives. The
    // nickname hangs under the signed-in box and appears or vanishes with it.
    menu->offlineObj =
        &MakeText(d, b, "SignedOut", "Not signed in", {0.5f, 0}, {560, 60}, {0, 40}, 32, INK)
             ->gameObject();
    menu->onlineObj = MakeBox(d, b, "SignedIn", {0.5f, 0}, {560, 60}, {0, 40});
    menu->vessaPlayerName = MakeText(d, &menu->onlineObj->transform, "PortalNickname", "",
                                     {0.5f, 0.5f}, {560, 60}, {}, 32, INK);
    ScreenButton(d, b, menu, "Online", "PLAY ONLINE", {0.5f, 0.5f}, {420, 100}, {0, -20});
    ScreenButton(d, b, menu, "Local", "PLAY ON THIS DEVICE", {0.5f, 0.5f}, {420, 100}, {0, 110});
    return menu;
}

// The achievement list: the summary line, a scrolling list of the eight entries, the way back
// and the studio's links.
void BuildAchievements(platform::Device& d, Transform* canvas) {
    auto* screen = MakeScreen<AchievementScreen>(d, canvas, "AchievementScreen", BACKGROUND);
    Transform* root = RootOf(screen);
    MakeText(d, root, "AchievementsTitle", "ACHIEVEMENTS", {0.5f, 0}, {640, 90}, {0, 60}, 56, GOLD);
    screen->statusText =
        MakeText(d, root, "AchievementsStatus", "", {0.5f, 0}, {640, 60}, {0, 150}, 26);

    // A window 860 high onto content 8 × 130 = 1040 high, which leaves 180 to scroll; the mask
    // cuts off what falls outside.
    GameObject* view = MakeBox(d, root, "AchievementScroll", {0.5f, 0}, {660, 860}, {0, 220});
    view->AddComponent<platform::RectMask>();
    screen->achievementScroll = view->AddComponent<platform::ScrollRect>();
    // Scrolling starts switched off, so the list stays at its top until the component is enabled.
    screen->achievementScroll->SetEnabled(false);
    constexpr float ENTRY_HEIGHT = 130;
    const std::vector<AchievementDefnition> defs = Achievements();
    screen->achievementContent = MakeBox(d, &view->transform, "AchievementContent", {0.5f, 0},
                                         {660, ENTRY_HEIGHT * defs.size()}, {});
    screen->achievementScroll->content =
        screen->achievementContent->GetComponent<platform::RectTransform>();
    for (size_t i = 0; i < defs.size(); ++i) {
        Transform* c = &screen->achievementContent->transform;
        // Card i starts 130 × i down and is 120 high, leaving a gap of 10: card 1 begins at 130,
        // and card 7 at 910, ending at 1030.
        platform::Image* card = MakeImage(d, c, "Achievement" + std::to_string(i), {0.5f, 0},
                                          {640, ENTRY_HEIGHT - 10}, {0, ENTRY_HEIGHT * i}, CARD);
        Transform* e = &card->gameObject().transform;
        const EntryText& text = ENTRY_TEXTS[i];
        platform::Text* difficulty =
            MakeText(d, e, "Difficulty Status", text.difficulty, {1, 0}, {140, 40}, {-10, 10}, 24);
        difficulty->color = AchievementScreen::AchievementColor(text.difficulty);
        auto* entry = card->gameObject().AddComponent<AchievementObject>();
        entry->achTitle = MakeText(d, e, "AchievementTitle" + std::to_string(i),
                                   defs[i].achievementName, {0, 0}, {440, 50}, {100, 10}, 32, INK);
        entry->achDescription = MakeText(d, e, "AchievementDescription" + std::to_string(i),
                                         text.description, {0, 0}, {520, 40}, {100, 64}, 24, INK);
        entry->achStatus = MakeText(d, e, "AchievementState" + std::to_string(i), "", {1, 1},
                                    {140, 40}, {-10, -10}, 22, INK);
        entry->lockedIcon =
            MakeImage(d, e, "LockIcon" + std::to_string(i), {0, 0.5f}, {60, 60}, {20, 0}, PANEL);
        // The shade lies over the whole entry while it is locked.
        MakeImage(d, e, "Locked Shade", {0.5f, 0.5f}, {640, ENTRY_HEIGHT - 10}, {}, SHADE)
            ->raycastTarget = false;
    }

    ScreenButton(d, root, screen, "Back", "BACK", {0.5f, 1}, {260, 90}, {-160, -60});
    ScreenButton(d, root, screen, "More Games", "MORE GAMES", {0.5f, 1}, {260, 90}, {160, -60});
    ScreenButton(d, root, screen, "Brenn Logo", "STUDIO", {1, 0}, {160, 60}, {-20, 20});
}

void BuildCredits(platform::Device& d, Transform* canvas) {
    auto* credits = MakeScreen<CreditsScreen>(d, canvas, "CreditsScreen", BACKGROUND);
    Transform* root = RootOf(credits);
    MakeText(d, root, "StartCreditsTitle", "CREDITS", {0.5f, 0}, {640, 100}, {0, 120}, 60, GOLD);
    MakeText(d, root, "StartCreditsLines",
             "Made by the Homeward team\nArtwork and sound drawn by the game\nLettering: DejaVu",
             {0.5f, 0.5f}, {640, 300}, {0, -60}, 30);
    ScreenButton(d, root, credits, "Back", "BACK", {0.5f, 1}, {260, 90}, {0, -80});
}

// A static screen: one line of text and no button, with no widget pointers for the component to
// keep.
void BuildLoading(platform::Device& d, Transform* canvas) {
    auto* loading = MakeScreen<LoadingScreen>(d, canvas, "LoadingScreen", BACKGROUND);
    MakeText(d, RootOf(loading), "LoadingText", "LOADING...", {0.5f, 0.5f}, {640, 100}, {}, 48,
             GOLD);
}

}  // namespace

// Builds a fresh list at each call; the list screen and the achievement manager each take their
// own. The last number in a row equals its position, 0 to 7, so moving a row means renumbering and
// moving the matching ENTRY_TEXTS row too.
std::vector<AchievementDefnition> Achievements() {
    return {
        {"login", "First Roll", "hw-first-roll", 0},
        {"getOnline", "Table for Many", "hw-table-for-many", 1},
        {"complete", "All the Way Home", "hw-all-the-way-home", 2},
        {"complete4", "Halfway Home", "hw-halfway-home", 3},
        {"kill10", "Sent Packing", "hw-sent-packing", 4},
        {"kill50", "Yard Keeper", "hw-yard-keeper", 5},
        {"kill80", "Nobody Gets Past", "hw-nobody-gets-past", 6},
        {"finisher", "Road's End", "hw-roads-end", 7},
    };
}

// BuildMenu has to run before the fade is finished, since the menu it returns receives the fader
// in the last step.
void Build(platform::Device& d) {
    // What lives for the whole run.
    CreatePersistentServices(d);
    d.CreateObject(KorvoAPI::Korvo::CALLEE_NAME)->AddComponent<KorvoAPI::Korvo>();
    // The portal's account manager: the screens and achievements reach it as their account link.
    GameObject* account = d.CreateObject("VessaManager");
    // MainDirector defines this tag and is created after the three objects that carry it, so they
    // are already there when it arrives.
    account->tag = MainDirector::DO_NOT_DESTROY_TAG;
    account->AddComponent<VessaManager>();
    GameObject* profile = d.CreateObject("LocalDataManager");
    profile->tag = MainDirector::DO_NOT_DESTROY_TAG;
    profile->AddComponent<LocalDataManager>();
    GameObject* achievements = d.CreateObject("AchievementManager");
    achievements->tag = MainDirector::DO_NOT_DESTROY_TAG;
    achievements->AddComponent<AchievementManager>()->_achievementObj = Achievements();

    d.CreateObject("MainDirector")->AddComponent<MainDirector>();

    GameObject* canvas = MakeCanvas(d, "StartCanvas", 0);
    canvas->AddComponent<GuiController>();
    Transform* c = &canvas->transform;
    MakePanel(d, c, "StartBackground", BACKGROUND);
    MenuScreen* menu = BuildMenu(d, c);
    BuildAchievements(d, c);
    BuildCredits(d, c);
    BuildLoading(d, c);
    // Last, so that it covers the screens until it goes.
    BuildPreloader(d, c);

    GameObject* fadeCanvas = MakeCanvas(d, "FadeCanvas", 100);
    // Starts as opaque black, so what lies under it is hidden until its alpha drops.
    GameObject* overlay = MakePanel(d, &fadeCanvas->transform, "FadeOverlay", Color(0, 0, 0, 1));
    // The overlay fills its canvas; as a raycast target it would take clicks meant for the buttons
    // below, even when faded out.
    overlay->GetComponent<platform::Image>()->raycastTarget = false;
    auto* fader = fadeCanvas->AddComponent<ScreenFader>();
    fader->img = overlay->GetComponent<platform::Image>();
    menu->fade = fader;
}

}  // namespace start_scene
