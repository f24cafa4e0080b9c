#pragma once

#include <optional>
#include <string>
#include <vector>

// One achievement of the game as the portal lists it.
struct PortalAchievement {
    std::string difficulty;
    std::string title;
    std::string description;
    // Non-empty when the signed-in player has unlocked it.
    std::string playerId;
};

// The portal's answer to the achievement-list request, as the achievement screen reads it.
struct AchievementListResponse {
    bool IsSuccess = false;
    // The listed achievements; none when the answer carried no record.
    std::optional<std::vector<PortalAchievement>> Data;
};

// What the start scene's screens and the achievements ask of the portal's account manager. The
// account manager implements it on its scene object; the screens look it up by type when they
// need it and go on without it when there is none (no portal in the scene).
class AccountLink {
  public:
    virtual ~AccountLink() = default;

    // The first live account manager in the loaded scenes, or none.
    static AccountLink* Find();

    // True while a portal player is signed in.
    virtual bool IsLoggedIn() const = 0;
    // The signed-in player's portal nickname.
    virtual std::string Nickname() const = 0;
    // Signs in on demand; a refusal shows the start menu's login panel.
    virtual void LoginToVessa() = 0;
    // Unlocks an achievement by id: locally through the achievement manager, and on the portal
    // when a player is signed in.
    virtual void PostAchievements(const std::string& id) = 0;
    // Saves the profile record to the portal's cloud data.
    virtual void SaveDataToVessa() = 0;
    // Asks for the portal's achievement list; the answer goes to
    // AchievementScreen::AchievementListUpdated.
    virtual void GetAchievementsList() = 0;
    // Shows a portal advert.
    virtual void ShowAdd() = 0;
};
