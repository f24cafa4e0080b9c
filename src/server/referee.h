#pragma once

// The room's referee: it follows the match played in a room from the calls the room relays, on
// the same rules library the game plays by, draws every die value itself and refuses whatever
// the rules forbid before anyone gets it. A device asks for a roll ("SetDiceValue" or, the
// host for an idle seat, "SetDiceValueAutomaticallyRPC", with the value 0 and the roll's
// number); the referee fills in the value and the room relays the call to every member, the
// asker included, in its order. A client that names its own value is refused.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "platform/net/wire.h"
#include "rules/die_rules.h"
#include "rules/match_state.h"

namespace server {

namespace wire = platform::net::wire;

class Referee {
  public:
    // What the referee makes of a call: relay it, or refuse it (not relayed) for the reason
    // given; an input that came too late (a roll that has its value already, a crossing of the
    // seat's own roll and the host's) is refused too, but that is no misconduct.
    struct Verdict {
        enum class Kind : uint8_t { Relay, Refuse, Late };
        Kind kind = Kind::Relay;
        std::string why{};
        static Verdict Relay() { return {}; }
    };

    // The die draws from a generator seeded with that number; it is never sent to anyone.
    explicit Referee(uint64_t seed);

    // Looks at a call before the room relays it; a die value asked for is filled in. fromMaster:
    // the sender is the room's master now.
    Verdict Inspect(int32_t actor, bool fromMaster, wire::Call& call);

    // Off only where a test shows what the devices refuse by themselves: a value a client names
    // is then taken as it is, and what the referee would refuse is relayed (without changing its
    // board).
    bool enforces = true;

    // True once the host's set-up has started a match here.
    bool following() const { return following_; }
    const rules::MatchState& match() const { return match_; }

  private:
    class Draws : public rules::DieDraws {
      public:
        explicit Draws(uint64_t seed) : engine_(seed) {}
        int Range(int low, int high) override;
        float Unit() override;

      private:
        std::mt19937_64 engine_;
    };

    Verdict SetUp(bool fromMaster, const wire::Call& call);
    Verdict Value(int32_t actor, bool fromMaster, wire::Call& call, bool automatic);
    Verdict Choice(int32_t actor, const wire::Call& call);
    Verdict AutomaticChoice(bool fromMaster, const wire::Call& call);
    Verdict Departure(int32_t actor, bool fromMaster, const wire::Call& call);
    // The member that plays the current seat, or 0.
    int32_t CurrentMember() const;

    Draws draws_;
    bool following_ = false;
    uint32_t viewId_ = 0;                   // the match's view: its set-up came on it
    std::map<int32_t, PlayerType> seatOf_;  // actor -> colour, from the host's set-up
    int startIndex_ = 0;
    rules::MatchState match_;
    std::array<rules::DieAllowance, 4> allowances_{};  // by colour
};

}  // namespace server
