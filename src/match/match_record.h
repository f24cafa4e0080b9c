#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "match/match_events.h"
#include "platform/device_static.h"
#include "rules/match_types.h"

class Token;
class Player;

// The record of a match as it happens on this device: one JSON object per line (setup, roll,
// move, pass, finish, leave, end; online also auto, host and exit). The turn engine reports here;
// nothing is recorded unless a recorder is installed for the device. The reports of a match's
// start, moves, finishes and end are passed on to the device's match listeners (MatchEvents) either
// way.
class MatchRecord {
  public:
    using Writer = std::function<void(const std::string& line)>;

    // Who plays a seat of an online match, as the host's set-up gave it.
    struct SeatPlayer {
        PlayerType seat = PlayerType::RED;
        std::string name;
        bool remote = true;  // played on another device
        int party = -1;      // the party the seat wears
    };

    // The recorder of the current device, or none.
    static inline platform::DeviceStatic<std::shared_ptr<MatchRecord>> current;

    MatchRecord(Writer writer, uint64_t seed) : writer_(std::move(writer)), seed_(seed) {}

    // Reports of the match; each does nothing without a recorder.
    // Begins the record of a new match (its roll count and end start afresh).
    // The board's look is recorded when given (from 0); online the setup line also lists who
    // plays each seat.
    static void Setup(GameMode mode, MatchVariant variant, const std::vector<PlayerType>& seats,
                      PlayerType localSeat, PlayerType first, int board = -1,
                      const std::vector<SeatPlayer>& players = {});
    static void Roll(PlayerType seat, int value);
    static void Move(const Token& token, int from, const std::vector<const Token*>& captured);
    static void Pass(PlayerType seat);
    static void Finish(PlayerType seat, int place);
    static void Leave(PlayerType seat);
    // Online: the host played the seat whose time ran out, its roll ("roll") or its token
    // choice after the roll ("choice").
    static void Auto(PlayerType seat, const char* play);
    // Online: the host's role went to the member of that seat.
    static void Host(PlayerType seat);
    // This device left the match before its end (to the menu); nothing more is recorded.
    static void Exit();
    // The first report of a match's end is recorded; later ones are passed on only.
    static void End(const std::vector<PlayerType>& order, MatchEndReason reason);

    // The setup line's list of who plays each seat (also what a replay checks it against).
    static nlohmann::ordered_json MembersJson(const std::vector<SeatPlayer>& players);
    // A token's position along its own path: -1 in its yard .. 56 on its goal.
    static int PathPosition(const Token& token);
    // The name of the square a token stands on ("yard" in its yard).
    static std::string SquareOf(const Token& token);
    // A hash of every token's colour, id, status and square, in seat and token order, as hex.
    static std::string BoardHash(const std::vector<std::shared_ptr<Player>>& seats);

    int rolls() const { return rolls_; }
    bool ended() const { return ended_; }
    bool exited() const { return exited_; }
    const std::vector<PlayerType>& order() const { return order_; }
    MatchVariant variant() const { return variant_; }
    MatchEndReason reason() const { return reason_; }

  private:
    static MatchRecord* Active();
    // The recorder while the match goes on: none before its setup, after its end or its exit.
    static MatchRecord* Playing();
    void WriteSetup(GameMode mode, MatchVariant variant, const std::vector<PlayerType>& seats,
                    PlayerType localSeat, PlayerType first, int board,
                    const std::vector<SeatPlayer>& players);
    void WriteMove(const Token& token, int from, const std::vector<const Token*>& captured);
    void Write(const std::string& line) {
        if (writer_) writer_(line);
    }
    Writer writer_;
    uint64_t seed_ = 0;
    int rolls_ = 0;
    bool ended_ = false;
    bool exited_ = false;
    bool setUp_ = false;  // a setup line has been written
    std::vector<PlayerType> order_;
    MatchVariant variant_ = MatchVariant::none;
    MatchEndReason reason_ = MatchEndReason::finished;
};
