/*
 * Turns the text of a match record into a checked set-up and a list of events, then drives the
 * match engine through them. Parse does the checking that needs no board, so later code reads
 * event fields without testing them again. Each frame Tick looks at the event under the cursor
 * and, when the engine is ready, Feed pushes it into GameManager. The lines the engine writes come
 * back through Heard, the only place the cursor advances, so feeding an event does not by itself
 * count it as played. The first failure is kept, and from then on both Tick and Heard do nothing.
 */
#include "app/replay.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

#include "match/dice_cube.h"
#include "match/game_manager.h"
#include "match/node.h"
#include "match/player.h"
#include "match/spawn_node.h"
#include "match/token.h"
#include "platform/game_object.h"
#include "platform/net/wire.h"

using Json = nlohmann::json;

namespace {

// Game seconds between two steps of a watched replay, at speed 1.
constexpr float WATCH_GAP = 0.6f;
// Frames the board stays at rest before its picture is taken (a capture's effects settle).
constexpr int REST_FRAMES = 90;
// Both limits are powers of two, so doubling and halving from speed 1 lands on them exactly: two
// presses down reach 0.25, four presses up reach 16.
constexpr float SLOWEST = 0.25f;
constexpr float FASTEST = 16;

// The seats in the order of the start table: index k gives local seat k.
constexpr PlayerType TABLE_SEATS[4] = {PlayerType::RED, PlayerType::GREEN, PlayerType::YELLOW,
                                       PlayerType::BLUE};

// A short text of a record line for messages.
std::string Shown(const Json& j) {
    // The result never exceeds 160 bytes: a longer text keeps its first 157 and gains three dots.
    std::string s = j.dump();
    if (s.size() > 160) s = s.substr(0, 157) + "...";
    return s;
}

// What is wrong with one field of a line, or empty.
struct Checker {
    // Checks run one after another on the same object, and the first complaint stays in why: later
    // checks return at once when it is set. A caller can therefore list its checks in a row and
    // look at why once at the end.
    const Json& j;
    // Null means a colour only has to be a known one; otherwise it must also be among these seats.
    // The setup line starts with null because its seat list is still being read.
    const std::vector<PlayerType>* seats = nullptr;
    std::string why;

    // Guards the lookups below: indexing a const Json with a key it lacks is undefined, so j[key]
    // may be read only after this has returned true. It also returns false once something is
    // wrong, which keeps the first complaint from being overwritten.
    bool Has(const char* key) {
        if (!why.empty()) return false;
        if (!j.contains(key)) {
            why = std::string("no \"") + key + "\"";
            return false;
        }
        return true;
    }
    // Both bounds are allowed values. A number written with a fraction, such as 3.0, is refused
    // too, since the parser stores it as a float.
    void Int(const char* key, int lo, int hi) {
        if (!Has(key)) return;
        const Json& v = j[key];
        if (!v.is_number_integer() || v.get<int64_t>() < lo || v.get<int64_t>() > hi) {
            why = std::string("\"") + key + "\" is " + Shown(v) + ", not a whole number " +
                  std::to_string(lo) + ".." + std::to_string(hi);
        }
    }
    // Takes the value itself, so it also serves list elements, where what is the name of the list
    // rather than a key of the object.
    void Seat(const Json& v, const char* what) {
        if (!why.empty()) return;
        const std::optional<PlayerType> c =
            v.is_string() ? PlayerTypeFromString(v.get<std::string>()) : std::nullopt;
        if (!c) {
            why = std::string("\"") + what + "\" is " + Shown(v) + ", not a colour";
        } else if (seats && std::find(seats->begin(), seats->end(), *c) == seats->end()) {
            why = std::string("\"") + what + "\" is " + ToString(*c) + ", a seat not in the match";
        }
    }
    void Seat(const char* key) {
        if (Has(key)) Seat(j[key], key);
    }
    void Array(const char* key) {
        if (Has(key) && !j[key].is_array()) why = std::string("\"") + key + "\" is no list";
    }
};

// Words an event name for the message Heard gives when the engine wrote another kind of event. A
// name not listed here is shown as it is.
std::string Expect(const std::string& e) {
    if (e == "roll") return "a roll";
    if (e == "move") return "a move";
    if (e == "pass") return "a pass";
    if (e == "finish") return "a finish";
    if (e == "end") return "the end";
    if (e == "leave") return "a departure";
    if (e == "auto") return "an automatic play";
    if (e == "host") return "a new host";
    if (e == "exit") return "this device's exit";
    return e;
}

// Reads the members of an online setup line into s (its seats and local seat read already);
// what is wrong with them, or empty.
std::string ReadMembers(const Json& list, ReplaySetup& s) {
    if (!list.is_array()) return "\"members\" is no list";
    for (const Json& m : list) {
        if (!m.is_object()) return "\"members\" holds " + Shown(m) + ", not a member";
        Checker c{m, &s.seats, {}};
        c.Seat("seat");
        if (c.Has("name")) {
            const Json& name = m["name"];
            if (!name.is_string() ||
                name.get<std::string>().size() > platform::net::wire::MAX_NICKNAME_BYTES ||
                !platform::net::wire::IsValidUtf8(name.get<std::string>())) {
                c.why = "\"name\" is " + Shown(name) + ", not a nickname of up to " +
                        std::to_string(platform::net::wire::MAX_NICKNAME_BYTES) + " bytes";
            }
        }
        if (c.Has("remote") && !m["remote"].is_boolean()) {
            c.why = "\"remote\" is " + Shown(m["remote"]) + ", not true or false";
        }
        c.Int("party", -1, 63);
        // Everything below reads the fields without further tests, so it must stay after this
        // return.
        if (!c.why.empty()) return "a member: " + c.why;
        MatchRecord::SeatPlayer p;
        p.seat = *PlayerTypeFromString(m["seat"].get<std::string>());
        p.name = m["name"].get<std::string>();
        p.remote = m["remote"].get<bool>();
        p.party = m["party"].get<int>();
        for (const MatchRecord::SeatPlayer& other : s.members) {
            if (other.seat == p.seat)
                return std::string("\"members\" names ") + ToString(p.seat) + " twice";
        }
        s.members.push_back(std::move(p));
    }
    // Each member's seat is in the match and none comes twice, so equal sizes prove that every
    // seat is listed exactly once.
    if (s.members.size() != s.seats.size()) return "\"members\" does not list every seat";
    for (const MatchRecord::SeatPlayer& m : s.members) {
        // The two sides must differ. With RED as the local seat, RED marked remote gives true ==
        // true and is refused, while GREEN marked remote gives true == false and passes.
        if (m.remote == (m.seat == s.localSeat)) {
            return std::string("\"members\" must have the local seat ") + ToString(s.localSeat) +
                   " played on this device, and every other seat remote";
        }
    }
    return "";
}

}  // namespace

// The variant is looked at only for a match that is neither local nor online; Parse refuses a
// variant in those two modes, so nothing is lost by testing the mode first.
std::string ReplaySetup::PlayName() const {
    if (mode == GameMode::local) return "local";
    if (mode == GameMode::online) return "online";
    if (variant == MatchVariant::timed) return "timed";
    if (variant == MatchVariant::turns) return "turns";
    return "vsai";
}

// Online, the index counts within the record's own seat list: with seats GREEN, BLUE and first
// BLUE it is 1. In the other modes it counts within the fixed table, so a local seat of YELLOW
// gives 2 whatever seats are in play.
int ReplaySetup::StartIndex() const {
    if (mode == GameMode::online) {
        const auto at = std::find(seats.begin(), seats.end(), first);
        // Parse has made sure that first is one of the seats; the 0 covers a setup filled in some
        // other way.
        return at == seats.end() ? 0 : static_cast<int>(at - seats.begin());
    }
    for (int k = 0; k < 4; ++k) {
        if (TABLE_SEATS[k] == localSeat) return k;
    }
    return 0;
}

// Sets status only on failure, so a caller should read it only when the result is null. An empty
// file opens well enough but is refused by Parse, and so ends with status 1, not 2.
std::unique_ptr<Replay> Replay::Open(const std::string& path, int& status, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        status = 2;
        error = "cannot read the record " + path;
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        status = 2;
        error = "cannot read the record " + path;
        return nullptr;
    }
    std::unique_ptr<Replay> replay = Parse(text.str(), error);
    if (!replay) {
        status = 1;
        error = path + ": " + error;
    }
    return replay;
}

// Works in two passes. The first checks each line by itself and stores it; the second checks rules
// that span two lines. Any refusal drops the partly built replay, so a returned one has a complete
// setup and well-formed events.
std::unique_ptr<Replay> Replay::Parse(const std::string& text, std::string& error) {
    std::unique_ptr<Replay> r(new Replay());
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool setupRead = false;
    // Reads number by reference, so the message names whatever line number holds at the time of
    // the call. The second pass sets it again before refusing for that reason.
    const auto refuse = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        return nullptr;
    };
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines are skipped after being counted, so the numbers in messages match the lines
        // of the file.
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        // The false turns exceptions off: text that is not JSON comes back as a discarded value,
        // tested next.
        Json j = Json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) return refuse("not a JSON object");
        if (!j.contains("e") || !j["e"].is_string()) return refuse("no event name (\"e\")");
        const std::string e = j["e"].get<std::string>();
        // Once the setup is read, each seat named in an event must be one of the match's seats.
        Checker c{j, setupRead ? &r->setup_.seats : nullptr, {}};
        if (!setupRead) {
            if (e != "setup")
                return refuse("a record begins with its setup line, not \"" + e + "\"");
            ReplaySetup& s = r->setup_;
            std::optional<GameMode> mode;
            if (c.Has("mode")) {
                mode = j["mode"].is_string() ? GameModeFromString(j["mode"].get<std::string>())
                                             : std::nullopt;
                if (!mode) c.why = "\"mode\" is " + Shown(j["mode"]) + ", no mode of play";
            }
            if (c.Has("variant")) {
                const Json& v = j["variant"];
                // Null is a valid value meaning no variant, but the key must be there: a setup
                // line without it has already failed in Has.
                if (v.is_null()) {
                    s.variant = MatchVariant::none;
                } else if (v == "timed") {
                    s.variant = MatchVariant::timed;
                } else if (v == "turns") {
                    s.variant = MatchVariant::turns;
                } else {
                    c.why = "\"variant\" is " + Shown(v) + ", not null, \"timed\" or \"turns\"";
                }
            }
            c.Int("players", 2, 4);
            c.Array("seats");
            // The loop reads \"seats\" as a list and \"players\" as a number, so it runs only when
            // both have passed their checks.
            if (c.why.empty()) {
                for (const Json& seat : j["seats"]) {
                    c.Seat(seat, "seats");
                    if (!c.why.empty()) break;
                    const PlayerType colour = *PlayerTypeFromString(seat.get<std::string>());
                    if (std::find(s.seats.begin(), s.seats.end(), colour) != s.seats.end()) {
                        c.why = std::string("\"seats\" names ") + ToString(colour) + " twice";
                    }
                    s.seats.push_back(colour);
                }
                if (c.why.empty() && s.seats.size() != j["players"].get<size_t>()) {
                    c.why = "\"seats\" does not list \"players\" seats";
                }
            }
            // From here the seat list is complete, so localSeat and first must be among its
            // members and not merely known colours.
            c.seats = &s.seats;
            c.Seat("localSeat");
            c.Seat("first");
            // The parser stores a whole number without a minus sign as unsigned, so this one test
            // refuses negative numbers, fractions and text alike.
            if (c.Has("seed") && !j["seed"].is_number_unsigned()) {
                c.why = "\"seed\" is " + Shown(j["seed"]) + ", not a whole number from 0";
            }
            if (j.contains("board")) c.Int("board", 0, 2);
            // The conversions below dereference optionals and read typed values, which is sound
            // only because every check above has passed.
            if (!c.why.empty()) return refuse(c.why);
            if (*mode != GameMode::vsai && s.variant != MatchVariant::none) {
                return refuse(*mode == GameMode::local ? "pass-and-play has no variant"
                                                       : "an online match has no variant");
            }
            s.mode = *mode;
            s.localSeat = *PlayerTypeFromString(j["localSeat"].get<std::string>());
            s.first = *PlayerTypeFromString(j["first"].get<std::string>());
            s.seed = j["seed"].get<uint64_t>();
            if (j.contains("board")) s.board = j["board"].get<int>();
            if (*mode == GameMode::online) {
                // Older online records do not say who played which seat.
                if (!j.contains("members")) {
                    return refuse(
                        "no \"members\": this online record is older than the replays of online "
                        "matches");
                }
                if (const std::string why = ReadMembers(j["members"], s); !why.empty()) {
                    return refuse(why);
                }
            }
            r->setupLine_ = number;
            setupRead = true;
            continue;
        }
        if (e == "setup") {
            return refuse("a second setup line (a record holds one match)");
        } else if (e == "roll") {
            c.Seat("seat");
            if (c.Has("value") &&
                (!j["value"].is_number_integer() || j["value"].get<int64_t>() < 1 ||
                 j["value"].get<int64_t>() > 6)) {
                c.why = "a roll of " + Shown(j["value"]) + " (a die shows 1..6)";
            }
        } else if (e == "move") {
            c.Seat("seat");
            c.Int("token", 1, TOKENS_PER_PLAYER);
            c.Int("from", -1, 56);
            c.Int("to", -1, 56);
            if (c.Has("square") && !j["square"].is_string()) c.why = "\"square\" is no name";
            c.Array("captured");
            if (c.why.empty()) {
                for (const Json& v : j["captured"]) {
                    if (!v.is_object()) {
                        c.why = "\"captured\" holds " + Shown(v) + ", not a token";
                        break;
                    }
                    // A captured token is an object of its own, so it gets its own Checker; its
                    // complaint is then carried to the outer one with a prefix.
                    Checker inner{v, &r->setup_.seats, {}};
                    inner.Seat("seat");
                    inner.Int("token", 1, TOKENS_PER_PLAYER);
                    if (!inner.why.empty()) c.why = "a captured token: " + inner.why;
                    if (!c.why.empty()) break;
                }
            }
        } else if (e == "pass" || e == "leave") {
            c.Seat("seat");
        } else if (e == "finish") {
            c.Seat("seat");
            c.Int("place", 1, 4);
        } else if (e == "auto" || e == "host") {
            // Refused here by the mode alone. A \"leave\" outside an online match passes this
            // reading and fails only when Feed reaches it.
            if (r->setup_.mode != GameMode::online) {
                return refuse("\"" + e + "\" belongs to online matches only");
            }
            c.Seat("seat");
            if (e == "auto" && c.Has("play") && j["play"] != "roll" && j["play"] != "choice") {
                c.why = "\"play\" is " + Shown(j["play"]) + ", not \"roll\" or \"choice\"";
            }
        } else if (e == "exit") {
        } else if (e == "end") {
            c.Array("order");
            if (c.why.empty()) {
                for (const Json& seat : j["order"]) c.Seat(seat, "order");
            }
        } else {
            return refuse("no event named \"" + e + "\"");
        }
        if (!c.why.empty()) return refuse(c.why);
        // Moves j away, so it must come after the last use of c, which refers to it.
        r->events_.push_back({number, e, std::move(j)});
    }
    if (!setupRead) {
        // An empty text leaves number at 0; messages count lines from 1.
        number = std::max(number, 1);
        return refuse("no setup line: the record is empty");
    }
    const std::vector<Event>& events = r->events_;
    for (size_t i = 0; i < events.size(); ++i) {
        const Event& ev = events[i];
        number = ev.line;
        if (ev.e == "auto") {
            // The host's automatic play is told with the roll it makes (or the roll it plays).
            const bool rollFollows = i + 1 < events.size() && events[i + 1].e == "roll" &&
                                     events[i + 1].j["seat"] == ev.j["seat"];
            // FeedAuto depends on this rule: it reads the die value from the event after the
            // automatic play without checking that there is one.
            if (!rollFollows) return refuse("an automatic play not followed by its seat's roll");
        } else if (ev.e == "exit" && i + 1 < events.size()) {
            number = events[i + 1].line;
            return refuse("the record goes on after this device left the match");
        }
    }
    return r;
}

int Replay::recordedMoves() const {
    return static_cast<int>(std::count_if(events_.begin(), events_.end(),
                                          [](const Event& ev) { return ev.e == "move"; }));
}

// The line to blame when the record stops too early. A record with nothing after its setup has no
// events, so the setup line stands in.
int Replay::LastLine() const {
    return events_.empty() ? setupLine_ : events_.back().line;
}

// Keeps the first failure only, since whatever goes wrong afterwards is likely a result of it.
void Replay::Fail(int line, const std::string& why) {
    if (failure_.empty()) failure_ = "line " + std::to_string(line) + ": " + why;
}

// Compares what the engine did with what the record says. A setup line is checked field by field,
// any other line must equal the event under the cursor, and only a match moves the cursor on. Text
// that is not JSON or has no \"e\" is ignored.
void Replay::Heard(const std::string& line) {
    if (failed() || afterRecord_) return;
    const Json heard = Json::parse(line, nullptr, false);
    if (heard.is_discarded() || !heard.contains("e")) return;
    if (heard["e"] == "setup") {
        if (std::exchange(setupHeard_, true)) {
            // Another match on the same scene (play again): the record is played out, and what
            // comes now is no part of it.
            afterRecord_ = true;
            return;
        }
        // The engine's own set-up must be the one recorded: seats, local seat, first seat.
        std::vector<std::string> differ;
        // Gathers every differing key instead of stopping at the first, so one message shows the
        // whole disagreement. Seed, board and players are not compared.
        const auto same = [&](const char* key, const Json& want) {
            if (!heard.contains(key) || heard[key] != want) differ.push_back(key);
        };
        Json seats = Json::array();
        for (PlayerType t : setup_.seats) seats.push_back(ToString(t));
        const std::optional<std::string_view> variant = VariantName(setup_.variant);
        same("mode", ToString(setup_.mode));
        same("variant", variant ? Json(std::string(*variant)) : Json(nullptr));
        same("seats", seats);
        same("localSeat", ToString(setup_.localSeat));
        same("first", ToString(setup_.first));
        if (!setup_.members.empty())
            same("members", Json(MatchRecord::MembersJson(setup_.members)));
        if (!differ.empty()) {
            std::string keys;
            for (const std::string& k : differ) keys += (keys.empty() ? "" : ", ") + k;
            Fail(setupLine_,
                 "a match cannot start as recorded (" + keys + "); the rules give " + Shown(heard));
        }
        return;
    }
    // Must come before the lookup below, which would otherwise read past the last event.
    if (done()) {
        Fail(LastLine(), "the record ends here, but the match goes on: " + Shown(heard));
        return;
    }
    const Event& want = events_[cursor_];
    // The whole objects are compared, so the order of keys does not matter, but every field does.
    // A move with the right token and a wrong \"to\" or \"captured\" is caught here, as FeedMove
    // does not look at those fields.
    if (heard != want.j) {
        if (heard["e"] != want.j["e"]) {
            Fail(want.line, "the record has " + Expect(want.e) + " (" + Shown(want.j) +
                                ") where the rules give " + Shown(heard));
        } else {
            Fail(want.line, "the rules give " + Shown(heard) + ", not " + Shown(want.j));
        }
        return;
    }
    // Counted when the engine confirms the move, not when it is fed, so HoldAfterMove counts only
    // moves that agreed with the record.
    if (want.e == "move") ++moves_;
    if (want.e == "exit") exited_ = true;
    ++cursor_;
}

bool Replay::Busy(const GameManager& gm) const {
    return gm.moveInProgress || (gm.dice && gm.dice->isRolling);
}

// Needs both the asked number of moves and 90 frames in a row without a moving token or rolling
// die; a single busy frame starts the count again.
bool Replay::holding() const {
    return holdAfter_ && moves_ >= *holdAfter_ && restFrames_ >= REST_FRAMES;
}

void Replay::CheckOver() {
    if (!done()) {
        Fail(events_[cursor_].line,
             "the match is over, but the record goes on with " + Shown(events_[cursor_].j));
    }
}

void Replay::FailUnfinished() {
    Fail(LastLine(), "the record ends here, before the match does");
}

bool Replay::OnKey(platform::Key key) {
    using platform::Key;
    switch (key) {
        case Key::Space:
            paused_ = !paused_;
            return true;
        case Key::Right:
        case Key::N:
            // The request stays set until Tick next feeds an event, so a press during a token's
            // move is not lost. While paused it lets one event through and leaves the pause on.
            stepOnce_ = true;
            wait_ = 0;
            return true;
        case Key::Plus:
            speed_ = std::min(FASTEST, speed_ * 2);
            return true;
        case Key::Minus:
            speed_ = std::max(SLOWEST, speed_ / 2);
            return true;
        default:
            return false;
    }
}

// The order of the tests matters. The count of resting frames comes before the early return for a
// finished record, so a hold on the very last move can still come to rest. The end of a timed
// match comes before the busy test, because time may run out under a move.
void Replay::Tick(float dt) {
    GameManager* gm = GameManager::instance.Get().Get();
    if (failed() || afterRecord_ || !gm || !gm->isStarted) return;
    // The match goes by the record alone: no advert breaks, no intro to dismiss, and the clock of
    // the timed variant is not what ends it (the record's end line is).
    gm->adTimer = 0;
    if (!gm->didVariantGameStart) gm->StartVariantGame();
    // Nobody plays a replay by hand: the hints that ask for a tap stay hidden.
    for (platform::GameObject* o :
         {gm->tutorialHint1, gm->tutorialHint2, gm->tutorialHint3, gm->TaptoStart}) {
        if (o && o->activeSelf()) o->SetActive(false);
    }
    const bool timed = setup_.variant == MatchVariant::timed;
    // Lifted back to 1 on every frame until the match is over, so the countdown cannot run out
    // before the record's end line is reached.
    if (timed && !gm->gameOver && gm->firstVariantTimer < 1) gm->firstVariantTimer = 1;

    const bool busy = Busy(*gm);
    restFrames_ = busy ? 0 : restFrames_ + 1;
    if (done() || gm->gameOver) return;
    const Event& next = events_[cursor_];
    if (next.e == "end" && timed) {
        // The time ran out here: the engine writes the end as it ends the match. A record says
        // nothing after its end, so where a move the time cut short stopped is not known: the
        // token is left where the move began.
        if (gm->moveInProgress || !gm->waitingForRoll) {
            notice_ = "line " + std::to_string(next.line) +
                      ": the time ran out under a move; the record does not say where the token "
                      "stopped, so the board may differ from the match's";
        }
        // The engine's own end line is what Heard compares with the record, so the finishing order
        // is still checked.
        gm->EndGame(MatchEndReason::time);
        return;
    }
    // A departure, or the host's role passing on, comes when it comes: when it is the next line
    // while a token still moves, it came under that move, which the record never saw end.
    const bool fromTheRoom = next.e == "leave" || next.e == "exit" || next.e == "host";
    if (busy && !fromTheRoom) return;
    if (holdAfter_ && moves_ >= *holdAfter_) return;
    if (pace_ == Pace::Watch) {
        // For turns, this point is reached only when the engine is at rest, so the 0.6 seconds
        // start after the die or token has stopped: about 36 frames of 1/60 second. The time also
        // runs during a pause, so going on after a long one feeds the next event at once.
        wait_ -= dt;
        if (paused_ && !stepOnce_) return;
        if (wait_ > 0 && !stepOnce_) return;
    }
    // Heard may advance the cursor during this call. The event stays valid all the same, because
    // events_ does not change after Parse.
    Feed(*gm, next);
    stepOnce_ = false;
    wait_ = WATCH_GAP;
}

// Rolls, moves, automatic plays and comings from the room are given to the engine. Pass, finish
// and end are results the engine writes by itself; if one is still under the cursor when the
// engine waits for input, the rules did not produce it, and it becomes a failure.
void Replay::Feed(GameManager& gm, const Event& ev) {
    const PlayerType turn = gm.currentPlayer ? gm.currentPlayer->playerType : setup_.first;
    // Exit and end events need no seat, so a missing one reads as empty text here.
    const std::string seat = ev.j.value("seat", "");
    if (ev.e == "roll") {
        FeedRoll(gm, ev);
    } else if (ev.e == "move") {
        FeedMove(gm, ev);
    } else if (ev.e == "pass") {
        Fail(ev.line, seat + " passes, but " +
                          (gm.waitingForRoll ? std::string("has not rolled")
                                             : std::string("can move with a ") +
                                                   std::to_string(gm.dice ? gm.dice->value : 0)));
    } else if (ev.e == "auto") {
        FeedAuto(gm, ev);
    } else if (ev.e == "leave") {
        if (setup_.mode != GameMode::online) {
            Fail(ev.line, seat + " leaves, but only a member of an online room can leave a match");
        } else if (Seated(gm, ev, seat + " leaves")) {
            gm.OnManLeft(*PlayerTypeFromString(seat));
        }
    } else if (ev.e == "host") {
        if (Seated(gm, ev, "the host's role goes to " + seat)) {
            MatchRecord::Host(*PlayerTypeFromString(seat));
        }
    } else if (ev.e == "exit") {
        gm.GotoMenuRPC();
    } else if (ev.e == "finish") {
        Fail(ev.line, seat + " finishes, but has not brought in all its tokens");
    } else {
        Fail(ev.line, std::string("the match ends, but it is ") + ToString(turn) +
                          "'s turn and nobody has won");
    }
}

// Checks that a roll is due and that it is this seat's turn before touching the die, so a wrong
// record leaves the engine as it was.
void Replay::FeedRoll(GameManager& gm, const Event& ev) {
    const std::string seat = ev.j["seat"].get<std::string>();
    const int value = ev.j["value"].get<int>();
    const PlayerType turn = gm.currentPlayer->playerType;
    if (!gm.waitingForRoll) {
        Fail(ev.line, "a roll for " + seat + ", but " + ToString(turn) +
                          " has still to move a token with its " + std::to_string(gm.dice->value));
        return;
    }
    if (seat != ToString(turn)) {
        Fail(ev.line, "a roll for " + seat + ", but it is " + ToString(turn) + "'s turn");
        return;
    }
    DiceCube* dice = gm.dice;
    if (pace_ == Pace::Watch) {
        // The tumble shows the recorded face throughout, then hands it to the turn engine.
        dice->StartCoroutine(dice->Roll(value, nullptr));
        return;
    }
    // With no tumble to wait for, the roll's result is set in this same frame. The flag and the
    // value are set before the turn goes on, since the calls below act on the roll.
    gm.waitingForRoll = false;
    dice->value = value;
    // SetValue takes a face index from 0, so a roll of 5 is passed as 4.
    dice->SetValue(value - 1);
    if (value == 6) gm.CheckForTutorial2();
    if (setup_.mode == GameMode::online) {
        gm.SetDiceValue(value);  // as the roll reaches every member of the room
    } else {
        gm.BeginTurn();
    }
}

// Parse has only shown that the seat was in the match at its start; this looks at the players the
// engine still has, so a second departure of the same seat fails at its own line.
bool Replay::Seated(const GameManager& gm, const Event& ev, const std::string& what) {
    const std::string seat = ev.j["seat"].get<std::string>();
    for (const auto& p : gm.players) {
        if (ToString(p->playerType) == seat) return true;
    }
    Fail(ev.line, what + ", but " + seat + " is no longer in the match");
    return false;
}

// Plays for a seat whose turn it is, in one of two ways: \"choice\" needs a roll already made,
// \"roll\" needs one still due. Each is refused when the engine is in the other state.
void Replay::FeedAuto(GameManager& gm, const Event& ev) {
    const std::string seat = ev.j["seat"].get<std::string>();
    const PlayerType turn = gm.currentPlayer->playerType;
    if (seat != ToString(turn)) {
        Fail(ev.line,
             "an automatic play for " + seat + ", but it is " + ToString(turn) + "'s turn");
        return;
    }
    if (ev.j["play"] == "choice") {
        // The host chose for a seat that had rolled and let its time run out.
        if (gm.waitingForRoll) {
            Fail(ev.line, "an automatic choice for " + seat + ", which has not rolled");
            return;
        }
        gm.BeginTurnToPlayAutomaticallyRPC();
        return;
    }
    if (!gm.waitingForRoll) {
        Fail(ev.line, "an automatic roll for " + seat +
                          ", which has still to move a token with its " +
                          std::to_string(gm.dice->value));
        return;
    }
    // The roll the host made for the seat is the next line (checked when the record was read).
    const int value = events_[cursor_ + 1].j["value"].get<int>();
    DiceCube* dice = gm.dice;
    if (pace_ == Pace::Watch) {
        // Set before the tumble starts, so that the flag is already in place when the roll is
        // handed over.
        gm.automaticallyRollAndPlay = true;
        dice->StartCoroutine(dice->Roll(value, nullptr));
        return;
    }
    gm.waitingForRoll = false;
    dice->SetValue(value - 1);
    gm.SetDiceValueAutomaticallyRPC(value);
}

void Replay::FeedMove(GameManager& gm, const Event& ev) {
    const std::string seat = ev.j["seat"].get<std::string>();
    const int id = ev.j["token"].get<int>();
    const PlayerType turn = gm.currentPlayer->playerType;
    const std::string what = seat + "'s token " + std::to_string(id);
    if (gm.waitingForRoll) {
        Fail(ev.line, "a move of " + what + " without a roll");
        return;
    }
    if (seat != ToString(turn)) {
        Fail(ev.line, "a move of " + what + ", but it is " + ToString(turn) + "'s turn");
        return;
    }
    const int value = gm.dice->value;
    // The record counts tokens from 1 and the list from 0: token 2 is tokens[1]. Parse has limited
    // the number to 1..TOKENS_PER_PLAYER, so the index is in range.
    Token& token = gm.currentPlayer->tokens[static_cast<size_t>(id - 1)];
    // The tokens the turn engine has offered for this roll, and no other.
    bool allowed = false;
    // A token in the yard needs a 6 and an offered spawn node; one on the board needs its square
    // to be offered. A token with any other status, such as WON, matches neither branch and stays
    // refused.
    if (token.tokenStatus == TokenStatus::LOCKED_IN_SPAWN) {
        allowed = value == 6 && token.originalSpawnNodeComponent &&
                  token.originalSpawnNodeComponent->interactable;
    } else if (token.tokenStatus == TokenStatus::FREE_TO_MOVE) {
        const Node* square = token.GetParentNodeComponent();
        allowed = square && square->interactable;
    }
    if (!allowed) {
        const std::string where = token.tokenStatus == TokenStatus::LOCKED_IN_SPAWN ? "in the yard"
                                  : token.tokenStatus == TokenStatus::WON           ? "home"
                                                                          : "on the board";
        Fail(ev.line, what + " (" + where + ") cannot move with a " + std::to_string(value));
        return;
    }
    // Only the token is handed over. Where it lands and what it captures is worked out by the
    // engine and compared with the record in Heard.
    gm.PlayWithChosenToken(&token);
}
