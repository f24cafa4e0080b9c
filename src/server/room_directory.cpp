#include "server/room_directory.h"

#include <algorithm>
#include <set>

#include "platform/net/wire.h"

namespace server {

namespace wire = platform::net::wire;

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
    const size_t before = slots_.size();
    std::erase_if(slots_, [now](const auto& kv) { return kv.second.expires <= now; });
    if (slots_.size() != before) ++version_;
}

bool LocalRoomDirectory::Reserve(const std::string& name, int host, double ttl, double now) {
    std::lock_guard lock(mutex_);
    Expire(now);
    if (slots_.count(name)) return false;
    Slot s;
    s.entry.name = name;
    s.entry.host = host;
    s.entry.reserved = true;
    s.entry.order = nextOrder_++;
    s.expires = now + ttl;
    slots_.emplace(name, std::move(s));
    return true;
}

void LocalRoomDirectory::Release(const std::string& name, int host) {
    std::lock_guard lock(mutex_);
    auto it = slots_.find(name);
    if (it != slots_.end() && it->second.entry.reserved && it->second.entry.host == host) {
        slots_.erase(it);
    }
}

void LocalRoomDirectory::PublishHost(int host, const std::vector<DirectoryEntry>& rooms, double ttl,
                                     double now) {
    std::lock_guard lock(mutex_);
    Expire(now);
    std::set<std::string> names;
    for (const DirectoryEntry& r : rooms) names.insert(r.name);
    // The host's rooms that are gone; its reservations wait for their room or their end.
    const size_t before = slots_.size();
    std::erase_if(slots_, [&](const auto& kv) {
        const DirectoryEntry& e = kv.second.entry;
        return e.host == host && !e.reserved && !names.count(e.name);
    });
    bool changed = slots_.size() != before;
    for (const DirectoryEntry& r : rooms) {
        auto it = slots_.find(r.name);
        if (it != slots_.end() && it->second.entry.host != host) continue;  // another's name
        Slot& s = slots_[r.name];
        const DirectoryEntry old = s.entry;
        s.entry = r;
        s.entry.host = host;
        s.entry.reserved = false;
        s.entry.order = it != slots_.end() ? old.order : nextOrder_++;
        s.expires = now + ttl;
        changed = changed || it == slots_.end() || old.reserved ||
                  old.playerCount != r.playerCount || old.maxPlayers != r.maxPlayers ||
                  old.isOpen != r.isOpen || old.isVisible != r.isVisible || old.theme != r.theme;
    }
    if (changed) ++version_;
}

void LocalRoomDirectory::RemoveHost(int host) {
    std::lock_guard lock(mutex_);
    std::erase_if(slots_, [host](const auto& kv) { return kv.second.entry.host == host; });
    ++version_;
}

std::vector<DirectoryEntry> LocalRoomDirectory::Entries(double now) {
    std::lock_guard lock(mutex_);
    Expire(now);
    std::vector<DirectoryEntry> out;
    out.reserve(slots_.size());
    for (const auto& [name, s] : slots_) out.push_back(s.entry);
    std::sort(out.begin(), out.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.order < b.order; });
    return out;
}

std::optional<DirectoryEntry> LocalRoomDirectory::Find(const std::string& name, double now) {
    std::lock_guard lock(mutex_);
    Expire(now);
    auto it = slots_.find(name);
    if (it == slots_.end()) return std::nullopt;
    return it->second.entry;
}

uint64_t LocalRoomDirectory::Version() {
    std::lock_guard lock(mutex_);
    return version_;
}

}  // namespace server
