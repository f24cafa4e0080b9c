/*
 * Turns match events into JSON lines and passes each one to the writer of the recorder installed
 * for the current device. The reporting methods share one path: fetch the recorder, leave if there
 * is none, build an object whose keys keep their insertion order, then dump it into Write. Roll
 * and End also update the recorder's own counters and result. SquareOf is the common source of
 * square names for moves, path positions and the board hash.
 */
#include "match/match_record.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "match/node.h"
#include "match/player.h"
#include "match/square_names.h"
#include "match/token.h"

using Json = nlohmann::ordered_json;

// The raw pointer owns nothing: it is valid only as long as the installed shared_ptr keeps the
// recorder alive.
MatchRecord* MatchRecord::Active() { return current.Get().get(); }

namespace {
Json Colours(const std::vector<PlayerType>& list) {
    Json a = Json::array();
    for (PlayerType t : list) a.push_back(ToString(t));
    return a;
}
}  // namespace

void MatchRecord::Setup(GameMode mode, const std::vector<PlayerType>& seats, PlayerType localSeat,
                        PlayerType first) {
    MatchRecord* r = Active();
    if (!r) return;
    Json safe = Json::array();
    // Four pairs of track indices, each 13 after the last: 0 and 8, 13 and 21, 26 and 34, 39 and
    // 47. The list is fixed here and not read from Node::allowsKilling, so a change to the board
    // must be made in both places.
    for (int s : {0, 8, 13, 21, 26, 34, 39, 47}) safe.push_back(squares::TrackName(s));
    Json j;
    j["e"] = "setup";
    j["mode"] = ToString(mode);
    j["players"] = seats.size();
    j["seats"] = Colours(seats);
    j["localSeat"] = ToString(localSeat);
    j["first"] = ToString(first);
    j["safe"] = safe;
    j["seed"] = r->seed_;
    r->Write(j.dump());
}

void MatchRecord::Roll(PlayerType seat, int value) {
    MatchRecord* r = Active();
    if (!r) return;
    ++r->rolls_;
    Json j;
    j["e"] = "roll";
    j["seat"] = ToString(seat);
    j["value"] = value;
    r->Write(j.dump());
}

// Call this after the token has been placed: "to" and "square" are read from its present state,
// while the starting position is gone by then and has to come in as from.
void MatchRecord::Move(const Token& token, int from, const std::vector<const Token*>& captured) {
    MatchRecord* r = Active();
    if (!r) return;
    Json victims = Json::array();
    for (const Token* v : captured) {
        Json c;
        c["seat"] = ToString(v->tokenType);
        c["token"] = v->TokenID;
        victims.push_back(c);
    }
    Json j;
    j["e"] = "move";
    j["seat"] = ToString(token.tokenType);
    j["token"] = token.TokenID;
    j["from"] = from;
    j["to"] = PathPosition(token);
    j["square"] = SquareOf(token);
    j["captured"] = victims;
    r->Write(j.dump());
}

void MatchRecord::Pass(PlayerType seat) {
    MatchRecord* r = Active();
    if (!r) return;
    Json j;
    j["e"] = "pass";
    j["seat"] = ToString(seat);
    r->Write(j.dump());
}

void MatchRecord::Finish(PlayerType seat, int place) {
    MatchRecord* r = Active();
    if (!r) return;
    Json j;
    j["e"] = "finish";
    j["seat"] = ToString(seat);
    j["place"] = place;
    r->Write(j.dump());
}

void MatchRecord::Leave(PlayerType seat) {
    MatchRecord* r = Active();
    if (!r) return;
    Json j;
    j["e"] = "leave";
    j["seat"] = ToString(seat);
    r->Write(j.dump());
}

void MatchRecord::End(const std::vector<PlayerType>& order) {
    MatchRecord* r = Active();
    // Only the first End counts; a repeated call neither writes a second line nor replaces the
    // stored order.
    if (!r || r->ended_) return;
    r->ended_ = true;
    r->order_ = order;
    Json j;
    j["e"] = "end";
    j["order"] = Colours(order);
    r->Write(j.dump());
}

std::string MatchRecord::SquareOf(const Token& token) {
    // The status is tested first, so a locked token reports "yard" even if it has a parent node.
    if (token.tokenStatus == TokenStatus::LOCKED_IN_SPAWN || !token.parentNode) return "yard";
    return token.parentNode->name;
}

int MatchRecord::PathPosition(const Token& token) {
    if (token.tokenStatus == TokenStatus::LOCKED_IN_SPAWN) return -1;
    return squares::PositionOf(token.tokenType, SquareOf(token));
}

std::string MatchRecord::BoardHash(const std::vector<std::shared_ptr<Player>>& seats) {
    // FNV-1a over the fields, separated so that neighbouring fields cannot run together.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const std::string& s) {
        for (unsigned char c : s) {
            h ^= c;
            h *= 1099511628211ull;
        }
        // The byte 0xff cannot occur in UTF-8 text, so it marks the end of a field unambiguously.
        h ^= 0xff;
        h *= 1099511628211ull;
    };
    for (const auto& seat : seats) {
        // An empty seat adds nothing to the hash, so a list with a null entry hashes like the same
        // list without it.
        if (!seat) continue;
        for (const Token& t : seat->tokens) {
            mix(ToString(t.tokenType));
            mix(std::to_string(t.TokenID));
            mix(ToString(t.tokenStatus));
            mix(SquareOf(t));
        }
    }
    // A 64-bit value takes 16 hex digits plus the terminator; zero padding keeps the length
    // constant.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}
