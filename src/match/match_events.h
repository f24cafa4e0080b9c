#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/device_static.h"
#include "rules/match_types.h"

// The shorter matches against the computer: none, the timed one or the turn-limited one.
enum class MatchVariant : int32_t { none = 0, timed = 1, turns = 2 };
// Why a match ended: a seat finished, the timed variant's clock or the turn-limited variant's
// turns ran out, or too few players were left.
enum class MatchEndReason : int32_t { finished = 0, time = 1, turns = 2, players_left = 3 };

// "timed" or "turns"; none for a match without a variant.
std::optional<std::string_view> VariantName(MatchVariant v);
// "finished", "time", "turns" or "players_left".
const char* ToString(MatchEndReason r);
// The variant the match settings' two flags ask for (the timed one wins when both are set, as it
// does for the counter).
MatchVariant VariantOf(bool timedFlag, bool turnsFlag);

// How a match began on this device.
struct MatchStart {
    GameMode mode = GameMode::vsai;
    MatchVariant variant = MatchVariant::none;
    std::vector<PlayerType> seats;  // in turn order
    PlayerType localSeat = PlayerType::RED;
    PlayerType first = PlayerType::RED;
};

// Hears what happens in the matches of a device. Every operation has an empty default, so a
// listener takes only what it needs.
class MatchListener {
  public:
    virtual ~MatchListener() = default;
    // The seats are set up and play begins.
    virtual void OnMatchStarted(const MatchStart&) {}
    // A move of a token of seat has ended; captured holds the colour of each token it sent home.
    virtual void OnMoveEnded(PlayerType /*seat*/, const std::vector<PlayerType>& /*captured*/) {}
    // A seat has brought in all the tokens it needs, as the place-th to do so.
    virtual void OnSeatFinished(PlayerType /*seat*/, int /*place*/) {}
    // The match is over, with its final order (finishers first) and why it ended. A match may
    // report its end more than once (the turn-limited variant does); listeners take the first.
    virtual void OnMatchEnded(const std::vector<PlayerType>& /*order*/, MatchEndReason) {}
};

// The device's listeners of match events. The match reports through MatchRecord, which passes
// every report on here; the composition root adds the listeners.
class MatchEvents {
  public:
    static void Add(MatchListener* listener);
    static void Remove(MatchListener* listener);

    static void Started(const MatchStart& start);
    static void MoveEnded(PlayerType seat, const std::vector<PlayerType>& captured);
    static void SeatFinished(PlayerType seat, int place);
    static void Ended(const std::vector<PlayerType>& order, MatchEndReason reason);

  private:
    // A copy, so that a listener may add or remove listeners while it is told.
    static std::vector<MatchListener*> Listeners();

    static inline platform::DeviceStatic<std::vector<MatchListener*>> listeners_;
};
