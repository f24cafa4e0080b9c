#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "match/match_events.h"
#include "match/match_record.h"
#include "platform/input.h"
#include "rules/match_types.h"

class GameManager;

// What the first line of a match record says about the match.
struct ReplaySetup {
    GameMode mode = GameMode::vsai;
    MatchVariant variant = MatchVariant::none;
    std::vector<PlayerType> seats;
    PlayerType localSeat = PlayerType::RED;
    PlayerType first = PlayerType::RED;
    uint64_t seed = 0;
    // The board's look, when the record names it.
    std::optional<int> board;
    // Online: who played each seat, in the order of the host's set-up.
    std::vector<MatchRecord::SeatPlayer> members;

    // The --play name of the match: vsai, timed, turns, local or online.
    std::string PlayName() const;
    // The start index that gives the record's local seat (and with it the first seat); online,
    // the index of the first seat in the seat list (the host's choice).
    int StartIndex() const;
};

// Plays a recorded match again through the match scene's own turn engine: when the engine waits
// for a roll it is given the record's die value, when it waits for a token choice the record's
// token, each checked against the board first. Every line the engine writes as it plays must be
// the record's next one, so a record that breaks the rules stops at the line where it does.
// The driver keeps no clock of its own: the program hands it each frame's game seconds.
class Replay {
  public:
    // How the match is played back: in the window, with the die's tumble and a pause between the
    // steps, or as fast as the engine goes (headless, and for a picture).
    enum class Pace { Watch, Fast };

    // Reads a record file. On failure returns none, with the exit status in status (2: the file
    // cannot be read, 1: a line is malformed) and the message, naming the line, in error.
    static std::unique_ptr<Replay> Open(const std::string& path, int& status, std::string& error);
    // Reads a record from its text; on failure none, with the message in error.
    static std::unique_ptr<Replay> Parse(const std::string& text, std::string& error);

    const ReplaySetup& setup() const { return setup_; }
    void SetPace(Pace pace) { pace_ = pace; }
    // Stops feeding the engine once that many moves have been played.
    void HoldAfterMove(int moves) { holdAfter_ = moves; }

    // A line the turn engine has written.
    void Heard(const std::string& line);
    // One frame of dt game seconds: feeds the engine the record's next roll or choice when it
    // waits for one and the pace lets it.
    void Tick(float dt);
    // The keys of the window: Space pauses and goes on, Right or N steps once, + and - change the
    // speed. True when the key was the replay's.
    bool OnKey(platform::Key key);
    // The speed the keys have set (game seconds per second).
    float speed() const { return speed_; }
    bool paused() const { return paused_; }

    bool failed() const { return !failure_.empty(); }
    // A warning about the replay that does not stop it, or empty.
    const std::string& notice() const { return notice_; }
    // "line N: what is wrong there".
    const std::string& failure() const { return failure_; }
    // Every line has been played (the match may still go on if the record stopped early).
    bool done() const { return cursor_ >= events_.size(); }
    // The record's device left the match before its end, and the replay has left it there too.
    bool exited() const { return exited_; }
    // The moves played so far.
    int moves() const { return moves_; }
    // The moves the whole record holds.
    int recordedMoves() const;
    // Held after the move asked for, with the board at rest for long enough to be drawn.
    bool holding() const;
    // The match is over in the engine: fails when the record goes on after its end.
    void CheckOver();
    // The record ends before the match does: fails, naming the record's last line.
    void FailUnfinished();

  private:
    struct Event {
        int line = 0;
        std::string e;
        nlohmann::json j;
    };
    Replay() = default;
    void Fail(int line, const std::string& why);
    void Feed(GameManager& gm, const Event& ev);
    void FeedRoll(GameManager& gm, const Event& ev);
    void FeedMove(GameManager& gm, const Event& ev);
    void FeedAuto(GameManager& gm, const Event& ev);
    // Online: the seat is still in the match; otherwise fails at the line.
    bool Seated(const GameManager& gm, const Event& ev, const std::string& what);
    bool Busy(const GameManager& gm) const;
    int LastLine() const;

    ReplaySetup setup_;
    int setupLine_ = 1;
    std::vector<Event> events_;
    size_t cursor_ = 0;
    bool setupHeard_ = false;
    bool afterRecord_ = false;
    bool exited_ = false;
    std::string failure_;
    std::string notice_;
    Pace pace_ = Pace::Fast;
    float wait_ = 0;
    float speed_ = 1;
    bool paused_ = false;
    bool stepOnce_ = false;
    int moves_ = 0;
    std::optional<int> holdAfter_;
    int restFrames_ = 0;
};
