/*
 * Turns what the turn engine reports into JSON lines for the device's recorder and passes set-ups,
 * moves, finishes and ends on to MatchEvents. Each static report finds the recorder, builds one
 * object whose keys keep the order they are set in, and hands the dumped line to Write. Three
 * flags decide what still counts: setUp_, ended_ and exited_. Setup resets them, so it comes first
 * in each match; End and Exit then close the record. The helpers at the end name a token's square
 * and path position, and hash the whole board.
 */
#include "match/match_record.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "match/node.h"
#include "match/player.h"
#include "match/square_names.h"
#include "match/token.h"

using Json = nlohmann::ordered_json;

// Looks at exited_ alone: a roll, move, pass or finish reported after the end line is still
// written. Reports that must stop at the end go through Playing instead.
MatchRecord* MatchRecord::Active() {
    // Once this device has left the match, whatever still reaches its engine is no part of it.
    MatchRecord* r = current.Get().get();
    return r && !r->exited_ ? r : nullptr;
}

MatchRecord* MatchRecord::Playing() {
    MatchRecord* r = Active();
    return r && r->setUp_ && !r->ended_ ? r : nullptr;
}

namespace {
Json Colours(const std::vector<PlayerType>& list) {
    // Starts from an explicit array so that an empty list is written as [] and not as null.
    Json a = Json::array();
    for (PlayerType t : list) a.push_back(ToString(t));
    return a;
}

// The variant's name, or null for a match without one.
Json VariantJson(MatchVariant variant) {
    const std::optional<std::string_view> name = VariantName(variant);
    return name ? Json(std::string(*name)) : Json(nullptr);
}

// One entry per token, not per colour: two captured tokens of one seat give that colour twice. The
// pointers must not be null.
std::vector<PlayerType> ColoursOf(const std::vector<const Token*>& tokens) {
    std::vector<PlayerType> colours;
    for (const Token* t : tokens) colours.push_back(t->tokenType);
    return colours;
}
}  // namespace

void MatchRecord::Setup(GameMode mode, MatchVariant variant, const std::vector<PlayerType>& seats,
                        PlayerType localSeat, PlayerType first, int board,
                        const std::vector<SeatPlayer>& players) {
    // Takes the recorder directly and not through Active, which would hide one that has exited;
    // its exited_ flag could then not be cleared for the next match.
    if (MatchRecord* r = current.Get().get()) {
        r->WriteSetup(mode, variant, seats, localSeat, first, board, players);
    }
    MatchEvents::Started({mode, variant, seats, localSeat, first});
}

void MatchRecord::WriteSetup(GameMode mode, MatchVariant variant,
                             const std::vector<PlayerType>& seats, PlayerType localSeat,
                             PlayerType first, int board, const std::vector<SeatPlayer>& players) {
    // A program may play several matches (the window's play-again): each has its own record.
    rolls_ = 0;
    ended_ = false;
    exited_ = false;
    setUp_ = true;
    order_.clear();
    variant_ = variant;
    reason_ = MatchEndReason::finished;
    Json safe = Json::array();
    // The safe squares are listed here by track index and not read from the board's nodes, so a
    // change to which squares are safe has to be made here too.
    for (int s : {0, 8, 13, 21, 26, 34, 39, 47}) safe.push_back(squares::TrackName(s));
    Json j;
    j["e"] = "setup";
    j["mode"] = ToString(mode);
    j["variant"] = VariantJson(variant);
    j["players"] = seats.size();
    j["seats"] = Colours(seats);
    j["localSeat"] = ToString(localSeat);
    j["first"] = ToString(first);
    j["safe"] = safe;
    // The seed is set once in the constructor, so a second match on the same recorder repeats it
    // in its setup line.
    j["seed"] = seed_;
    // Board look 0 is a real value, hence the test against 0 and not for truth. Both "board" and
    // "members" may be missing from the line, and a reader has to allow for that.
    if (board >= 0) j["board"] = board;
    if (!players.empty()) j["members"] = MembersJson(players);
    Write(j.dump());
}

Json MatchRecord::MembersJson(const std::vector<SeatPlayer>& players) {
    Json list = Json::array();
    for (const SeatPlayer& p : players) {
        Json m;
        m["seat"] = ToString(p.seat);
        m["name"] = p.name;
        m["remote"] = p.remote;
        m["party"] = p.party;
        list.push_back(m);
    }
    return list;
}

void MatchRecord::Roll(PlayerType seat, int value) {
    MatchRecord* r = Active();
    if (!r) return;
    // Counts recorded rolls: without a recorder, or after an exit, the count stays as it is.
    ++r->rolls_;
    Json j;
    j["e"] = "roll";
    j["seat"] = ToString(seat);
    j["value"] = value;
    r->Write(j.dump());
}

// Call this once the token stands on its new square: the line reads the destination from the token
// itself, while the start can no longer be read there and comes in as from. Listeners are told
// even when no line is written.
void MatchRecord::Move(const Token& token, int from, const std::vector<const Token*>& captured) {
    MatchRecord* r = Active();
    if (r) r->WriteMove(token, from, captured);
    MatchEvents::MoveEnded(token.tokenType, ColoursOf(captured));
}

void MatchRecord::WriteMove(const Token& token, int from,
                            const std::vector<const Token*>& captured) {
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
    // Present in every move line, as [] when nothing was captured.
    j["captured"] = victims;
    Write(j.dump());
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
    if (MatchRecord* r = Active()) {
        Json j;
        j["e"] = "finish";
        j["seat"] = ToString(seat);
        j["place"] = place;
        r->Write(j.dump());
    }
    MatchEvents::SeatFinished(seat, place);
}

void MatchRecord::Leave(PlayerType seat) {
    // Who leaves once the match is over leaves no part of it.
    MatchRecord* r = Playing();
    if (!r) return;
    Json j;
    j["e"] = "leave";
    j["seat"] = ToString(seat);
    r->Write(j.dump());
}

void MatchRecord::Auto(PlayerType seat, const char* play) {
    MatchRecord* r = Playing();
    if (!r) return;
    Json j;
    j["e"] = "auto";
    j["seat"] = ToString(seat);
    // The text is copied into the object, so play must point at a terminated string and not be
    // null.
    j["play"] = play;
    r->Write(j.dump());
}

void MatchRecord::Host(PlayerType seat) {
    MatchRecord* r = Playing();
    if (!r) return;
    Json j;
    j["e"] = "host";
    j["seat"] = ToString(seat);
    r->Write(j.dump());
}

void MatchRecord::Exit() {
    MatchRecord* r = Playing();
    if (!r) return;
    // Set before the line is written, yet the exit line still goes out, because Write does not
    // look at the flag. From here Active finds no recorder until the next Setup. ended_ stays
    // false, which tells a match that was left from one that was played out.
    r->exited_ = true;
    Json j;
    j["e"] = "exit";
    r->Write(j.dump());
}

void MatchRecord::End(const std::vector<PlayerType>& order, MatchEndReason reason) {
    if (MatchRecord* r = Active(); r && !r->ended_) {
        // The result is stored before the line goes out, so a writer that asks for order() or
        // reason() on the end line gets the final values. The line holds only the order; the
        // reason is kept in the recorder.
        r->ended_ = true;
        r->order_ = order;
        r->reason_ = reason;
        Json j;
        j["e"] = "end";
        j["order"] = Colours(order);
        r->Write(j.dump());
    }
    MatchEvents::Ended(order, reason);
}

std::string MatchRecord::SquareOf(const Token& token) {
    // The status is tested first, so a token locked in its yard reads "yard" even if it has a
    // parent node.
    if (token.tokenStatus == TokenStatus::LOCKED_IN_SPAWN || !token.parentNode) return "yard";
    return token.parentNode->name;
}

int MatchRecord::PathPosition(const Token& token) {
    if (token.tokenStatus == TokenStatus::LOCKED_IN_SPAWN) return -1;
    return squares::PositionOf(token.tokenType, SquareOf(token));
}

// Two boards compare equal only when their seats come in the same order, since the hash depends on
// sequence. Null seats are skipped and leave no mark in it.
std::string MatchRecord::BoardHash(const std::vector<std::shared_ptr<Player>>& seats) {
    // FNV-1a over the fields, separated so that neighbouring fields cannot run together.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const std::string& s) {
        // Read as unsigned so that bytes from 128 up hash alike whether or not plain char is
        // signed on the platform.
        for (unsigned char c : s) {
            h ^= c;
            h *= 1099511628211ull;
        }
        // UTF-8 text has no byte 0xff, so "ab" then "c" feeds other bytes than "a" then "bc".
        h ^= 0xff;
        h *= 1099511628211ull;
    };
    for (const auto& seat : seats) {
        if (!seat) continue;
        for (const Token& t : seat->tokens) {
            mix(ToString(t.tokenType));
            mix(std::to_string(t.TokenID));
            mix(ToString(t.tokenStatus));
            mix(SquareOf(t));
        }
    }
    // Sixteen hex digits and the terminator; the format pads with zeros, so the text has the same
    // length for every hash.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}
