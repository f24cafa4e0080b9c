#pragma once

// The records the portal's answers are read into. Each member's JSON key is its name exactly;
// members an answer does not carry keep the values below, and members no field matches are
// ignored. Fields are written in declaration order. A text or record the portal may leave out
// ("absent") is an empty text or an empty record here: the game reads both the same way.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json_record.h"

namespace KorvoAPI {

struct TrustDetails {
    std::string email;
    bool mobile = false;
    bool certification = false;
};
HW_JSON_RECORD(TrustDetails, email, mobile, certification)

struct Avatars {
    std::string thumb_url;
    std::string thumb_secure_url;
    std::string medium_url;
    std::string medium_secure_url;
    std::string large_url;
    std::string large_secure_url;
};
HW_JSON_RECORD(Avatars, thumb_url, thumb_secure_url, medium_url, medium_secure_url, large_url,
               large_secure_url)

struct RiskElement {
    std::string risk;
    std::string real_ip;
    std::string request_ip;
};
HW_JSON_RECORD(RiskElement, risk, real_ip, request_ip)

struct Risk {
    RiskElement registration;
    RiskElement login;
};
HW_JSON_RECORD(Risk, registration, login)

// The logged-in player.
struct Details {
    int32_t level = 0;
    TrustDetails trust_details;
    std::string first_name;
    std::string dob;
    std::string language;
    std::string gender;
    std::string nickname;
    // A non-empty pid is what makes the player logged in.
    std::string pid;
    std::string locale;
    Avatars avatars;
    std::string version;
    Risk risk;
};
HW_JSON_RECORD(Details, level, trust_details, first_name, dob, language, gender, nickname, pid,
               locale, avatars, version, risk)

struct AuthResponse {
    std::string state;
    // The session token: a secret, never written to the log.
    std::string access_token;
    std::string token_type;
    int32_t expires_in = 0;
    std::string score;
    std::string redirect_uri;
    Details details;
};
HW_JSON_RECORD(AuthResponse, state, access_token, token_type, expires_in, score, redirect_uri,
               details)

// The answer of "auto_login", "register" and "login".
struct Authorisation {
    AuthResponse authResponse;
    std::string status;
};
HW_JSON_RECORD(Authorisation, authResponse, status)

// The answer of "achievement_save".
struct AchievementSave {
    std::string name;
    bool unlocked = false;
    int32_t errorcode = 0;
    bool success = false;
    std::string errormessage;
};
HW_JSON_RECORD(AchievementSave, name, unlocked, errorcode, success, errormessage)

// The current player's award of one achievement; an empty playerid means not won.
struct PlayerAchievement {
    int32_t date = 0;
    std::string rdate;
    std::string playername;
    std::string playerid;
};
HW_JSON_RECORD(PlayerAchievement, date, rdate, playername, playerid)

// One achievement of the game as the portal knows it.
struct Achievement {
    std::string difficulty;
    bool secret = false;
    std::string achievement;
    std::string icon;
    std::string achievementkey;
    std::string description;
    int32_t awarded = 0;
    PlayerAchievement player;
};
HW_JSON_RECORD(Achievement, difficulty, secret, achievement, icon, achievementkey, description,
               awarded, player)

// The answer of "get_achievements".
struct AchievementsData {
    int32_t errorcode = 0;
    bool success = false;
    std::vector<Achievement> achievements;
};
HW_JSON_RECORD(AchievementsData, errorcode, success, achievements)

// The answer of "score_save".
struct ScoreSave {
    int32_t errorcode = 0;
    bool success = false;
    std::string errormessage;
};
HW_JSON_RECORD(ScoreSave, errorcode, success, errormessage)

// The answer of "set_data" and "clear_data"; a success exactly when status is "ok".
struct SetData {
    std::string status;
    std::string key;
};
HW_JSON_RECORD(SetData, status, key)

// The answer of "get_data"; a success when error is empty.
struct GetData {
    std::string error;
    std::string key;
    std::string jsondata;
};
HW_JSON_RECORD(GetData, error, key, jsondata)

// One leaderboard entry. The portal also sends an untyped "fields" member, which is skipped.
struct Score {
    std::string table;
    std::string playerid;
    std::string playername;
    std::string appid;
    std::string tableid;
    int32_t points = 0;
    int32_t lastupdated = 0;
    int32_t date = 0;
    int32_t rank = 0;
    std::string scoreid;
    std::string rdate;
};
HW_JSON_RECORD(Score, table, playerid, playername, appid, tableid, points, lastupdated, date, rank,
               scoreid, rdate)

// The answer of "custom_score".
struct ScoreTable {
    std::vector<Score> scores;
    int32_t numscores = 0;
    std::string mode;
    int32_t errorcode = 0;
    bool success = false;
};
HW_JSON_RECORD(ScoreTable, scores, numscores, mode, errorcode, success)

// The answer of "tables".
struct ScoreTables {
    std::vector<std::string> tables;
    int32_t errorcode = 0;
    bool success = false;
};
HW_JSON_RECORD(ScoreTables, tables, errorcode, success)

// The answer of "save_screenshot"; image says where the portal stored the picture.
struct SavedScreenshot {
    bool success = false;
    std::string message;
    std::string image;
};
HW_JSON_RECORD(SavedScreenshot, success, message, image)

// The data of answers that carry nothing ("achievement_list", "score_list", "show_ad", "share",
// "app_request", "friend_request").
struct Empty {};
HW_JSON_RECORD(Empty)

}  // namespace KorvoAPI
