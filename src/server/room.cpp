#include "server/room.h"

#include <algorithm>

namespace server {

Room::Room(std::string name, wire::RoomOptions options)
    : name_(std::move(name)), options_(options) {}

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
    // Members are kept in actor order, so the first is the lowest.
    masterActor_ = members_.empty() ? 0 : members_.front().actorNumber;
    return masterActor_ != 0;
}

void Room::Rename(int32_t actorNumber, std::string nickName) {
    for (Member& m : members_) {
        if (m.actorNumber == actorNumber) m.nickName = std::move(nickName);
    }
}

bool Room::SetMaster(int32_t actorNumber) {
    if (!Find(actorNumber)) return false;
    masterActor_ = actorNumber;
    return true;
}

bool Room::Buffer(uint32_t viewId, const std::string& name, bool latest, wire::Bytes bytes,
                  size_t maxBytes) {
    auto key = std::make_pair(viewId, name);
    size_t replaced = 0;
    auto found = latest ? latest_.find(key) : latest_.end();
    if (found != latest_.end()) replaced = found->second->bytes.size();
    if (bufferedBytes_ - replaced + bytes.size() > maxBytes) return false;
    if (found != latest_.end()) {
        bufferedBytes_ -= replaced;
        buffered_.erase(found->second);
        latest_.erase(found);
    }
    bufferedBytes_ += bytes.size();
    buffered_.push_back({viewId, name, latest, std::move(bytes)});
    if (latest) latest_.emplace(std::move(key), std::prev(buffered_.end()));
    return true;
}

size_t Room::MemoryUsage() const {
    // Node overheads are estimates of the standard library's (two pointers per list node, a
    // red-black node per map entry).
    constexpr size_t LIST_NODE = 2 * sizeof(void*);
    constexpr size_t MAP_NODE = 4 * sizeof(void*);
    size_t total =
        sizeof(Room) + name_.capacity() + level_.capacity() + members_.capacity() * sizeof(Member);
    for (const Member& m : members_) total += m.nickName.capacity();
    for (const BufferedCall& c : buffered_) {
        total += LIST_NODE + sizeof(BufferedCall) + c.name.capacity() + c.bytes.capacity();
    }
    total += latest_.size() * (MAP_NODE + sizeof(std::pair<uint32_t, std::string>) + sizeof(void*));
    return total;
}

}  // namespace server
