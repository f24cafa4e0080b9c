#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "match/match_types.h"
#include "platform/device_static.h"

class Token;
class Player;

// The record of a match as it happens on this device: one JSON object per line (setup, roll,
// move, pass, finish, leave, end). The turn engine reports here; nothing is recorded unless a
// recorder is installed for the device.
class MatchRecord {
public:
    using Writer = std::function<void(const std::string& line)>;

    // The recorder of the current device, or none.
    static inline platform::DeviceStatic<std::shared_ptr<MatchRecord>> current;

    MatchRecord(Writer writer, uint64_t seed) : writer_(std::move(writer)), seed_(seed) {}

    // Reports of the match; each does nothing without a recorder.
    static void Setup(GameMode mode, const std::vector<PlayerType>& seats, PlayerType localSeat,
                      PlayerType first);
    static void Roll(PlayerType seat, int value);
    static void Move(const Token& token, int from, const std::vector<const Token*>& captured);
    static void Pass(PlayerType seat);
    static void Finish(PlayerType seat, int place);
    static void Leave(PlayerType seat);
    static void End(const std::vector<PlayerType>& order);

    // A token's position along its own path: -1 in its yard .. 56 on its goal.
    static int PathPosition(const Token& token);
    // The name of the square a token stands on ("yard" in its yard).
    static std::string SquareOf(const Token& token);
    // A hash of every token's colour, id, status and square, in seat and token order, as hex.
    static std::string BoardHash(const std::vector<std::shared_ptr<Player>>& seats);

    int rolls() const { return rolls_; }
    bool ended() const { return ended_; }
    const std::vector<PlayerType>& order() const { return order_; }

private:
    static MatchRecord* Active();
    void Write(const std::string& line) {
        if (writer_) writer_(line);
    }
    Writer writer_;
    uint64_t seed_ = 0;
    int rolls_ = 0;
    bool ended_ = false;
    std::vector<PlayerType> order_;
};
