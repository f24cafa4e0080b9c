#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <unordered_map>

#include "platform/net/wire.h"
#include "server/room_directory.h"

namespace server {

namespace wire = platform::net::wire;

// What a ticket lets its holder do on one room host: one operation on one room, for the member
// the front gave it to (the nickname of its Hello; frontPeer names it in logs).
struct TicketGrant {
    int host = 0;
    wire::Operation operation = wire::Operation::JoinRoom;
    std::string room;
    std::string nickName;
    uint64_t frontPeer = 0;
    // Create: the room's options; join: the theme the joiner expects (empty: any).
    wire::RoomOptions options;
    std::string expectedTheme;
    // A create: the directory holds the name for this host until the room is made.
    bool create = false;
    // The machine whose host takes the ticket when it is another than this one (its name in
    // the shared directory); host is then its number there.
    std::string node;
};

// Where tickets for another machine's room hosts are kept until that machine takes them: a
// record under a key for some seconds, taken at most once.
class TicketStore {
  public:
    virtual ~TicketStore() = default;
    virtual bool PutTicket(const std::string& key, const std::string& record, double seconds) = 0;
    // The record of key, taken out at once so that nobody else gets it; nothing when there is
    // none (or the store cannot be reached).
    virtual std::optional<std::string> TakeTicket(const std::string& key) = 0;
};

// The tickets the lobby front has handed out, shared with the room hosts. A ticket is 16 bytes
// from the operating system's random source: the first 8 find it, the last 8 are compared in
// time that does not depend on where they differ. Good once, for TICKET_SECONDS. Safe from any
// thread; times are seconds on the caller's steady clock.
class TicketBook {
  public:
    static constexpr double TICKET_SECONDS = 10.0;

    enum class Verdict {
        Good,
        Forged,
        Expired,
        Used,
        WrongHost,
        WrongRoom,
        WrongOperation,
        WrongMember
    };
    static const char* Describe(Verdict v);

    // Tickets for another machine's hosts go to store, and those of node (this machine's name
    // there) are looked for in it. Before any ticket is issued.
    void Share(TicketStore* store, const std::string& node);

    // A grant with a node goes to the shared store (it is dropped when there is none).
    wire::Ticket Issue(const TicketGrant& grant, double now);
    // Checks a ticket shown to host by a peer that said hello as nickName for operation on room;
    // a good one is spent and its grant copied out.
    Verdict Redeem(const wire::Ticket& ticket, int host, wire::Operation operation,
                   const std::string& room, const std::string& nickName, double now,
                   TicketGrant& grant);
    size_t Size();

  private:
    struct Record {
        TicketGrant grant;
        uint64_t secret = 0;
        double expires = 0;
        bool used = false;
    };
    void Forget(double now);  // the lock is held
    // A ticket of this machine from the shared store, checked as network input.
    Verdict RedeemShared(const wire::Ticket& ticket, int host, wire::Operation operation,
                         const std::string& room, const std::string& nickName, TicketGrant& grant);

    TicketStore* store_ = nullptr;
    std::string node_;

    std::mutex mutex_;
    std::unordered_map<uint64_t, Record> records_;
    std::random_device random_;
    double lastForget_ = -1e9;
};

}  // namespace server
