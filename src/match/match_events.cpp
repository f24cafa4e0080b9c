/*
 * Turns each match report into one call per registered listener, in the order the listeners were
 * added. Add and Remove edit the device's list, while the four reporting functions walk a copy of
 * it, so a change made during a report counts from the next one. The free functions beside them
 * name variants and end reasons and pick a variant from two flags.
 */
#include "match/match_events.h"

#include <algorithm>

std::optional<std::string_view> VariantName(MatchVariant v) {
    switch (v) {
        case MatchVariant::timed:
            return "timed";
        case MatchVariant::turns:
            return "turns";
        case MatchVariant::none:
            break;
    }
    return std::nullopt;
}

const char* ToString(MatchEndReason r) {
    switch (r) {
        case MatchEndReason::finished:
            return "finished";
        case MatchEndReason::time:
            return "time";
        case MatchEndReason::turns:
            return "turns";
        case MatchEndReason::players_left:
            return "players_left";
    }
    // Reached only by a value outside the enumerators, which then reads as an ordinary finish.
    return "finished";
}

MatchVariant VariantOf(bool timedFlag, bool turnsFlag) {
    if (timedFlag) return MatchVariant::timed;
    return turnsFlag ? MatchVariant::turns : MatchVariant::none;
}

void MatchEvents::Add(MatchListener* listener) {
    auto& list = listeners_.Get();
    // Null and repeated listeners are dropped here, so the loops below need no null check and tell
    // nobody twice.
    if (listener && std::find(list.begin(), list.end(), listener) == list.end()) {
        list.push_back(listener);
    }
}

void MatchEvents::Remove(MatchListener* listener) {
    auto& list = listeners_.Get();
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
}

std::vector<MatchListener*> MatchEvents::Listeners() {
    return listeners_.Get();
}

void MatchEvents::Started(const MatchStart& start) {
    for (MatchListener* l : Listeners()) l->OnMatchStarted(start);
}

void MatchEvents::MoveEnded(PlayerType seat, const std::vector<PlayerType>& captured) {
    for (MatchListener* l : Listeners()) l->OnMoveEnded(seat, captured);
}

void MatchEvents::SeatFinished(PlayerType seat, int place) {
    for (MatchListener* l : Listeners()) l->OnSeatFinished(seat, place);
}

void MatchEvents::Ended(const std::vector<PlayerType>& order, MatchEndReason reason) {
    for (MatchListener* l : Listeners()) l->OnMatchEnded(order, reason);
}
