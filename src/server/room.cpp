#include "server/room.h"

#include <algorithm>
#include <utility>

namespace server {

Room::Room(std::string name, wire::RoomOptions options, uint64_t refereeSeed)
    : referee(refereeSeed), name_(std::move(name)), options_(std::move(options)) {}

void Room::SetFlags(bool isOpen, bool isVisible) {
    options_.isOpen = isOpen;
    options_.isVisible = isVisible;
}

int Room::Capacity() const {
    return options_.maxPlayers > 0 ? std::min(options_.maxPlayers, wire::MAX_ROOM_MEMBERS)
                                   : wire::MAX_ROOM_MEMBERS;
}

const Room::Member* Room::Find(int32_t actorNumber) const {
    for (const Member& m : members_) {
        if (m.actorNumber == actorNumber) return &m;
    }
    return nullptr;
}

Room::Member* Room::Find(int32_t actorNumber) {
    return const_cast<Member*>(std::as_const(*this).Find(actorNumber));
}

int Room::PresentCount() const {
    return static_cast<int>(
        std::count_if(members_.begin(), members_.end(), [](const Member& m) { return !m.away; }));
}

int32_t Room::FirstInLine() const {
    // Members are kept in actor order, so the first found is the lowest.
    for (const Member& m : members_) {
        if (!m.away) return m.actorNumber;
    }
    return members_.empty() ? 0 : members_.front().actorNumber;
}

int32_t Room::Add(PeerId peer, std::string nickName) {
    int32_t actor = nextActor_++;
    members_.push_back({actor, peer, std::move(nickName)});
    if (masterActor_ == 0) masterActor_ = actor;
    return actor;
}

bool Room::Remove(int32_t actorNumber) {
    auto it = std::find_if(members_.begin(), members_.end(),
                           [&](const Member& m) { return m.actorNumber == actorNumber; });
    if (it == members_.end()) return false;
    members_.erase(it);
    if (actorNumber != masterActor_) return false;
    masterActor_ = FirstInLine();
    return masterActor_ != 0;
}

bool Room::MarkAway(int32_t actorNumber, double until) {
    Member* m = Find(actorNumber);
    if (!m) return false;
    m->away = true;
    m->awayUntil = until;
    m->catchingUp = false;
    m->held.clear();
    m->heldBytes = 0;
    if (actorNumber != masterActor_) return false;
    masterActor_ = FirstInLine();
    return masterActor_ != actorNumber;
}

bool Room::MarkBack(int32_t actorNumber, PeerId peer) {
    Member* m = Find(actorNumber);
    if (!m) return false;
    m->away = false;
    m->peer = peer;
    const Member* master = Find(masterActor_);
    if (master && !master->away) return false;
    // Nobody else is there (the master is always one who is, while anyone is).
    const bool changed = masterActor_ != actorNumber;
    masterActor_ = actorNumber;
    return changed;
}

void Room::Rename(int32_t actorNumber, std::string nickName) {
    for (Member& m : members_) {
        if (m.actorNumber == actorNumber) m.nickName = std::move(nickName);
    }
}

bool Room::SetMaster(int32_t actorNumber) {
    const Member* m = Find(actorNumber);
    if (!m || m->away) return false;
    masterActor_ = actorNumber;
    return true;
}

namespace {

// A latest-value call's identity: the view number's four bytes, then the call name.
void LatestKey(uint32_t viewId, std::string_view name, std::string& key) {
    key.assign(reinterpret_cast<const char*>(&viewId), sizeof viewId);
    key.append(name);
}

}  // namespace

bool Room::Buffer(uint32_t viewId, std::string_view name, bool latest,
                  std::span<const uint8_t> bytes, size_t maxBytes) {
    auto found = latest_.end();
    if (latest) {
        LatestKey(viewId, name, keyScratch_);
        found = latest_.find(keyScratch_);
    }
    if (found == latest_.end()) {
        if (bufferedBytes_ + bytes.size() > maxBytes) return false;
        bufferedBytes_ += bytes.size();
        buffered_.push_back({wire::Bytes(bytes.begin(), bytes.end())});
        if (latest) latest_.emplace(keyScratch_, std::prev(buffered_.end()));
        return true;
    }
    // The newest copy takes its place in the order at its newest send: the kept node moves to
    // the end (its map entry stays valid) and takes the new bytes into its storage.
    auto node = found->second;
    size_t kept = bufferedBytes_ - node->bytes.size();
    if (kept + bytes.size() > maxBytes) return false;
    bufferedBytes_ = kept + bytes.size();
    buffered_.splice(buffered_.end(), buffered_, node);
    node->bytes.assign(bytes.begin(), bytes.end());
    return true;
}

bool Room::BufferFits(uint32_t viewId, std::string_view name, bool latest, size_t size,
                      size_t maxBytes) {
    size_t kept = bufferedBytes_;
    if (latest) {
        LatestKey(viewId, name, keyScratch_);
        if (auto found = latest_.find(keyScratch_); found != latest_.end()) {
            kept -= found->second->bytes.size();
        }
    }
    return kept + size <= maxBytes;
}

size_t Room::MemoryUsage() const {
    // Node overheads are estimates of the standard library's (two pointers per list node; a
    // hash node holds a next pointer and the hash, and the table a bucket pointer per entry).
    constexpr size_t LIST_NODE = 2 * sizeof(void*);
    constexpr size_t HASH_NODE = 3 * sizeof(void*);
    size_t total = sizeof(Room) + name_.capacity() + options_.theme.capacity() + level_.capacity() +
                   members_.capacity() * sizeof(Member) + keyScratch_.capacity();
    for (const Member& m : members_) total += m.nickName.capacity() + m.heldBytes;
    for (const BufferedCall& c : buffered_) {
        total += LIST_NODE + sizeof(BufferedCall) + c.bytes.capacity();
    }
    total += latest_.bucket_count() * sizeof(void*);
    for (const auto& [key, node] : latest_) {
        total += HASH_NODE + sizeof(std::string) + sizeof(node) + key.capacity();
    }
    return total;
}

}  // namespace server
