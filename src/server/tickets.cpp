#include "server/tickets.h"

#include <cstring>

#include <sys/random.h>

namespace server {

namespace {
// A spent or expired ticket is kept this long past its end, so that a second use is told apart
// from a forgery; after that it is simply unknown.
constexpr double KEPT_SECONDS = 60.0;

uint64_t Half(const wire::Ticket& t, size_t at) {
    uint64_t v = 0;
    std::memcpy(&v, t.data() + at, sizeof v);
    return v;
}

bool SameSecret(uint64_t a, uint64_t b) {
    volatile uint64_t diff = a ^ b;
    return diff == 0;
}
}  // namespace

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
    return "unknown";
}

wire::Ticket TicketBook::Issue(const TicketGrant& grant, double now) {
    std::lock_guard lock(mutex_);
    Forget(now);
    wire::Ticket t;
    uint64_t id = 0;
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
    if (it == records_.end() || !SameSecret(it->second.secret, Half(ticket, 8)))
        return Verdict::Forged;
    Record& r = it->second;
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

size_t TicketBook::Size() {
    std::lock_guard lock(mutex_);
    return records_.size();
}

void TicketBook::Forget(double now) {
    if (now - lastForget_ < 1.0) return;
    lastForget_ = now;
    std::erase_if(records_,
                  [now](const auto& kv) { return kv.second.expires + KEPT_SECONDS < now; });
}

}  // namespace server
