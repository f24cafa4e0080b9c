#pragma once

#include <string>

#include "platform/behaviour.h"
#include "platform/routine.h"

// A developer's panel for trying the portal operations: each button fires one operation with
// fixed test values and writes the outcome to the log. Nothing else in the game calls it.
class TestWrapper : public platform::Behaviour {
  public:
    // The panel's test values.
    static constexpr const char* ACHIEVEMENT = "TestAchievement";
    static constexpr const char* ACHIEVEMENT_UNLOCK_KEY = "4f1c9e07b2d85a63c0e1";
    static constexpr const char* SCORE_TABLE = "test table";
    static constexpr const char* DATA_KEY = "test_key";
    static constexpr const char* DATA_VALUE = "monkey";
    static constexpr const char* INVITATION = "Play with me!";
    static constexpr const char* FRIEND_ID = "5e2a9c41d07b3f86a1c4e920";

    TestWrapper();

    // Each button fires one portal operation and logs the response line (or its fixed line).
    // AutoLoginAsync.
    void ButtonAutoLogin();
    // LoginAsync.
    void ButtonLogin();
    // RegisterAsync.
    void ButtonRegister();
    // ShowAdAsync, then "Ad finished".
    void ButtonShowAd();
    // ShowAchievementListAsync, then "Achievement list finished".
    void ButtonAchievementList();
    // GetAchievements.
    void ButtonGetAchievements();
    // SaveAchievementAsync of the test achievement.
    void ButtonAchievementSave();
    // GetTableNamesAsync.
    void ButtonTables();
    // GetCustomScoreAsync of the test table.
    void ButtonCustomScore();
    // ShowScoreListAsync of the test table, then "Score list finished".
    void ButtonScoreList();
    // SaveScoreAsync of a random score of 3001..4000 to the test table.
    void ButtonScoreSave();
    // AppRequestAsync with the invitation, then "App request finished".
    void ButtonAppRequest();
    // FriendRequestAsync to the test friend, then "Friend request finished".
    void ButtonFriendRequest();
    // SetDataAsync of the test key and value.
    void ButtonSetData();
    // GetDataAsync of the test key.
    void ButtonGetData();
    // ClearDataAsync of the test key.
    void ButtonClearData();
    // IsSponsorAsync, logged with its flag.
    void ButtonIsSponsor();
    // Captures the screen at the end of this frame and stores it with the portal.
    void TakeScreenshot();
    // Logs the signed-in player's details (never the session token).
    void ButtonGetInstantValues();

  private:
    platform::Routine TakeScreenshotRoutine();
};
