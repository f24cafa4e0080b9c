/*
 * Judges each call against its own copy of the match before the room passes it on. Inspect sorts
 * calls by name: the master's set-up calls fill seatOf_ and startIndex_ until "SetupGame" builds
 * match_ from them, and only then are game calls on that same view judged. A roll then goes
 * through Value, which gives match_ its value, and through Choice or AutomaticChoice, which plays
 * it. Each handler changes match_ only after its last check, so a refused or late call leaves the
 * board as it was.
 */
#include "server/referee.h"

#include <algorithm>
#include <vector>

namespace server {

namespace {

using Verdict = Referee::Verdict;

Verdict Refuse(std::string why) {
    return {Verdict::Kind::Refuse, std::move(why)};
}

Verdict Late(std::string why) {
    return {Verdict::Kind::Late, std::move(why)};
}

// The integer arguments of a call, when it has exactly that many and each is an integer.
std::optional<std::vector<int64_t>> Ints(const wire::Call& call, size_t count) {
    // The exact count is what lets callers index the result without a further check once the
    // optional holds something.
    if (call.args.size() != count) return std::nullopt;
    std::vector<int64_t> out;
    for (const wire::Value& v : call.args) {
        const auto* i = std::get_if<int64_t>(&v);
        if (!i) return std::nullopt;
        out.push_back(*i);
    }
    return out;
}

bool IsSetUpCall(const std::string& name) {
    return name == "AddToPlayerIdPlayerTypeListRPC" || name == "ChangeValues" ||
           name == "SetupGame";
}

}  // namespace

int Referee::Draws::Range(int low, int high) {
    // The distribution includes both its ends, so high - 1 makes the range half-open: Range(1, 7)
    // gives 1 to 6. It also requires low <= high, so an empty range answers low without drawing.
    if (high <= low) return low;
    return std::uniform_int_distribution<int>(low, high - 1)(engine_);
}

float Referee::Draws::Unit() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(engine_);
}

Referee::Referee(uint64_t seed) : draws_(seed) {}

// Looks the colour to move up in seatOf_. Room numbers its members from 1, so the 0 given when no
// colour is to move, or nobody holds it, equals no member's number.
int32_t Referee::CurrentMember() const {
    const auto colour = match_.currentColour();
    if (!colour) return 0;
    for (const auto& [actor, c] : seatOf_) {
        if (c == *colour) return actor;
    }
    return 0;
}

Verdict Referee::Inspect(int32_t actor, bool fromMaster, wire::Call& call) {
    // Set-up calls must go before the view check, because viewId_ is only learned from
    // "SetupGame". Until then the next line relays every other call unjudged.
    if (IsSetUpCall(call.name)) return SetUp(fromMaster, call);
    if (!following_ || call.viewId != viewId_) return Verdict::Relay();
    if (call.name == "SetDiceValue") return Value(actor, fromMaster, call, false);
    if (call.name == "SetDiceValueAutomaticallyRPC") return Value(actor, fromMaster, call, true);
    if (call.name == "IsInteract" || call.name == "onTokenMove") return Choice(actor, call);
    if (call.name == "BeginTurnToPlayAutomaticallyRPC") return AutomaticChoice(fromMaster, call);
    if (call.name == "OnManLeft") return Departure(actor, fromMaster, call);
    return Verdict::Relay();
}

Verdict Referee::SetUp(bool fromMaster, const wire::Call& call) {
    if (!fromMaster) return Refuse("only the host sets the match up");
    // Seats and start index are frozen once the match runs; a second "SetupGame" would otherwise
    // replace the board in mid-game.
    if (following_) return Refuse("the match is set up already");
    if (call.name == "AddToPlayerIdPlayerTypeListRPC") {
        const auto* member =
            call.args.size() == 2 ? std::get_if<wire::MemberRef>(&call.args[0]) : nullptr;
        const auto* number = call.args.size() == 2 ? std::get_if<int64_t>(&call.args[1]) : nullptr;
        if (!member || !number || *number < 1 || *number > 4)
            return Refuse("its arguments are not a member and a member number 1..4");
        // Naming the same actor again overwrites its colour, so seatOf_.size() counts distinct
        // members when "SetupGame" reads it.
        seatOf_[member->actorNumber] = rules::MatchState::ColourOfMember(*number);
        return Verdict::Relay();
    }
    if (call.name == "ChangeValues") {
        const auto args = Ints(call, 1);
        if (!args || (*args)[0] < 0 || (*args)[0] > 3)
            return Refuse("its argument is not a seat index 0..3");
        startIndex_ = static_cast<int>((*args)[0]);
        return Verdict::Relay();
    }
    // "SetupGame": the match starts with one seat per member of the set-up.
    const std::vector<PlayerType> colours =
        rules::MatchState::SeatsOf(static_cast<int>(seatOf_.size()));
    // Checked before anything is assigned, so after this refusal following_ is still false and the
    // host can go on with the set-up.
    if (colours.empty()) return Refuse("the set-up names no two to four members");
    match_ = rules::MatchState(colours, startIndex_);
    // allowances_ is indexed by colour, not by position in colours, and Value reads it the same
    // way.
    for (PlayerType c : colours) rules::RefreshAllowance(allowances_[static_cast<int>(c)], draws_);
    viewId_ = call.viewId;
    following_ = true;
    return Verdict::Relay();
}

Verdict Referee::Value(int32_t actor, bool fromMaster, wire::Call& call, bool automatic) {
    const auto args = Ints(call, 2);
    if (!args) return Refuse("its arguments are not a die value and a roll number");
    if (match_.phase() == rules::MatchState::Phase::Over) return Late("the match is over");
    // The two ways of asking have opposite owners: an automatic roll must come from the master,
    // whoever's turn it is, and an ordinary one from the member whose turn it is.
    if (automatic ? !fromMaster : actor != CurrentMember()) {
        return Refuse(automatic ? "only the host rolls for an idle seat"
                                : "it does not play the current seat");
    }
    const int64_t named = (*args)[0];
    // 0 asks for a draw. With enforces on, any other number is refused; with it off, 4 is taken as
    // given while 9 is still refused.
    if (named != 0 && (enforces || named < 1 || named > 6)) {
        return Refuse("it names its own die value (" + std::to_string(named) +
                      "); the room service draws every value");
    }
    // When two requests for one roll cross, the first one judged moves the match on, so the second
    // fails here and is Late rather than Refuse.
    if ((*args)[1] != match_.rollsPlayed() ||
        match_.phase() != rules::MatchState::Phase::AwaitingValue) {
        return Late("roll " + std::to_string((*args)[1]) + " has its value already");
    }
    const PlayerType colour = *match_.currentColour();
    // The draw comes after every check, so a refused or late request uses up neither random
    // numbers nor the colour's allowance.
    const int value = named != 0 ? static_cast<int>(named)
                                 : rules::RollValue(allowances_[static_cast<int>(colour)],
                                                    match_.StepsToEnemyInReach(colour), draws_);
    // The call is changed in place because the caller relays this same object; match_ takes the
    // same value next, so the board and the devices agree.
    call.args[0] = static_cast<int64_t>(value);
    match_.TakeValue(value, automatic);
    return Verdict::Relay();
}

Verdict Referee::Choice(int32_t actor, const wire::Call& call) {
    const auto args = Ints(call, 2);
    if (!args) return Refuse("its arguments are not a token and a roll number");
    if (match_.phase() == rules::MatchState::Phase::Over) return Late("the match is over");
    if (actor != CurrentMember()) return Refuse("it does not play the current seat");
    if ((*args)[1] != match_.rollsPlayed() ||
        match_.phase() != rules::MatchState::Phase::Choosing) {
        return Late("roll " + std::to_string((*args)[1]) + " has its move already");
    }
    const int64_t token = (*args)[0];
    // The range is tested on the 64-bit number before the cast: 4294967297 would turn into token 1
    // in a 32-bit int. MayMove is therefore asked only about tokens that exist.
    if (token < 1 || token > TOKENS_PER_PLAYER || !match_.MayMove(static_cast<int>(token))) {
        return Refuse("token " + std::to_string(token) + " cannot move with a " +
                      std::to_string(match_.value()));
    }
    match_.MoveToken(static_cast<int>(token));
    return Verdict::Relay();
}

// The call carries a roll number but no token, so match_ picks the move itself. The sender is
// checked before the roll, so anyone but the host gets Refuse even for a roll already played.
Verdict Referee::AutomaticChoice(bool fromMaster, const wire::Call& call) {
    const auto args = Ints(call, 1);
    if (!args) return Refuse("its argument is not a roll number");
    if (!fromMaster) return Refuse("only the host plays for an idle seat");
    if (match_.phase() == rules::MatchState::Phase::Over) return Late("the match is over");
    if ((*args)[0] != match_.rollsPlayed() ||
        match_.phase() != rules::MatchState::Phase::Choosing) {
        return Late("roll " + std::to_string((*args)[0]) + " has its move already");
    }
    match_.PlayAutomatically();
    return Verdict::Relay();
}

Verdict Referee::Departure(int32_t actor, bool fromMaster, const wire::Call& call) {
    const auto args = Ints(call, 1);
    if (!args || (*args)[0] < 0 || (*args)[0] > 3) return Refuse("its argument is not a colour");
    const auto colour = static_cast<PlayerType>((*args)[0]);
    // Searches the map backwards, from colour to actor. For a colour nobody holds, own stays false
    // and only the master may report it.
    const auto seat = std::find_if(seatOf_.begin(), seatOf_.end(),
                                   [&](const auto& entry) { return entry.second == colour; });
    const bool own = seat != seatOf_.end() && seat->first == actor;
    if (!own && !fromMaster) return Refuse("only the leaver or the host reports a departure");
    match_.Leave(colour);
    return Verdict::Relay();
}

}  // namespace server
