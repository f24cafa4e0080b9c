/*
 * Fills the achievement list from the portal's answer or from this device's flags. Showing the
 * screen schedules the input wait and asks the account manager for the list, which comes back
 * through AchievementListUpdated; with no account manager, or an answer without data,
 * ShowLocalFlags does the work. Start must have collected the entries first, as both paths walk
 * achArray. An entry's position there also picks its local flag and its definition, so the
 * hierarchy order in the scene matters.
 */
#include "template/achievement_screen.h"

#include <algorithm>

#include "core/global_class.h"
#include "platform/device.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "template/achievement_manager.h"
#include "template/achievement_object.h"
#include "template/instance_lookup.h"
#include "template/menu_screen.h"

namespace {

constexpr const char* WAIT_DONE = "WaitTimeComplete";
// Game seconds before the list scrolls and the input wait starts.
constexpr float LIST_DELAY = 1;

void Disable(platform::Image* image) {
    if (image) image->SetEnabled(false);
}

void SetText(platform::Text* field, const std::string& text) {
    if (field) field->text = text;
}

// The local flag at an entry's position.
bool LocalFlag(size_t position) {
    // A position beyond the flags counts as locked, so a scene may hold more entries than there
    // are flags.
    const auto& flags = GlobalClass::achievementsArray.Get();
    return position < flags.size() && flags[position];
}

}  // namespace

AchievementScreen* AchievementScreen::instance() {
    return LookUpInstance(instance_);
}

// The match is exact and case-sensitive: "Easy" would come out white.
platform::Color AchievementScreen::AchievementColor(const std::string& difficultyValue) {
    if (difficultyValue == "easy") return {0, 1, 0, 1};
    if (difficultyValue == "medium") return {1, 0.92156863f, 0.015686275f, 1};
    if (difficultyValue == "hard") return {1, 0, 0, 1};
    return {1, 1, 1, 1};
}

std::string AchievementScreen::SummaryLine(size_t listed, int unlocked) {
    // Tested before the unlocked count, so an empty list gives this line whatever unlocked is.
    if (listed == 0) return "The developer has not set up any achievements.";
    if (unlocked == 0) return "No Achievements unlocked. ";
    return "Congratulations! You have unlocked " + std::to_string(unlocked) +
           (unlocked == 1 ? " achievement." : " achievements.");
}

void AchievementScreen::Awake() {
    ScreenBase::Awake();
    RegisterInstance(instance_, this);
    // Invoke refers to the method by this name, so it has to be exposed before the screen is first
    // shown.
    Expose(WAIT_DONE, [this] { WaitTimeComplete(); });
}

void AchievementScreen::Start() {
    // Without achievementContent the array is empty and the loops over it do nothing.
    achArray = achievementContent
                   ? achievementContent->GetComponentsInChildren<AchievementObject>(true)
                   : std::vector<AchievementObject*>{};
    ScreenBase::Start();
}

void AchievementScreen::InitScreen() {
    ScreenBase::InitScreen(false);
    // Runs this class's override directly; the base version is held back until WaitTimeComplete.
    OnScreenLoadComplete();
}

void AchievementScreen::OnScreenLoadComplete() {
    Invoke(WAIT_DONE, LIST_DELAY);
    // Cleared before asking, so an answer delivered during the call below keeps its summary.
    SetText(statusText, "");
    if (AccountLink* account = AccountLink::Find()) {
        account->GetAchievementsList();
    } else {
        ShowLocalFlags();
    }
}

void AchievementScreen::WaitTimeComplete() {
    if (achievementScroll) achievementScroll->SetEnabled(true);
    // The qualified call is needed: the override would schedule this method again and request the
    // list once more.
    ScreenBase::OnScreenLoadComplete();
}

// Locks are only taken off here, never put back; an entry whose flag is clear keeps its present
// look.
void AchievementScreen::ShowLocalFlags() {
    int unlocked = 0;
    for (size_t id = 0; id < achArray.size(); ++id) {
        if (!LocalFlag(id)) continue;
        ++unlocked;
        Disable(achArray[id]->lockedShade);
        Disable(achArray[id]->lockedIcon);
    }
    SetText(statusText, SummaryLine(achArray.size(), unlocked));
}

void AchievementScreen::AchievementListUpdated(const AchievementListResponse& response) {
    // No list from the portal (no page script on this build, or the portal failed): the player
    // still sees what this device has unlocked.
    if (!response.Data) {
        ShowLocalFlags();
        return;
    }
    if (!response.IsSuccess) ExitScreen();
    const std::vector<PortalAchievement>& listed = *response.Data;
    const int portalUnlocked = static_cast<int>(
        std::count_if(listed.begin(), listed.end(),
                      [](const PortalAchievement& a) { return !a.playerId.empty(); }));
    // Texts come from the portal for either kind of profile, but for a local one the locks follow
    // this device's flags instead of playerId.
    const bool local = GlobalClass::playerProfile.Get() == Profile::Local;

    int localUnlocked = 0;
    AchievementManager* manager = AchievementManager::instance();
    for (size_t id = 0; id < achArray.size(); ++id) {
        AchievementObject* entry = achArray[id];
        const AchievementDefnition* def =
            manager ? manager->GetAchievementFromIndex(static_cast<int>(id)) : nullptr;
        if (!def) continue;
        // The portal's order is irrelevant: the entry's position gives the definition, and the
        // definition's name must equal the portal title exactly.
        auto match = std::find_if(listed.begin(), listed.end(), [def](const PortalAchievement& a) {
            return a.title == def->achievementName;
        });
        // An entry the portal does not list keeps what the scene gave it.
        if (match == listed.end()) continue;
        SetText(entry->difficulty, match->difficulty);
        if (entry->difficulty) entry->difficulty->color = AchievementColor(match->difficulty);
        SetText(entry->achTitle, match->title);
        SetText(entry->achDescription, match->description);
        if (local) {
            if (LocalFlag(id)) {
                ++localUnlocked;
                Disable(entry->lockedShade);
                Disable(entry->lockedIcon);
            }
        } else if (match->playerId.empty()) {
            SetText(entry->achStatus, "Locked");
        } else {
            Disable(entry->lockedShade);
            SetText(entry->achStatus, "");
            Disable(entry->lockedIcon);
        }
    }
    // A local profile's summary counts what it shows: the local flags.
    SetText(statusText, SummaryLine(listed.size(), local ? localUnlocked : portalUnlocked));
}

void AchievementScreen::ExitScreen() {
    // Without a menu in the scene the screen still closes.
    if (MenuScreen* menu = MenuScreen::Instance()) menu->InitScreen();
    if (achievementScroll) achievementScroll->SetEnabled(false);
    ScreenBase::ExitScreen();
}

void AchievementScreen::ButtonClick(platform::Button* button) {
    ScreenBase::ButtonClick(button);
    // Buttons are told apart by name alone, so renaming one in the scene cuts it off from its
    // action here.
    const std::string name = NameOf(button);
    if (name == "Back") {
        ExitScreen();
    } else if (name == "More Games" || name == "Sponsor Logo") {
        device().application.OpenURL(GlobalClass::moreGamesAndroid.Get());
    } else if (name == "Brenn Logo") {
        device().application.OpenURL(GlobalClass::BrennLink.Get());
    }
}
