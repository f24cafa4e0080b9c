/*
 * Joins an in-memory directory of this machine's rooms with a copy of other machines' rooms read
 * from Redis. Hosts write into local_; Sync sends that out as one record, renews the name keys,
 * then reads, checks and renumbers the other records and hands them to SetRemote. Lookups use
 * local_ first and then that copy, so they send no command. connectionMutex_ guards the connection
 * and the claimed names, dataMutex_ the copy and the slots; where both are held, the connection
 * lock is taken first. Calls outside Sync look at up_ before they send, which leaves reconnecting
 * to the sync pass.
 */
#include "server/redis_directory.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <random>

#include <hiredis/hiredis.h>
#include <unistd.h>

#include "platform/net/wire.h"
#include "server/record_fields.h"

namespace server {

namespace wire = platform::net::wire;

namespace {
// First field of a record. EncodeSelf writes it and DecodeNode demands it, so machines with
// different tags skip each other's records; change it when the field order changes.
constexpr std::string_view NODE_TAG = "node1";
// The most of anything read back: machines, hosts of one machine, rooms of one, record bytes.
constexpr size_t MAX_NODES = 1000;
constexpr int MAX_NODE_HOSTS = 256;
constexpr size_t MAX_NODE_ROOMS = 100000;
// 16 * 1048576 = 16777216 bytes. Sync drops a longer record before decoding it.
constexpr size_t MAX_RECORD_BYTES = 16u << 20;
constexpr size_t MAX_NODE_NAME_BYTES = 128;

// Takes (or keeps) a name for this machine: set when free or already this machine's.
constexpr const char* CLAIM_SCRIPT =
    "local v = redis.call('GET', KEYS[1]) "
    "if v and v ~= ARGV[1] then return 0 end "
    "redis.call('SET', KEYS[1], ARGV[1], 'PX', ARGV[2]) return 1";
// Gives a name back only when it is this machine's.
constexpr const char* RELEASE_SCRIPT =
    "if redis.call('GET', KEYS[1]) == ARGV[1] then return redis.call('DEL', KEYS[1]) end "
    "return 0";

// Wall time, because the scores in the sorted set are compared by different machines, whose steady
// clocks share no starting point. The machines' system clocks therefore have to agree to well
// within entrySeconds.
int64_t WallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Time for the in-memory directory, which needs a clock that does not jump when the system time is
// set.
double SteadyNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Milliseconds for a PX argument: 1.5 becomes "1500". Redis refuses an expiry of 0, so 0.0002,
// which truncates to 0, becomes "1".
std::string Ms(double seconds) {
    return std::to_string(std::max<int64_t>(1, static_cast<int64_t>(seconds * 1000)));
}
}  // namespace

// A copy of a hiredis reply that owns its memory, so it can outlive freeReplyObject. Reply types
// not listed in From, nil among them, become Nil.
struct RedisDirectory::Reply {
    enum class Kind { Nil, Text, Integer, Array, Error } kind = Kind::Nil;
    std::string text;
    long long integer = 0;
    std::vector<Reply> elements;

    static Reply From(const redisReply* r, int depth = 0) {
        Reply out;
        switch (r->type) {
            case REDIS_REPLY_STRING:
            case REDIS_REPLY_STATUS:
                out.kind = Kind::Text;
                out.text.assign(r->str, r->len);
                break;
            case REDIS_REPLY_INTEGER:
                out.kind = Kind::Integer;
                out.integer = r->integer;
                break;
            case REDIS_REPLY_ARRAY:
                out.kind = Kind::Array;
                // Bounds the recursion: the arrays at depth 0 and 1 are filled, while an array at
                // depth 2 keeps its kind but has no elements.
                if (depth < 2) {
                    for (size_t i = 0; i < r->elements; ++i)
                        out.elements.push_back(From(r->element[i], depth + 1));
                }
                break;
            case REDIS_REPLY_ERROR:
                out.kind = Kind::Error;
                out.text.assign(r->str, r->len);
                break;
            default:
                break;
        }
        return out;
    }
};

bool RedisDirectory::ParseUrl(const std::string& url, std::string& host, int& port,
                              std::string& error) {
    const std::string scheme = "redis://";
    if (url.rfind(scheme, 0) != 0) {
        error = "the directory is redis://HOST:PORT, not " + url;
        return false;
    }
    const std::string rest = url.substr(scheme.size());
    const size_t colon = rest.rfind(':');
    host = colon == std::string::npos ? rest : rest.substr(0, colon);
    port = 6379;
    if (colon != std::string::npos) {
        const std::string p = rest.substr(colon + 1);
        auto [end, ec] = std::from_chars(p.data(), p.data() + p.size(), port);
        if (ec != std::errc{} || end != p.data() + p.size() || port < 1 || port > 65535) {
            error = "the directory's port is 1 to 65535, not " + p;
            return false;
        }
    }
    if (host.empty() || host.find('/') != std::string::npos) {
        error = "the directory needs a host: redis://HOST:PORT";
        return false;
    }
    return true;
}

std::string RedisDirectory::MakeNodeName() {
    // gethostname may leave a cut name without a terminator. The buffer starts as zeros and its
    // last byte is never offered, so name always ends.
    char name[64] = {};
    if (gethostname(name, sizeof name - 1) != 0) name[0] = '\0';
    std::random_device random;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%08x", static_cast<unsigned>(random()));
    std::string n(name);
    if (n.empty()) n = "node";
    // At most 63 bytes of host name and 9 of suffix, 72 in all, which stays under the
    // MAX_NODE_NAME_BYTES that other machines accept.
    return n.substr(0, 64) + suffix;
}

RedisDirectory::RedisDirectory(Options options, platform::Log& log)
    : options_(std::move(options)), log_(log) {
    // The name is the value of every name key and part of the record's key, so it must be set
    // before the first command and stay the same afterwards.
    if (options_.node.empty()) options_.node = MakeNodeName();
}

RedisDirectory::~RedisDirectory() {
    // Joins the thread first, since a pass still running would use the context freed below.
    Stop();
    std::lock_guard lock(connectionMutex_);
    if (context_) redisFree(context_);
    context_ = nullptr;
}

// Takes no lock, so it must not run beside a sync pass. The number of ports is also where other
// machines' host numbers begin, so a later change would shift every number already given out.
void RedisDirectory::SetHostPorts(std::vector<uint16_t> ports) {
    options_.hostPorts = std::move(ports);
}

// kind brings its own colon: with the default prefix, "node:" and "a1" give homeward:node:a1.
std::string RedisDirectory::Key(const std::string& kind, const std::string& name) const {
    return options_.prefix + kind + name;
}

// Leaves up_ alone: an open connection proves little, and Command sets up_ once a reply has come.
bool RedisDirectory::Connect() {
    if (context_) return true;
    const int ms = options_.timeoutMs;
    // Seconds and microseconds: 300 ms is {0, 300000}, 1500 ms is {1, 500000}.
    const timeval tv{ms / 1000, (ms % 1000) * 1000};
    context_ = redisConnectWithTimeout(options_.host.c_str(), options_.port, tv);
    if (!context_ || context_->err) {
        Lost(context_ ? context_->errstr : "no memory for a connection");
        return false;
    }
    // The connect timeout covers only connecting; this one bounds the wait for each command's
    // reply.
    redisSetTimeout(context_, tv);
    return true;
}

// Drops the connection and all that was known through it. Callers pass errstr, which lives inside
// the context; it is turned into a std::string for why before the context is freed here.
void RedisDirectory::Lost(const std::string& why) {
    if (context_) redisFree(context_);
    context_ = nullptr;
    up_ = false;
    // The keys may run out while the server is away, so the next pass that gets through claims
    // every name anew.
    claimedNames_.clear();
    // wasUp_ starts true, so a server that is missing from the beginning is warned about once, and
    // a first successful contact logs nothing.
    if (wasUp_) {
        wasUp_ = false;
        log_.Warning("the room directory redis://" + options_.host + ":" +
                     std::to_string(options_.port) + " cannot be reached (" + why +
                     "); this machine serves its own rooms until it is back");
    }
}

// An error reply from the server still returns a Reply, of kind Error; nullopt means only that the
// connection failed. A caller that needs the command to have worked must look at the kind.
std::optional<RedisDirectory::Reply> RedisDirectory::Command(const std::vector<std::string>& args) {
    if (!Connect()) return std::nullopt;
    std::vector<const char*> argv;
    std::vector<size_t> lengths;
    for (const std::string& a : args) {
        // Pointers into args, sent with explicit lengths, so an argument may hold spaces or zero
        // bytes. args must stay unchanged until the call returns.
        argv.push_back(a.data());
        lengths.push_back(a.size());
    }
    auto* r = static_cast<redisReply*>(
        redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lengths.data()));
    if (!r) {
        Lost(context_->errstr);
        return std::nullopt;
    }
    Reply out = Reply::From(r);
    freeReplyObject(r);
    if (!up_) {
        up_ = true;
        if (!wasUp_) {
            wasUp_ = true;
            log_.Info("the room directory redis://" + options_.host + ":" +
                      std::to_string(options_.port) + " is reachable again");
        }
    }
    if (out.kind == Reply::Kind::Error) log_.Warning("the room directory says: " + out.text);
    return out;
}

// Sync keeps this lock through its whole exchange, so the call can wait for a pass in progress.
bool RedisDirectory::reachable() {
    std::lock_guard lock(connectionMutex_);
    return up_;
}

// The order of fields here is the order DecodeNode reads; the two must change together. A port
// 7777 is written as 4:7777, for example.
std::string RedisDirectory::EncodeSelf(double now) {
    FieldWriter w;
    w.Add(NODE_TAG).Add(options_.node).Add(options_.address);
    w.Add(static_cast<int>(options_.hostPorts.size()));
    for (uint16_t p : options_.hostPorts) w.Add(static_cast<int>(p));
    std::vector<DirectoryEntry> rooms = local_.Entries(now);
    // A reservation is not a room yet. Other machines learn of it through its name key, not
    // through the record.
    std::erase_if(rooms, [](const DirectoryEntry& e) { return e.reserved; });
    w.Add(static_cast<int64_t>(rooms.size()));
    for (const DirectoryEntry& e : rooms) {
        w.Add(e.name)
            .Add(e.host)
            .Add(e.playerCount)
            .Add(e.maxPlayers)
            .Add(e.isOpen)
            .Add(e.isVisible)
            .Add(e.theme)
            .Add(e.order);
    }
    return w.text();
}

// Gives each (machine, host) pair a lasting index. A new pair gets the current size of slots_ and
// a placeholder with port 0, which Sync fills under the same lock.
int RedisDirectory::SlotOf(const std::string& node, int host) {
    auto [it, added] = slotOf_.try_emplace({node, host}, static_cast<int>(slots_.size()));
    if (added) slots_.push_back({node, host, "", 0});
    return it->second;
}

// entries and hosts may be partly filled when this fails, so Sync passes fresh vectors for each
// record and drops them on false.
bool RedisDirectory::DecodeNode(const std::string& node, const std::string& record,
                                std::vector<DirectoryEntry>& entries,
                                std::vector<RemoteHost>& hosts, std::string& why) {
    FieldReader in(record);
    std::string tag, name, address;
    int hostCount = 0;
    // The name inside must match the key the record was read from. At least one host is required,
    // as each room must point at one.
    if (!in.Next(tag, 16) || tag != NODE_TAG || !in.Next(name, MAX_NODE_NAME_BYTES) ||
        name != node || !in.Next(address, 255) || address.empty() ||
        !in.Next(hostCount, 1, MAX_NODE_HOSTS)) {
        why = "a machine record that does not read";
        return false;
    }
    for (int h = 0; h < hostCount; ++h) {
        int port = 0;
        if (!in.Next(port, 1, 65535)) {
            why = "a host port out of range";
            return false;
        }
        hosts.push_back({node, h, address, static_cast<uint16_t>(port)});
    }
    int64_t rooms = 0;
    if (!in.Next(rooms, 0, static_cast<int64_t>(MAX_NODE_ROOMS))) {
        why = "a room count out of range";
        return false;
    }
    for (int64_t i = 0; i < rooms; ++i) {
        DirectoryEntry e;
        // The host is still the sender's own index, 0 to hostCount - 1; Sync turns it into a
        // number of this machine's.
        if (!in.Next(e.name, wire::MAX_ROOM_NAME_BYTES) || !in.Next(e.host, 0, hostCount - 1) ||
            !in.Next(e.playerCount, 0, wire::MAX_ROOM_MEMBERS) ||
            !in.Next(e.maxPlayers, 0, wire::MAX_ROOM_MEMBERS) || !in.Next(e.isOpen) ||
            !in.Next(e.isVisible) || !in.Next(e.theme, wire::MAX_THEME_BYTES) ||
            !in.Next(e.order)) {
            why = "a room that does not read";
            return false;
        }
        if (!CheckEntry(e, hostCount, why)) return false;
        entries.push_back(std::move(e));
    }
    if (!in.AtEnd()) {
        why = "bytes after the record";
        return false;
    }
    return true;
}

bool RedisDirectory::Sync(double now) {
    const std::string self = EncodeSelf(now);
    std::vector<DirectoryEntry> own = local_.Entries(now);
    std::vector<std::pair<std::string, std::string>> records;  // (machine, record)
    {
        // Held for the whole exchange with the server, which may be slow. Find and Visit need only
        // dataMutex_, so they do not wait for the network.
        std::lock_guard lock(connectionMutex_);
        const int64_t wall = WallMs();
        const std::string ttl = Ms(options_.entrySeconds);
        const std::string nodes = Key("nodes", "");
        // SetRemote({}), false empties the copy of other machines' rooms and then returns false.
        // Each lost connection in this pass ends that way, so rooms that can no longer be checked
        // are not offered.
        if (!Command({"SET", Key("node:", options_.node), self, "PX", ttl}))
            return SetRemote({}), false;
        // The score is when the record ends: with 30 entrySeconds, wall + 30000. The next command
        // removes each machine whose score has passed, so one that stopped writing drops out of
        // the set.
        if (!Command({"ZADD", nodes,
                      std::to_string(wall + static_cast<int64_t>(options_.entrySeconds * 1000)),
                      options_.node}) ||
            !Command({"ZREMRANGEBYSCORE", nodes, "-inf", std::to_string(wall)})) {
            return SetRemote({}), false;
        }
        // This machine's names live as long as its rooms.
        std::set<std::string> names;
        for (const DirectoryEntry& e : own) {
            if (e.reserved) continue;
            // The script returns 1 when the name is free or this machine's, and sets its expiry to
            // ttl again. A name that Reserve took for a short time is thus kept for as long as the
            // room is published.
            std::optional<Reply> r =
                Command({"EVAL", CLAIM_SCRIPT, "1", Key("name:", e.name), options_.node, ttl});
            if (!r) return SetRemote({}), false;
            if (r->kind == Reply::Kind::Integer && r->integer == 1) {
                names.insert(e.name);
            } else if (!claimedNames_.count(e.name)) {
                log_.Warning("room '" + wire::Printable(e.name) +
                             "' of this machine has a name another machine holds");
            }
        }
        for (const std::string& gone : claimedNames_) {
            if (!names.count(gone)) {
                Command({"EVAL", RELEASE_SCRIPT, "1", Key("name:", gone), options_.node});
            }
        }
        claimedNames_ = std::move(names);
        std::optional<Reply> live = Command({"ZRANGEBYSCORE", nodes, std::to_string(wall), "+inf",
                                             "LIMIT", "0", std::to_string(MAX_NODES)});
        if (!live) return SetRemote({}), false;
        std::vector<std::string> others;
        for (const Reply& r : live->elements) {
            // This machine's own rooms come from local_, so reading its record back would list
            // them twice.
            if (r.kind == Reply::Kind::Text && r.text != options_.node &&
                r.text.size() <= MAX_NODE_NAME_BYTES)
                others.push_back(r.text);
        }
        if (!others.empty()) {
            std::vector<std::string> args{"MGET"};
            for (const std::string& o : others) args.push_back(Key("node:", o));
            std::optional<Reply> got = Command(args);
            if (!got) return SetRemote({}), false;
            // MGET answers in the order of its keys, so element i belongs to others[i]. A record
            // that ran out since the set was read comes back as Nil and is skipped.
            for (size_t i = 0; i < others.size() && i < got->elements.size(); ++i) {
                const Reply& r = got->elements[i];
                if (r.kind != Reply::Kind::Text || r.text.size() > MAX_RECORD_BYTES) continue;
                records.emplace_back(others[i], r.text);
            }
        }
    }
    std::vector<DirectoryEntry> entries;
    std::vector<std::string> bad;
    for (const auto& [node, record] : records) {
        std::vector<DirectoryEntry> rooms;
        std::vector<RemoteHost> hosts;
        std::string why;
        if (!DecodeNode(node, record, rooms, hosts, why)) {
            // insert reports true only the first time, so a bad record is logged once, not on each
            // pass. A good record takes the machine out of the set, and a later bad one is logged
            // again. The set has no lock, so two passes must not overlap.
            if (badNodes_.insert(node).second) {
                log_.Warning("the room directory holds " + why + " for machine '" +
                             wire::Printable(node) + "'; its rooms are skipped");
            }
            continue;
        }
        badNodes_.erase(node);
        std::lock_guard lock(dataMutex_);
        const int own = static_cast<int>(options_.hostPorts.size());
        // Written on every pass, so a machine that comes back with another address or port keeps
        // its host numbers.
        for (const RemoteHost& h : hosts) slots_[static_cast<size_t>(SlotOf(node, h.host))] = h;
        std::sort(rooms.begin(), rooms.end(),
                  [](const auto& a, const auto& b) { return a.order < b.order; });
        for (DirectoryEntry& e : rooms) {
            // Other machines' hosts are numbered after this machine's own. With 2 own ports, a
            // first machine with 2 hosts gets slots 0 and 1, so numbers 2 and 3, and the next
            // machine's host 0 gets slot 2, so number 4.
            e.host = own + SlotOf(node, e.host);
            e.reserved = false;
            entries.push_back(std::move(e));
        }
    }
    SetRemote(std::move(entries));
    return true;
}

// Replaces the copy and raises the version only when something differs, so an unchanged pass does
// not look like a change to those who watch Version. Position counts in the comparison, though
// order itself is not compared.
void RedisDirectory::SetRemote(std::vector<DirectoryEntry> entries) {
    std::lock_guard lock(dataMutex_);
    auto same = [](const DirectoryEntry& a, const DirectoryEntry& b) {
        return a.name == b.name && a.host == b.host && a.playerCount == b.playerCount &&
               a.maxPlayers == b.maxPlayers && a.isOpen == b.isOpen && a.isVisible == b.isVisible &&
               a.theme == b.theme;
    };
    if (std::equal(entries.begin(), entries.end(), remote_.begin(), remote_.end(), same)) return;
    remote_ = std::move(entries);
    remoteByName_.clear();
    // emplace keeps the first entry for a name, so if two machines list the same room name, Find
    // gives the one that comes first in remote_.
    for (size_t i = 0; i < remote_.size(); ++i) remoteByName_.emplace(remote_[i].name, i);
    ++remoteVersion_;
}

void RedisDirectory::Start() {
    {
        std::lock_guard lock(waitMutex_);
        stop_ = false;
    }
    // Runs one pass before the thread exists, so other machines' rooms are known when Start
    // returns if the server answers. A failure is not fatal, as Run tries again.
    Sync(SteadyNow());
    thread_ = std::thread([this] { Run(); });
}

void RedisDirectory::Run() {
    std::unique_lock lock(waitMutex_);
    while (!stop_) {
        // The predicate ends the wait at once on Stop, even if stop_ was set before the wait
        // began. The pause is counted from the end of a pass.
        wake_.wait_for(lock, std::chrono::duration<double>(options_.syncSeconds),
                       [this] { return stop_; });
        if (stop_) break;
        // Released during the pass so that Stop can set stop_ without waiting for the network.
        lock.unlock();
        Sync(SteadyNow());
        lock.lock();
    }
}

void RedisDirectory::Stop() {
    {
        std::lock_guard lock(waitMutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (!thread_.joinable()) return;
    // The thread must have ended before the record is deleted, or a pass still running could write
    // it back.
    thread_.join();
    // Others need not wait for the record to end.
    std::lock_guard lock(connectionMutex_);
    if (!up_) return;
    Command({"DEL", Key("node:", options_.node)});
    Command({"ZREM", Key("nodes", ""), options_.node});
    for (const std::string& n : claimedNames_) {
        Command({"EVAL", RELEASE_SCRIPT, "1", Key("name:", n), options_.node});
    }
    claimedNames_.clear();
}

// Asks three places in turn: this machine's directory, the last copy of the others, then the
// server. A refusal by either of the later two takes back the local reservation. The data lock is
// dropped before the connection lock is taken, because Sync takes them the other way round.
bool RedisDirectory::Reserve(const std::string& name, int host, double ttl, double now) {
    if (!local_.Reserve(name, host, ttl, now)) return false;
    {
        std::lock_guard lock(dataMutex_);
        if (remoteByName_.count(name)) {
            local_.Release(name, host);
            return false;
        }
    }
    std::lock_guard lock(connectionMutex_);
    if (!up_) return true;  // this machine alone until the server is back
    std::optional<Reply> r =
        Command({"SET", Key("name:", name), options_.node, "NX", "PX", Ms(ttl)});
    // The connection broke during the command, so the reservation stands on this machine alone, as
    // when the server was already down.
    if (!r) return true;
    // SET with NX answers nil when the key exists, which means the name is taken.
    if (r->kind == Reply::Kind::Nil) {
        local_.Release(name, host);
        return false;
    }
    return true;
}

void RedisDirectory::Release(const std::string& name, int host) {
    local_.Release(name, host);
    std::lock_guard lock(connectionMutex_);
    if (!up_ || claimedNames_.count(name)) return;  // a room's name goes with its room
    Command({"EVAL", RELEASE_SCRIPT, "1", Key("name:", name), options_.node});
}

// Touches memory only; other machines see the change after the next Sync here and then one of
// their own.
void RedisDirectory::PublishHost(int host, const std::vector<DirectoryEntry>& rooms, double ttl,
                                 double now) {
    local_.PublishHost(host, rooms, ttl, now);
}

void RedisDirectory::RemoveHost(int host) {
    local_.RemoveHost(host);
}

std::vector<DirectoryEntry> RedisDirectory::Entries(double now) {
    std::vector<DirectoryEntry> out;
    Visit(now, [&out](const DirectoryEntry& e) {
        out.push_back(e);
        return true;
    });
    return out;
}

void RedisDirectory::Visit(double now, const std::function<bool(const DirectoryEntry&)>& visit) {
    // This machine's rooms first, then each other machine's in the order it made them.
    bool more = true;
    // The assignment is meant: it remembers that visit asked to stop, so the other machines' rooms
    // are not visited either.
    local_.Visit(now, [&](const DirectoryEntry& e) { return more = visit(e); });
    if (!more) return;
    // visit runs under this lock for the remote rooms, so it must not call Find, Version, Remote
    // or anything else here that takes it.
    std::lock_guard lock(dataMutex_);
    for (const DirectoryEntry& e : remote_) {
        if (!visit(e)) return;
    }
}

std::optional<DirectoryEntry> RedisDirectory::Find(const std::string& name, double now) {
    if (auto e = local_.Find(name, now)) return e;
    std::lock_guard lock(dataMutex_);
    auto it = remoteByName_.find(name);
    if (it == remoteByName_.end()) return std::nullopt;
    // Returns a copy, since SetRemote may replace remote_ as soon as the lock is released.
    return remote_[it->second];
}

uint64_t RedisDirectory::Version() {
    const uint64_t local = local_.Version();
    std::lock_guard lock(dataMutex_);
    return local + remoteVersion_;
}

// One more than the highest host number in use. own must equal the number of host ports, which
// Remote subtracts to get back to the slot.
int RedisDirectory::HostSlots(int own) {
    std::lock_guard lock(dataMutex_);
    return own + static_cast<int>(slots_.size());
}

std::optional<RoomDirectory::RemoteHost> RedisDirectory::Remote(int host) {
    std::lock_guard lock(dataMutex_);
    // The reverse of the numbering in Sync: with 2 own ports, host 4 is slot 2, and hosts 0 and 1
    // give a negative slot and so nothing.
    const int slot = host - static_cast<int>(options_.hostPorts.size());
    if (slot < 0 || slot >= static_cast<int>(slots_.size())) return std::nullopt;
    const RemoteHost& h = slots_[static_cast<size_t>(slot)];
    if (h.port == 0) return std::nullopt;
    return h;
}

bool RedisDirectory::PutTicket(const std::string& key, const std::string& record, double seconds) {
    std::lock_guard lock(connectionMutex_);
    if (!up_) return false;
    std::optional<Reply> r = Command({"SET", Key("ticket:", key), record, "PX", Ms(seconds)});
    // A successful SET answers with a status, which Reply holds as Text; an error reply counts as
    // not stored.
    return r && r->kind == Reply::Kind::Text;
}

std::optional<std::string> RedisDirectory::TakeTicket(const std::string& key) {
    std::lock_guard lock(connectionMutex_);
    if (!up_) return std::nullopt;
    // GETDEL reads and deletes in one step, so of two machines asking for the same ticket only one
    // gets it. A record over 65536 bytes is refused after it has been removed.
    std::optional<Reply> r = Command({"GETDEL", Key("ticket:", key)});
    if (!r || r->kind != Reply::Kind::Text || r->text.size() > 64 * 1024) return std::nullopt;
    return r->text;
}

}  // namespace server
