/*
 * Keeps the room table in memory, each slot reachable by name through slots_ and by age through
 * byOrder_; Insert and Erase keep the two in step. A name usually enters through Reserve, becomes
 * a room when its host calls PublishHost, and lasts only while the host publishes again before the
 * ttl runs out. Expired slots may linger until the next sweep, so code that looks up a slot
 * compares its expiry time itself. The public methods take mutex_, and the private helpers rely on
 * it being held.
 */
#include "server/room_directory.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <string_view>

#include "platform/net/wire.h"

namespace server {

namespace wire = platform::net::wire;

// Stops at the first failed check and sets why only then. A maxPlayers of 0 passes, since
// Room::Capacity reads it as the full MAX_ROOM_MEMBERS.
bool CheckEntry(const DirectoryEntry& e, int hosts, std::string& why) {
    if (e.name.empty() || e.name.size() > wire::MAX_ROOM_NAME_BYTES || !wire::IsValidUtf8(e.name)) {
        why = "a room name out of bounds";
    } else if (e.theme.size() > wire::MAX_THEME_BYTES || !wire::IsValidUtf8(e.theme)) {
        why = "a theme out of bounds";
    } else if (e.host < 0 || e.host >= hosts) {
        why = "a room host that does not exist";
    } else if (e.maxPlayers < 0 || e.maxPlayers > wire::MAX_ROOM_MEMBERS || e.playerCount < 0 ||
               e.playerCount > wire::MAX_ROOM_MEMBERS) {
        why = "a member count out of range";
    } else {
        return true;
    }
    return false;
}

void LocalRoomDirectory::Expire(double now) {
    // A sweep at 100.0 sets the next for 101.0, so a call at 100.4 returns here without walking
    // the table.
    if (now < nextSweep_) return;
    nextSweep_ = now + 1.0;
    for (auto it = slots_.begin(); it != slots_.end();) {
        if (it->second.expires <= now) {
            it = Erase(it);
            ++version_;
        } else {
            ++it;
        }
    }
}

LocalRoomDirectory::Slots::iterator LocalRoomDirectory::Erase(Slots::iterator it) {
    // byOrder_ goes first because its key is read from the slot that the next line destroys. The
    // returned iterator lets loops erase while they walk.
    byOrder_.erase(it->second.entry.order);
    return slots_.erase(it);
}

LocalRoomDirectory::Slot& LocalRoomDirectory::Insert(const std::string& name) {
    Slot& s = slots_[name];
    s.entry.name = name;
    s.entry.order = nextOrder_++;
    // The pointer stays good because std::map never moves its nodes. The name must not be in
    // slots_ yet, or its former order number would stay behind in byOrder_.
    byOrder_[s.entry.order] = &s;
    return s;
}

bool LocalRoomDirectory::Reserve(const std::string& name, int host, double ttl, double now) {
    std::lock_guard lock(mutex_);
    Expire(now);
    auto it = slots_.find(name);
    if (it != slots_.end()) {
        // An expired slot that no sweep has reached counts as free. It is erased rather than
        // reused, so the name gets a new order number and moves to the end of the listing.
        if (it->second.expires > now) return false;
        Erase(it);
    }
    Slot& s = Insert(name);
    s.entry.host = host;
    s.entry.reserved = true;
    s.expires = now + ttl;
    return true;
}

void LocalRoomDirectory::Release(const std::string& name, int host) {
    std::lock_guard lock(mutex_);
    auto it = slots_.find(name);
    // A release that comes after the name became a room, or passed to another host, changes
    // nothing.
    if (it != slots_.end() && it->second.entry.reserved && it->second.entry.host == host) {
        Erase(it);
    }
}

void LocalRoomDirectory::PublishHost(int host, const std::vector<DirectoryEntry>& rooms, double ttl,
                                     double now) {
    std::lock_guard lock(mutex_);
    Expire(now);
    std::set<std::string_view> names;
    for (const DirectoryEntry& r : rooms) names.insert(r.name);
    // The host's rooms that are gone; its reservations wait for their room or their end.
    bool changed = false;
    for (auto it = slots_.begin(); it != slots_.end();) {
        const DirectoryEntry& e = it->second.entry;
        if (e.host == host && !e.reserved && !names.count(e.name)) {
            it = Erase(it);
            changed = true;
        } else {
            ++it;
        }
    }
    for (const DirectoryEntry& r : rooms) {
        auto it = slots_.find(r.name);
        if (it != slots_.end() && it->second.expires <= now) {
            Erase(it);
            it = slots_.end();
        }
        if (it != slots_.end() && it->second.entry.host != host) continue;  // another's name
        const bool added = it == slots_.end();
        Slot& s = added ? Insert(r.name) : it->second;
        // Copied before the overwrite, both to keep the order number and to tell below whether
        // anything visible changed.
        const DirectoryEntry old = s.entry;
        s.entry = r;
        s.entry.host = host;
        s.entry.reserved = false;
        // The published order is ignored: byOrder_ still files this slot under the old number, and
        // Erase would miss it under another, leaving a pointer to a destroyed slot.
        s.entry.order = old.order;
        s.expires = now + ttl;
        // Publishing the same rooms again only extends their time and leaves version_ alone, while
        // a reservation turning into a room counts as a change.
        changed = changed || added || old.reserved || old.playerCount != r.playerCount ||
                  old.maxPlayers != r.maxPlayers || old.isOpen != r.isOpen ||
                  old.isVisible != r.isVisible || old.theme != r.theme;
    }
    if (changed) ++version_;
}

void LocalRoomDirectory::RemoveHost(int host) {
    std::lock_guard lock(mutex_);
    for (auto it = slots_.begin(); it != slots_.end();) {
        it = it->second.entry.host == host ? Erase(it) : std::next(it);
    }
    ++version_;
}

std::vector<DirectoryEntry> LocalRoomDirectory::Entries(double now) {
    std::vector<DirectoryEntry> out;
    Visit(now, [&out](const DirectoryEntry& e) {
        out.push_back(e);
        return true;
    });
    return out;
}

void LocalRoomDirectory::Visit(double now,
                               const std::function<bool(const DirectoryEntry&)>& visit) {
    // The lock is held while visit runs and std::mutex is not recursive, which is why a callback
    // may not call back in here.
    std::lock_guard lock(mutex_);
    Expire(now);
    for (const auto& [order, slot] : byOrder_) {
        if (slot->expires <= now) continue;
        if (!visit(slot->entry)) return;
    }
}

std::optional<DirectoryEntry> LocalRoomDirectory::Find(const std::string& name, double now) {
    std::lock_guard lock(mutex_);
    Expire(now);
    auto it = slots_.find(name);
    if (it == slots_.end() || it->second.expires <= now) return std::nullopt;
    // Returns a copy, as the slot may be changed or erased by another thread once the lock is
    // gone.
    return it->second.entry;
}

uint64_t LocalRoomDirectory::Version() {
    std::lock_guard lock(mutex_);
    return version_;
}

}  // namespace server
