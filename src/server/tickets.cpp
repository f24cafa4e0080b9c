/*
 * Gives out random tickets and checks them when a peer shows one. Issue keeps the grant in memory
 * or, when the grant names a node, writes it as a record to a shared store; Redeem looks in memory
 * first and then in that store. The first half of a ticket finds its record and the second half
 * proves that the holder has the whole of it. One mutex guards the records and the store settings,
 * and old records are swept out in passing by Issue and Redeem.
 */
#include "server/tickets.h"

#include <cstdio>
#include <cstring>

#include <sys/random.h>

#include "server/record_fields.h"

namespace server {

namespace {
// A spent or expired ticket is kept this long past its end, so that a second use is told apart
// from a forgery; after that it is simply unknown.
constexpr double KEPT_SECONDS = 60.0;

// Reads 8 bytes starting at at, which may be 8 at most, in the machine's own byte order; memcpy
// because the bytes need not be aligned for a uint64_t.
uint64_t Half(const wire::Ticket& t, size_t at) {
    uint64_t v = 0;
    std::memcpy(&v, t.data() + at, sizeof v);
    return v;
}

bool SameSecret(uint64_t a, uint64_t b) {
    // volatile makes the compiler form the XOR of all 64 bits before the one test against zero.
    volatile uint64_t diff = a ^ b;
    return diff == 0;
}
// The key a ticket's record is kept under in the shared store: its first half, in hex. The
// second half is in the record and compared when it is taken.
std::string SharedKey(const wire::Ticket& t) {
    // 16 digits and the terminator; leading zeros are kept, so all keys have the same length.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(Half(t, 0)));
    return hex;
}

// Marks the layout of a shared record. Issue writes the fields in the order in which RedeemShared
// reads them, so the two must change together.
constexpr std::string_view RECORD_TAG = "ticket1";
}  // namespace

// The store is not owned and must outlive the book's use of it.
void TicketBook::Share(TicketStore* store, const std::string& node) {
    std::lock_guard lock(mutex_);
    store_ = store;
    node_ = node;
}

const char* TicketBook::Describe(Verdict v) {
    switch (v) {
        case Verdict::Good:
            return "good";
        case Verdict::Forged:
            return "not a ticket the front gave out";
        case Verdict::Expired:
            return "expired";
        case Verdict::Used:
            return "already used";
        case Verdict::WrongHost:
            return "for another room host";
        case Verdict::WrongRoom:
            return "for another room";
        case Verdict::WrongOperation:
            return "for another request";
        case Verdict::WrongMember:
            return "for another member";
    }
    // Reached only by a value outside the enum; without a default case the compiler can warn about
    // a verdict that has no text.
    return "unknown";
}

wire::Ticket TicketBook::Issue(const TicketGrant& grant, double now) {
    std::lock_guard lock(mutex_);
    Forget(now);
    wire::Ticket t;
    uint64_t id = 0;
    // Draws again if the first half is already a key here, since the new record would overwrite
    // the old one.
    do {
        // One call to the kernel's source for all 16 bytes; the slower path only if that fails.
        if (getrandom(t.data(), t.size(), 0) != static_cast<ssize_t>(t.size())) {
            for (size_t i = 0; i < t.size(); i += sizeof(uint32_t)) {
                const uint32_t r = static_cast<uint32_t>(random_());
                std::memcpy(t.data() + i, &r, sizeof r);
            }
        }
        id = Half(t, 0);
    } while (records_.count(id));
    if (!grant.node.empty()) {
        if (!store_) return t;
        // frontPeer and create are not written, so a grant that comes back from the store has
        // their defaults, 0 and false.
        FieldWriter w;
        w.Add(RECORD_TAG)
            .Add(grant.node)
            .Add(grant.host)
            .Add(static_cast<int>(grant.operation))
            .Add(grant.room)
            .Add(grant.nickName)
            .Add(Half(t, 8))
            .Add(grant.options.maxPlayers)
            .Add(grant.options.isVisible)
            .Add(grant.options.isOpen)
            .Add(grant.options.theme)
            .Add(grant.expectedTheme);
        store_->PutTicket(SharedKey(t), w.text(), TICKET_SECONDS);
        return t;
    }
    Record& r = records_[id];
    r.grant = grant;
    r.secret = Half(t, 8);
    r.expires = now + TICKET_SECONDS;
    return t;
}

TicketBook::Verdict TicketBook::Redeem(const wire::Ticket& ticket, int host,
                                       wire::Operation operation, const std::string& room,
                                       const std::string& nickName, double now,
                                       TicketGrant& grant) {
    std::lock_guard lock(mutex_);
    Forget(now);
    auto it = records_.find(Half(ticket, 0));
    // It may be a ticket another machine issued for this one. The lock stays held during the store
    // call, so other threads using the book wait for it.
    if (it == records_.end() && store_) {
        return RedeemShared(ticket, host, operation, room, nickName, grant);
    }
    if (it == records_.end() || !SameSecret(it->second.secret, Half(ticket, 8)))
        return Verdict::Forged;
    Record& r = it->second;
    // Tested before the expiry, so a second showing is reported as used even when the time is over
    // too. The mismatches below return before the ticket is spent: one shown to the wrong host
    // still works at the right one until it expires.
    if (r.used) return Verdict::Used;
    if (now >= r.expires) return Verdict::Expired;
    if (r.grant.host != host) return Verdict::WrongHost;
    if (r.grant.room != room) return Verdict::WrongRoom;
    if (r.grant.operation != operation) return Verdict::WrongOperation;
    if (r.grant.nickName != nickName) return Verdict::WrongMember;
    r.used = true;
    grant = r.grant;
    return Verdict::Good;
}

// Called with the lock held. Unlike in Redeem, a mismatch spends the ticket, because its record
// has left the store before anything is compared.
TicketBook::Verdict TicketBook::RedeemShared(const wire::Ticket& ticket, int host,
                                             wire::Operation operation, const std::string& room,
                                             const std::string& nickName, TicketGrant& grant) {
    // Taken once: a second showing finds nothing, as does one after the store's time is over.
    const std::optional<std::string> record = store_->TakeTicket(SharedKey(ticket));
    if (!record) return Verdict::Forged;
    FieldReader in(*record);
    std::string tag;
    TicketGrant g;
    int op = 0;
    uint64_t secret = 0;
    // Stops at the first field that does not read, and AtEnd turns down a record with anything
    // left over.
    const bool read = in.Next(tag, 16) && tag == RECORD_TAG && in.Next(g.node, 256) &&
                      in.Next(g.host, 0, 1 << 16) && in.Next(op, 0, 255) &&
                      in.Next(g.room, wire::MAX_ROOM_NAME_BYTES) && in.Next(g.nickName, 1024) &&
                      in.Next(secret) && in.Next(g.options.maxPlayers, 0, wire::MAX_ROOM_MEMBERS) &&
                      in.Next(g.options.isVisible) && in.Next(g.options.isOpen) &&
                      in.Next(g.options.theme, wire::MAX_THEME_BYTES) &&
                      in.Next(g.expectedTheme, wire::MAX_THEME_BYTES) && in.AtEnd();
    if (!read || !SameSecret(secret, Half(ticket, 8))) return Verdict::Forged;
    g.operation = static_cast<wire::Operation>(op);
    // A host number means something only together with its node, so both must match.
    if (g.node != node_ || g.host != host) return Verdict::WrongHost;
    if (g.room != room) return Verdict::WrongRoom;
    if (g.operation != operation) return Verdict::WrongOperation;
    if (g.nickName != nickName) return Verdict::WrongMember;
    grant = g;
    return Verdict::Good;
}

// Counts spent and expired tickets too, until Forget removes them.
size_t TicketBook::Size() {
    std::lock_guard lock(mutex_);
    return records_.size();
}

void TicketBook::Forget(double now) {
    // Each sweep walks the whole table under the lock, so there is at most one a second. A ticket
    // issued at 100 expires at 110 and goes with the first sweep after 170.
    if (now - lastForget_ < 1.0) return;
    lastForget_ = now;
    std::erase_if(records_,
                  [now](const auto& kv) { return kv.second.expires + KEPT_SECONDS < now; });
}

}  // namespace server
