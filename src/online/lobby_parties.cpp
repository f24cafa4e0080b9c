// The parties of a waiting room. The host keeps the table of which member holds which party in
// which slot, gives every newcomer the lowest free party in the lowest free slot, grants requests
// for free parties and frees the party of a member who leaves; the others only ask and display.
#include <string>

#include "match/match_settings.h"
#include "online/lobby.h"
#include "platform/device.h"
#include "platform/game_object.h"
#include "platform/net/network_view.h"
#include "platform/ui/rect_transform.h"
#include "services/audio_manager.h"

using platform::net::CallInfo;
using platform::net::CallOptions;
using platform::net::RoomMember;
using platform::net::Target;

namespace {

// Sub-elements of a party entry, by position.
constexpr int FRAME = 0;
constexpr int OWN_MARK = 1;
constexpr int RIVAL_MARK = 2;

// Target::All includes the host, so its own screen is marked by the same handlers as everyone
// else's and needs no separate drawing code.
CallOptions AllBuffered() {
    CallOptions o;
    o.target = Target::All;
    o.buffering = platform::net::Buffering::Buffered;
    o.viaServer = true;
    return o;
}

}  // namespace

platform::Transform* Lobby::ThemePartyList() const {
    switch (MatchSettings::Current().theme) {
        case MatchTheme::Political:
            return politicalSelectionTransform;
        case MatchTheme::Filmy:
            return filmySelectionTransform;
        case MatchTheme::Cricket:
            break;
    }
    return nullptr;
}

int Lobby::ThemePartyCount() const {
    switch (MatchSettings::Current().theme) {
        case MatchTheme::Political:
            return POLITICAL_PARTY_COUNT;
        case MatchTheme::Filmy:
            return FILMY_PARTY_COUNT;
        case MatchTheme::Cricket:
            break;
    }
    return 0;
}

bool Lobby::ValidParty(int index) const {
    // With the film theme 0 to 6 pass. The value -1, used for "no party", fails, so handlers that
    // accept it test for it before calling this.
    return index >= 0 && index < ThemePartyCount();
}

void Lobby::SetMark(int index, int element, bool shown) {
    platform::Transform* list = ThemePartyList();
    // An index of -1 ends here, which SetSpecificPlayerClientRpc relies on when the host hands out
    // no party.
    if (!list || index < 0 || index >= list->childCount()) return;
    platform::Transform* entry = list->GetChild(index);
    if (element < entry->childCount()) entry->GetChild(element)->gameObject().SetActive(shown);
}

void Lobby::PlaceFilmList(int k) {
    platform::Transform* t = filmySelectionTransform;
    if (!t || k < 0 || k >= FILMY_PARTY_COUNT) return;
    // Entries sit 500 units apart and party 2 is the one at x = 0: k = 0 puts the list at 1000, k
    // = 2 at 0 and k = 6 at -2000.
    const platform::Vector3 p{1000.0f - 500.0f * static_cast<float>(k), 0, 0};
    t->localPosition = p;
    if (auto* r = t->gameObject().GetComponent<platform::RectTransform>()) {
        r->anchoredPosition = {p.x, -p.y};
    }
}

// A free slot holds actor number 0, so one search serves both uses. With members {7, 0, 5, 0},
// SlotOf(5) gives 2, SlotOf(0) gives 1 and SlotOf(9) gives -1.
int Lobby::SlotOf(int actorNumber) const {
    for (int s = 0; s < 4; ++s) {
        if (slotMembers_[s] == actorNumber) return s;
    }
    return -1;
}

// With parties {0, 2, -1, -1} in the slots this returns 1. Four slots can't use up the seven or
// eight parties of a theme, so -1 comes back only where the theme has none.
int Lobby::GetFirstUnusedParty() const {
    const int count = ThemePartyCount();
    for (int k = 0; k < count; ++k) {
        if (!IsPartyUsed(k)) return k;
    }
    return -1;
}

// Free slots hold -1, so passing -1 would report it as used; callers pass real party numbers. An
// empty table counts as nothing used.
bool Lobby::IsPartyUsed(int partyIndex) const {
    for (int32_t p : selectedPartyList) {
        if (p == partyIndex) return true;
    }
    return false;
}

// ---- Requests

void Lobby::SelectPlayer(int index) {
    if (!ValidParty(index)) {
        device().log.Warning("Lobby: the theme has no party " + std::to_string(index));
        return;
    }
    if (!client().InRoom()) return;
    CallOptions toHost;
    toHost.target = Target::Master;
    networkView->Call("SelectPlayerServerRpc", toHost, MatchSettings::Current().selectedPartyIndex,
                      index, client().LocalPlayer());
}

void Lobby::FilmyLeftSelect() {
    const int k = currentlyLookingAtFilmyIndex;
    // This also stops at -1, the position of a member that was given no party.
    if (k < 1 || k >= FILMY_PARTY_COUNT) return;
    PlaceFilmList(k - 1);
    currentlyLookingAtFilmyIndex = k - 1;
    SelectPlayer(k - 1);
}

void Lobby::FilmyRightSelect() {
    const int k = currentlyLookingAtFilmyIndex;
    // The last film party is 6, so a step right is possible from 0 to 5.
    if (k < 0 || k >= FILMY_PARTY_COUNT - 1) return;
    PlaceFilmList(k + 1);
    currentlyLookingAtFilmyIndex = k + 1;
    SelectPlayer(k + 1);
}

// ---- The host's table

void Lobby::AssignParty(const RoomMember& newcomer) {
    // The table is sized on first use, with -1 for every slot. This has to come before any
    // indexing below, and the four entries run parallel to slotMembers_.
    if (selectedPartyList.size() != 4) selectedPartyList.assign(4, -1);
    // A member announced twice keeps the slot it has.
    if (SlotOf(newcomer.actorNumber) >= 0) {
        device().log.Warning("Lobby: actor " + std::to_string(newcomer.actorNumber) +
                             " arrived again; it keeps its party");
        return;
    }
    // The lowest free slot: none is skipped, and none is given twice.
    const int slot = SlotOf(0);
    if (slot < 0) {
        device().log.Warning("Lobby: no free slot for actor " +
                             std::to_string(newcomer.actorNumber));
        return;
    }
    const int a = GetFirstUnusedParty();
    // Both arrays change together, since a slot counts as free by its member and a party by its
    // number. With members {1, 2, 0, 0} and parties {0, 1, -1, -1}, actor 5 gets slot 2 and party
    // 2.
    selectedPartyList[slot] = a;
    slotMembers_[slot] = newcomer.actorNumber;
    // A previous party of -1 tells the others there is no old mark to clear. The newcomer skips
    // this call because it names itself, and learns its party from the next one.
    networkView->Call("SetOtherSelectPlayerClientRpc", AllBuffered(), -1, a, newcomer);
    networkView->CallTo("SetSpecificPlayerClientRpc", newcomer, a, newcomer);
}

void Lobby::ReleaseSlot(int slot) {
    // The party is read before the slot is cleared because the call below must name it. The slot
    // must be 0 to 3 and the table already sized; a party of -1 is ignored by the receivers.
    const int index = selectedPartyList[slot];
    selectedPartyList[slot] = -1;
    slotMembers_[slot] = 0;
    networkView->Call("RemoveSelectPlayerClientRPC", AllBuffered(), index);
}

void Lobby::SelectPlayerServerRpc(const CallInfo& info, int32_t previousIndex, int32_t newIndex,
                                  const RoomMember& sender) {
    if (!client().IsMasterClient()) return;
    // The member named in the argument must be the one the call came from, so nobody can change
    // another member's party.
    if (sender.actorNumber != info.sender.actorNumber) {
        device().log.Warning("Lobby: actor " + std::to_string(info.sender.actorNumber) +
                             " asked for a party for actor " + std::to_string(sender.actorNumber) +
                             "; dropped");
        return;
    }
    // A party the requester already holds counts as used too, so choosing it again changes
    // nothing.
    if (!ValidParty(newIndex) || IsPartyUsed(newIndex)) return;
    // The request changes the sender's own slot, and only when it names the party it holds.
    const int slot = SlotOf(sender.actorNumber);
    // If a member holding 2 asks for 5 and then for 6 before the answer arrives, both requests
    // name 2. The first is granted, and the second is ignored because the slot now holds 5.
    if (slot < 0 || selectedPartyList[slot] != previousIndex) {
        device().log.Info("Lobby: actor " + std::to_string(sender.actorNumber) +
                          " asked to change from party " + std::to_string(previousIndex) +
                          ", which it does not hold; ignored");
        return;
    }
    // This one write both takes the new party and frees the old one.
    selectedPartyList[slot] = newIndex;
    networkView->Call("SetOtherSelectPlayerClientRpc", AllBuffered(), previousIndex, newIndex,
                      sender);
    networkView->CallTo("SetSpecificPlayerClientRpc", sender, newIndex, sender);
}

// ---- What every member shows

void Lobby::SetOtherSelectPlayerClientRpc(int32_t previousIndex, int32_t newIndex,
                                          const RoomMember& member) {
    // A member's own change arrives through SetSpecificPlayerClientRpc, which sets the own mark;
    // going on here would show it as a rival.
    if (member.actorNumber == client().LocalPlayer().actorNumber) return;
    if ((previousIndex != -1 && !ValidParty(previousIndex)) || !ValidParty(newIndex)) {
        device().log.Warning(
            "Lobby: a party change names a party the theme does not have; "
            "dropped");
        return;
    }
    if (previousIndex != -1) {
        SetMark(previousIndex, FRAME, false);
        SetMark(previousIndex, RIVAL_MARK, false);
    }
    SetMark(newIndex, FRAME, true);
    SetMark(newIndex, RIVAL_MARK, true);
}

void Lobby::SetSpecificPlayerClientRpc(int32_t index, const RoomMember& member) {
    if (member.actorNumber != client().LocalPlayer().actorNumber) return;
    if (index != -1 && !ValidParty(index)) {
        device().log.Warning("Lobby: the host gave party " + std::to_string(index) +
                             ", which the theme does not have; dropped");
        return;
    }
    const int previous = MatchSettings::Current().selectedPartyIndex;
    if (previous != -1) {
        SetMark(previous, OWN_MARK, false);
        // The frame stays when a rival holds that party now (a party kept from an earlier room).
        platform::Transform* list = ThemePartyList();
        const bool rivalThere =
            list && previous < list->childCount() &&
            RIVAL_MARK < list->GetChild(previous)->childCount() &&
            list->GetChild(previous)->GetChild(RIVAL_MARK)->gameObject().activeSelf();
        if (!rivalThere) SetMark(previous, FRAME, false);
    }
    MatchSettings::Current().selectedPartyIndex = index;
    currentlyLookingAtFilmyIndex = index;
    SetMark(index, FRAME, true);
    SetMark(index, OWN_MARK, true);
    SetMark(index, RIVAL_MARK, false);
    if (MatchSettings::Current().theme == MatchTheme::Filmy) PlaceFilmList(index);
    PlaySound(static_cast<int>(AudioName::Menu_Ballot_Box));
}

void Lobby::RemoveSelectPlayerClientRPC(int32_t index) {
    if (index == -1) return;
    if (!ValidParty(index)) {
        device().log.Warning("Lobby: a freed party the theme does not have; dropped");
        return;
    }
    // All three elements go, so the receiver needn't know whether the party was shown as its own
    // or a rival's.
    for (int e : {FRAME, OWN_MARK, RIVAL_MARK}) SetMark(index, e, false);
}
