#pragma once

#include <string>
#include <vector>

#include "platform/device_static.h"
#include "platform/math.h"
#include "platform/ref.h"
#include "template/account_link.h"
#include "template/screen_base.h"

namespace platform {
class GameObject;
class ScrollRect;
class Text;
}  // namespace platform

class AchievementObject;

// The achievement list of the start menu: the portal's achievements with their difficulty,
// title, description and lock, and a summary line. It takes input about 1.1 s after it shows.
// Without an account manager it shows the local flags of the entries the scene made.
class AchievementScreen : public ScreenBase {
  public:
    platform::Text* statusText = nullptr;
    platform::GameObject* achievementContent = nullptr;
    platform::ScrollRect* achievementScroll = nullptr;
    // The entries under achievementContent, in hierarchy order (taken at the start).
    std::vector<AchievementObject*> achArray;

    // The registered screen, or the first one in the loaded scenes.
    static AchievementScreen* instance();
    // The colour of a difficulty: "easy" green, "medium" yellow, "hard" red, anything else white.
    static platform::Color AchievementColor(const std::string& difficultyValue);
    // The summary line for a list of listed achievements of which unlocked are the player's.
    static std::string SummaryLine(size_t listed, int unlocked);

    void Awake() override;
    // Collects the entries, then hides the screen.
    void Start() override;

    using ScreenBase::InitScreen;
    // Shows the list and asks for its contents.
    void InitScreen() override;
    // Schedules the scroll and input for 1 s later, clears the summary and asks the account
    // manager for the portal's list.
    void OnScreenLoadComplete() override;
    // Fills the entries from the portal's answer.
    void AchievementListUpdated(const AchievementListResponse& response);
    // Returns to the start menu.
    void ExitScreen() override;
    // "Back", "More Games" / "Sponsor Logo" and "Brenn Logo".
    void ButtonClick(platform::Button* button) override;

  private:
    // A second after showing: the list scrolls and the screen takes input 0.1 s later.
    void WaitTimeComplete();
    // The entries' locks and the summary from the local flags alone.
    void ShowLocalFlags();

    static inline platform::DeviceStatic<platform::Ref<AchievementScreen>> instance_;
};
