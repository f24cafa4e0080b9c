#include "online/match_sync.h"

#include <string>

#include "match/dice_cube.h"
#include "match/game_manager.h"
#include "platform/log.h"
#include "platform/net/network_view.h"
#include "rules/board_digest.h"

using platform::net::CallInfo;
using platform::net::RoomMember;

namespace online {

namespace {

// True when value lies in [low, high]; otherwise logs the refused call.
bool InRange(const std::string& call, const CallInfo& info, int value, int low, int high) {
    // Both ends are allowed. When high is below low, as with a list that has no entries, every
    // value is refused.
    if (value >= low && value <= high) return true;
    Debug::LogWarning("Dropped \"" + call + "\" from member " +
                      std::to_string(info.sender.actorNumber) + ": " + std::to_string(value) +
                      " is outside " + std::to_string(low) + ".." + std::to_string(high));
    return false;
}

// Characters (code points) of a UTF-8 text; the networking package passes only valid UTF-8.
int CharacterCount(const std::string& text) {
    int n = 0;
    for (unsigned char c : text) {
        // In UTF-8 every byte after the first of a character has the form 10xxxxxx, which the mask
        // turns into 0x80. Counting the other bytes counts characters: "é" is the two bytes C3 A9
        // and adds 1.
        if ((c & 0xC0) != 0x80) ++n;
    }
    return n;
}

// No match comes near this many rolls; a roll number beyond it is garbage.
constexpr int MAX_ROLL = 1 << 20;
// Nor this many room inputs.
constexpr int MAX_INPUTS = 1 << 22;

GameManager::RoomInput Input(GameManager::RoomInputKind kind, const CallInfo& info, int arg,
                             int roll) {
    GameManager::RoomInput in;
    in.kind = kind;
    in.sender = info.sender.actorNumber;
    in.fromHost = info.senderWasMaster;
    in.arg = arg;
    in.roll = roll;
    return in;
}

}  // namespace

void RegisterMatchCalls(GameManager& gm, platform::net::NetworkView& view) {
    GameManager* g = &gm;
    // The host's set-up.
    view.Register("SetSelectedBoard", [g](const CallInfo& info, int board) {
        if (GameManager::SentByHost(info, "SetSelectedBoard") &&
            InRange("SetSelectedBoard", info, board, 0, 2)) {
            g->SetSelectedBoard(board);
        }
    });
    view.Register("SetPlayer", [g](const CallInfo& info, int number) {
        if (GameManager::SentByHost(info, "SetPlayer") &&
            InRange("SetPlayer", info, number, 1, 4)) {
            g->SetPlayer(number);
        }
    });
    view.Register(
        "AddToPlayerIdPlayerTypeListRPC", [g](const CallInfo& info, RoomMember member, int number) {
            const std::string call = "AddToPlayerIdPlayerTypeListRPC";
            if (GameManager::SentByHost(info, call) && InRange(call, info, number, 1, 4)) {
                g->AddToPlayerIdPlayerTypeListRPC(member, number);
            }
        });
    view.Register("ChangeValues", [g](const CallInfo& info, int index) {
        if (GameManager::SentByHost(info, "ChangeValues") &&
            InRange("ChangeValues", info, index, 0, 3)) {
            g->ChangeValues(index);
        }
    });
    view.Register("SetupGame", [g](const CallInfo& info) {
        if (!GameManager::SentByHost(info, "SetupGame")) return;
        if (g->isStarted) {
            Debug::LogWarning("Dropped a second \"SetupGame\"");
            return;
        }
        g->SetupGame();
    });
    // The host's clocks, time-outs and removals.
    view.Register("SetDiceValueAutomaticallyRPC", [g](const CallInfo& info, int value, int roll) {
        const std::string call = "SetDiceValueAutomaticallyRPC";
        if (GameManager::SentByHost(info, call) && InRange(call, info, value, 1, 6) &&
            InRange(call, info, roll, 0, MAX_ROLL)) {
            g->TakeRoomInput(Input(GameManager::RoomInputKind::AutoValue, info, value, roll));
        }
    });
    view.Register("UpdateTimerRPC", [g](const CallInfo& info, float fill) {
        if (GameManager::SentByHost(info, "UpdateTimerRPC")) g->UpdateTimerRPC(fill);
    });
    view.Register("UpdatePlayerIdAFKCountDictRPC", [g](const CallInfo& info, RoomMember member) {
        if (GameManager::SentByHost(info, "UpdatePlayerIdAFKCountDictRPC")) {
            g->UpdatePlayerIdAFKCountDictRPC(member);
        }
    });
    view.Register("BeginTurnToPlayAutomaticallyRPC", [g](const CallInfo& info, int roll) {
        const std::string call = "BeginTurnToPlayAutomaticallyRPC";
        if (GameManager::SentByHost(info, call) && InRange(call, info, roll, 0, MAX_ROLL)) {
            g->TakeRoomInput(Input(GameManager::RoomInputKind::AutoChoice, info, 0, roll));
        }
    });
    view.Register("GotoMenuRPC", [g](const CallInfo& info) {
        if (GameManager::SentByHost(info, "GotoMenuRPC")) g->GotoMenuRPC();
    });
    view.Register("OnManLeft", [g](const CallInfo& info, PlayerType colour) {
        if (!InRange("OnManLeft", info, static_cast<int>(colour), 0, 3)) return;
        const auto member = g->GetPlayerIdFromPlayerType(colour);
        const bool own = member && member->actorNumber == info.sender.actorNumber;
        if (!own && !info.senderWasMaster) {
            Debug::LogWarning("Dropped \"OnManLeft\" from member " +
                              std::to_string(info.sender.actorNumber) +
                              ": only the leaver or the host reports a departure");
            return;
        }
        g->TakeRoomInput(
            Input(GameManager::RoomInputKind::Left, info, static_cast<int>(colour), 0));
    });
    // The host's picture of the match for a member back from a dropped connection.
    view.Register("MatchPicture", [g](const CallInfo& info, platform::net::wire::Bytes inputs,
                                      platform::net::wire::Bytes timeOuts) {
        g->TakeMatchPicture(info, inputs, timeOuts);
    });
    // The host's board digest at a turn change, a member's request for the host's board when
    // its own differs, and the board.
    view.Register("BoardDigest", [g](const CallInfo& info, std::string text, int inputs, int roll) {
        const std::string call = "BoardDigest";
        if (!GameManager::SentByHost(info, call) || !InRange(call, info, inputs, 0, MAX_INPUTS) ||
            !InRange(call, info, roll, 0, MAX_ROLL)) {
            return;
        }
        const std::optional<uint64_t> digest = rules::DigestFromText(text);
        if (!digest) {
            Debug::LogWarning("Dropped \"BoardDigest\" from member " +
                              std::to_string(info.sender.actorNumber) + ": a text of " +
                              std::to_string(text.size()) +
                              " bytes, not 16 lowercase hexadecimal digits");
            return;
        }
        g->TakeBoardDigest(info, *digest, inputs, roll);
    });
    view.Register("AskBoardSnapshot", [g](const CallInfo& info) { g->AskBoardSnapshot(info); });
    view.Register("BoardSnapshot", [g](const CallInfo& info, platform::net::wire::Bytes bytes) {
        g->TakeBoardSnapshot(info, bytes);
    });
    // A departure told to the room, and the host's advert break.
    view.Register("RelayInfo", [g] { g->RelayInfo(); });
    view.Register("ShowAdForEveryoneInRoom", [g](const CallInfo& info) {
        if (GameManager::SentByHost(info, "ShowAdForEveryoneInRoom")) g->ShowAdForEveryoneInRoom();
    });
    view.Register("SetEveryoneToContinue",
                  [g](const CallInfo& info) { g->SetEveryoneToContinue(info.sender); });
    view.Register("EveryIsReady", [g](const CallInfo& info) {
        if (GameManager::SentByHost(info, "EveryIsReady")) g->EveryIsReady();
    });
    // Stickers and phrases of any member.
    view.Register("ShowEmojiRPC", [g](const CallInfo& info, int party, int sticker) {
        const int parties = static_cast<int>(g->partyStickersList.size());
        if (!InRange("ShowEmojiRPC", info, party, 0, parties - 1)) return;
        const int stickers = static_cast<int>(g->partyStickersList[party].partyStickerArray.size());
        if (InRange("ShowEmojiRPC", info, sticker, 0, stickers - 1))
            g->ShowEmojiRPC(party, sticker);
    });
    view.Register("ShowChat", [g](const CallInfo& info, std::string phrase) {
        const int length = CharacterCount(phrase);
        if (length > GameManager::MAX_CHAT_PHRASE_CHARACTERS) {
            Debug::LogWarning("Dropped \"ShowChat\" from member " +
                              std::to_string(info.sender.actorNumber) + ": " +
                              std::to_string(length) + " characters, more than " +
                              std::to_string(GameManager::MAX_CHAT_PHRASE_CHARACTERS));
            return;
        }
        g->ShowChat(phrase);
    });
    // The current seat's inputs.
    // Who sent it is checked when it is played: the turn it finds may be a later one.
    view.Register("SetDiceValue", [g](const CallInfo& info, int value, int roll) {
        if (InRange("SetDiceValue", info, value, 1, 6) &&
            InRange("SetDiceValue", info, roll, 0, MAX_ROLL)) {
            g->TakeRoomInput(Input(GameManager::RoomInputKind::Value, info, value, roll));
        }
    });
    // A tapped token, out of its yard or on the board: both calls move it alike.
    for (ChoiceCall choice : ALL_CHOICE_CALLS) {
        const std::string call = CallName(choice);
        view.Register(call, [g, call, choice](const CallInfo& info, int id, int roll) {
            if (InRange(call, info, id, 1, 4) && InRange(call, info, roll, 0, MAX_ROLL)) {
                GameManager::RoomInput in =
                    Input(GameManager::RoomInputKind::Choice, info, id, roll);
                in.call = choice;
                g->TakeRoomInput(in);
            }
        });
    }
}

// The die can't tell whose turn it is, so its handlers also need the controller for the seat test.
void RegisterDieCalls(DiceCube& die, GameManager& gm, platform::net::NetworkView& view) {
    DiceCube* d = &die;
    GameManager* g = &gm;
    // The host rolls for an idle seat, so its tumble is shown too.
    view.Register("DiceAnimPlay", [d, g](const CallInfo& info) {
        if (info.senderWasMaster || g->SentByCurrentSeat(info, "DiceAnimPlay", true))
            d->DiceAnimPlay();
    });
    view.Register("SetValue", [d, g](const CallInfo& info, int face) {
        // The brackets matter: && binds tighter than ||, so without them a call from the host
        // would skip the range check. Faces count from 0, so 5 is the highest.
        if ((info.senderWasMaster || g->SentByCurrentSeat(info, "SetValue", true)) &&
            InRange("SetValue", info, face, 0, 5)) {
            d->SetValue(face);
        }
    });
}

}  // namespace online
