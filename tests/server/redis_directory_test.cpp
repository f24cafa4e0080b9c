// Two machines of a fleet sharing their room directory in a Redis server the test starts on a
// free port: each machine a lobby front and one room host as services on one clock, without
// sockets, the directory copied out and in when the test says.

#include "server/redis_directory.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/log.h"
#include "server/room_service.h"
#include "server/tickets.h"

namespace wire = platform::net::wire;
using server::PeerId;

namespace {

// Connects and hangs up without sending anything. On loopback a port nobody listens on refuses at
// once, so this is cheap enough to poll with.
bool CanConnect(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

// Binding with port 0 makes the system pick a free port, and getsockname tells which. The socket
// is closed before returning so that redis-server can bind the port itself.
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t n = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
    close(fd);
    return ntohs(a.sin_port);
}

// A redis-server of the test's own, nothing kept on disk.
class RedisServer {
  public:
    // The shell's command -v exits with 0 only when it finds the program.
    static bool Installed() { return std::system("command -v redis-server >/dev/null 2>&1") == 0; }
    // The result of Start is dropped here; SetUp probes the port again to learn whether the server
    // came up.
    explicit RedisServer(int port) : port_(port) { Start(); }
    ~RedisServer() { Kill(); }
    // May be called again after Kill and then uses the same port, so machines that know the port
    // find the new server, which starts out empty.
    bool Start() {
        pid_ = fork();
        if (pid_ == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            const std::string p = std::to_string(port_);
            // The name stands twice: first the file to look for on PATH, then the program's own
            // argv[0].
            execlp("redis-server", "redis-server", "--port", p.c_str(), "--bind", "127.0.0.1",
                   "--save", "", "--appendonly", "no", static_cast<char*>(nullptr));
            // Reached only when exec fails. _exit ends the child without running the exit handlers
            // or flushing the stdio buffers it copied from the test.
            _exit(127);
        }
        // Up to 200 tries 10 ms apart, so the server has about two seconds to start listening.
        for (int i = 0; i < 200; ++i) {
            if (CanConnect(port_)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    void Kill() {
        // Makes a second Kill harmless, such as the destructor's after a test's own. It also
        // matters for a failed fork: kill with -1 would signal every process the user may signal.
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        // Reaps the child and makes sure it is gone, with its port closed, before anyone goes on.
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    int port() const { return port_; }

  private:
    int port_;
    pid_t pid_ = -1;
};

// A room service that is its own transport: what the service sends is decoded and kept in sent,
// where the tests look for the answers.
struct Node final : server::Transport {
    struct Sent {
        PeerId peer;
        wire::Message message;
    };
    Node() : service(*this, log) {}
    void Send(std::span<const PeerId> peers, std::span<const uint8_t> bytes) override {
        wire::DecodeResult r = wire::Decode(bytes);
        EXPECT_TRUE(r.message) << r.error;
        // A message to several peers becomes one entry for each, so Last can search by peer.
        for (PeerId p : peers) sent.push_back({p, *r.message});
    }
    void Close(PeerId) override {}
    // Searches from the newest backwards and skips other types. An older answer of the same type
    // would be found too, so the tests put each question to a front as a new peer. With no match
    // the test is marked failed and goes on with an empty T.
    template <class T>
    T Last(PeerId peer) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            if (it->peer != peer) continue;
            if (const T* m = std::get_if<T>(&it->message)) return *m;
        }
        ADD_FAILURE() << "peer " << peer << " got no " << typeid(T).name();
        return T{};
    }
    std::vector<Sent> sent;
    platform::Log log;
    // Declared last, so it is built after sent and log and destroyed before them.
    server::RoomService service;
};

// One machine: a front and a host on hostPort, advertised at address.
struct Machine {
    Machine(const std::string& node, const std::string& address, uint16_t hostPort, int redisPort,
            double entrySeconds)
        : capture(directoryLog) {
        server::RedisDirectory::Options o;
        o.port = redisPort;
        o.node = node;
        o.address = address;
        o.hostPorts = {hostPort};
        o.entrySeconds = entrySeconds;
        // The machines must share the prefix, or they would not see each other's records.
        o.prefix = "test:";
        directory = std::make_unique<server::RedisDirectory>(o, directoryLog);
        // Front and host use one ticket book, and sharing it through the directory lets this host
        // redeem tickets that another machine's front gave out.
        tickets.Share(directory.get(), node);
        // The front writes the redirects, so it is told the address and ports to put in them; the
        // host below only needs its number.
        server::GroupRole role;
        role.directory = directory.get();
        role.tickets = &tickets;
        role.hostPorts = {hostPort};
        role.advertisedHost = address;
        front.service.JoinGroup(role);
        server::GroupRole h;
        h.directory = directory.get();
        h.tickets = &tickets;
        h.host = 0;
        host.service.JoinGroup(h);
    }
    void Feed(Node& n, PeerId peer, const wire::Message& m) {
        // Goes through the encoder, so the service gets bytes as it would from the network.
        n.service.Received(peer, wire::Encode(m), now);
    }
    void Hello(Node& n, PeerId peer, const std::string& nick) {
        n.service.Connected(peer);
        Feed(n, peer, wire::Hello{wire::PROTOCOL_VERSION, nick});
    }
    // For requests that should end in a redirect. A refusal would fail in Last, so the tests feed
    // those by hand and look for OperationFailed.
    wire::Redirect Ask(PeerId peer, const std::string& nick, const wire::Message& m) {
        Hello(front, peer, nick);
        Feed(front, peer, m);
        return front.Last<wire::Redirect>(peer);
    }
    // Shows a ticket to this machine's host as a client does after a redirect.
    void Use(PeerId peer, const std::string& nick, const wire::Redirect& r) {
        Hello(host, peer, nick);
        Feed(host, peer, wire::UseTicket{r.operation, r.name, r.ticket});
    }
    // The only thing that moves now. It does not touch Redis; copying out and in is left to Sync.
    void Tick(double seconds = 0.5) {
        now += seconds;
        host.service.Tick(now);
        front.service.Tick(now);
    }
    // Keeps the order of the room list, so comparing with Names checks the order as well. peer
    // must be one not yet used on this front.
    std::vector<std::string> Listed(PeerId peer) {
        Hello(front, peer, "lobby");
        Feed(front, peer, wire::JoinLobby{});
        std::vector<std::string> names;
        for (const auto& e : front.Last<wire::RoomList>(peer).rooms) names.push_back(e.name);
        return names;
    }

    // Must stay ahead of capture and directory, which are both built on it.
    platform::Log directoryLog;
    platform::LogCapture capture;
    std::unique_ptr<server::RedisDirectory> directory;
    server::TicketBook tickets;
    Node front;
    Node host;
    double now = 100;
};

wire::RoomOptions Max(int players) {
    wire::RoomOptions o;
    o.maxPlayers = players;
    return o;
}

using Names = std::vector<std::string>;

class RedisDirectoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skipping in SetUp also skips the test body, which would otherwise use a null redis.
        if (!RedisServer::Installed()) {
            GTEST_SKIP() << "redis-server is not installed (scripts/install-deps installs it)";
        }
        redis = std::make_unique<RedisServer>(FreePort());
        ASSERT_TRUE(CanConnect(redis->port())) << "redis-server did not start";
    }
    std::unique_ptr<RedisServer> redis;
};

}  // namespace

TEST_F(RedisDirectoryTest, ARoomOfOneMachineIsListedAndJoinedFromAnother) {
    Machine a("a", "10.0.0.1", 9001, redis->port(), 30);
    Machine b("b", "10.0.0.2", 9101, redis->port(), 30);
    // This only reserves the name and hands out a ticket; the room comes into being when the host
    // takes the ticket.
    const wire::Redirect made = a.Ask(1, "one", wire::CreateRoom{"shared", Max(4)});
    EXPECT_EQ(made.host, "10.0.0.1");
    EXPECT_EQ(made.port, 9001);
    a.Use(1, "one", made);
    EXPECT_TRUE(a.host.Last<wire::JoinedRoom>(1).created);
    // The order carries the room across: A ticks, A copies out, B copies in, B ticks. B's Sync
    // before A's would find nothing to list.
    a.Tick();
    ASSERT_TRUE(a.directory->Sync(a.now));
    ASSERT_TRUE(b.directory->Sync(b.now));
    b.Tick();
    EXPECT_EQ(b.Listed(2), Names{"shared"});

    // B's front sends a joiner to A's host, whose ticket A takes from the directory once.
    const wire::Redirect there = b.Ask(3, "three", wire::JoinRoom{"shared"});
    EXPECT_EQ(there.host, "10.0.0.1");
    EXPECT_EQ(there.port, 9001);
    a.Use(3, "three", there);
    // The members are one and three.
    EXPECT_EQ(a.host.Last<wire::JoinedRoom>(3).members.size(), 2u);
    // Same nickname and same ticket, so only its earlier use can be the reason for the refusal.
    a.Use(4, "three", there);
    EXPECT_EQ(a.host.Last<wire::OperationFailed>(4).code, wire::ErrorCode::BadTicket)
        << "a ticket is good once";
    // Bound to its member: another nickname cannot use it (and the attempt spends it).
    const wire::Redirect again = b.Ask(5, "five", wire::JoinRoom{"shared"});
    a.Use(6, "mallory", again);
    EXPECT_EQ(a.host.Last<wire::OperationFailed>(6).code, wire::ErrorCode::BadTicket);
    // A quick match on B finds the room on A too.
    const wire::Redirect random = b.Ask(7, "seven", wire::JoinRandomRoom{4, ""});
    EXPECT_EQ(random.name, "shared");
    EXPECT_EQ(random.port, 9001);

    // Names are one over the fleet: a room's, and a name on its way to a host.
    b.Hello(b.front, 8, "eight");
    // B has no such room itself; it knows the name from A.
    b.Feed(b.front, 8, wire::CreateRoom{"shared", Max(2)});
    EXPECT_EQ(b.front.Last<wire::OperationFailed>(8).code, wire::ErrorCode::RoomExists);
    const wire::Redirect onB = b.Ask(9, "nine", wire::CreateRoom{"fresh", Max(2)});
    EXPECT_EQ(onB.host, "10.0.0.2") << "a create goes to a host of the machine asked";
    a.Hello(a.front, 10, "ten");
    // Nobody has used the ticket for fresh and no Sync has run since B gave it out, so the claim
    // on the name must reach Redis at once and not wait for the next copy.
    a.Feed(a.front, 10, wire::CreateRoom{"fresh", Max(2)});
    EXPECT_EQ(a.front.Last<wire::OperationFailed>(10).code, wire::ErrorCode::RoomExists);
}

TEST_F(RedisDirectoryTest, AMachineThatStopsWritingLeavesWithinItsTimeAndBadRecordsAreSkipped) {
    Machine a("a", "10.0.0.1", 9001, redis->port(), 1.0);
    Machine b("b", "10.0.0.2", 9101, redis->port(), 1.0);
    // The inner Ask gets the redirect from the front, and Use shows its ticket to the host.
    a.Use(1, "one", a.Ask(1, "one", wire::CreateRoom{"gone", Max(2)}));
    a.Tick();
    ASSERT_TRUE(a.directory->Sync(a.now));
    ASSERT_TRUE(b.directory->Sync(b.now));
    b.Tick();
    ASSERT_EQ(b.Listed(2), Names{"gone"});
    // A dies without a word: no more copies out.
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    ASSERT_TRUE(b.directory->Sync(b.now));
    b.Tick();
    EXPECT_EQ(b.Listed(3), Names{});
    b.Hello(b.front, 4, "four");
    b.Feed(b.front, 4, wire::JoinRoom{"gone"});
    // The join is refused too, so the room has left the lookup by name as well as the list.
    EXPECT_EQ(b.front.Last<wire::OperationFailed>(4).code, wire::ErrorCode::NoSuchRoom);
    // Its name is free again once its key has ended.
    EXPECT_EQ(b.Ask(5, "five", wire::CreateRoom{"gone", Max(2)}).host, "10.0.0.2");

    // A record that does not read (here one of another layout under a live machine's name) is
    // logged once and skipped; the machine's good rooms come back when it writes again.
    Machine c("c", "10.0.0.3", 9201, redis->port(), 30);
    c.Use(1, "one", c.Ask(1, "one", wire::CreateRoom{"fine", Max(2)}));
    c.Tick();
    ASSERT_TRUE(c.directory->Sync(c.now));
    // The same machine name with no host ports at all.
    server::RedisDirectory::Options o;
    // Node name and prefix are those of c, so this directory's record takes the place of c's good
    // one.
    o.port = redis->port();
    o.node = "c";
    o.address = "10.0.0.3";
    o.prefix = "test:";
    platform::Log log;
    server::RedisDirectory broken(o, log);
    ASSERT_TRUE(broken.Sync(0));
    // Synced twice on purpose: the count of 1 below shows that the second meeting with the same
    // bad record is not logged.
    ASSERT_TRUE(b.directory->Sync(b.now));
    ASSERT_TRUE(b.directory->Sync(b.now));
    b.Tick();
    EXPECT_EQ(b.Listed(6), Names{});
    EXPECT_EQ(b.capture.Count("for machine 'c'; its rooms are skipped"), 1);
    // Writing again replaces the bad record, and B takes the room back without being restarted.
    ASSERT_TRUE(c.directory->Sync(c.now));
    ASSERT_TRUE(b.directory->Sync(b.now));
    b.Tick();
    EXPECT_EQ(b.Listed(7), Names{"fine"});
}

TEST_F(RedisDirectoryTest, WithoutTheServerEachMachineServesItsOwnRoomsUntilItIsBack) {
    Machine a("a", "10.0.0.1", 9001, redis->port(), 30);
    Machine b("b", "10.0.0.2", 9101, redis->port(), 30);
    a.Use(1, "one", a.Ask(1, "one", wire::CreateRoom{"mine", Max(2)}));
    b.Use(1, "one", b.Ask(1, "one", wire::CreateRoom{"yours", Max(2)}));
    a.Tick();
    b.Tick();
    ASSERT_TRUE(a.directory->Sync(a.now));
    ASSERT_TRUE(b.directory->Sync(b.now));
    // A's first Sync ran before B had written anything, so A needs a second one to see yours.
    ASSERT_TRUE(a.directory->Sync(a.now));
    a.Tick();
    ASSERT_EQ(a.Listed(2), (Names{"mine", "yours"}));

    redis->Kill();
    // Two failed rounds, so that the count of 1 below means once for the outage and not once for
    // each try.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(a.directory->Sync(a.now));
        EXPECT_FALSE(b.directory->Sync(b.now));
    }
    EXPECT_EQ(a.capture.Count("cannot be reached"), 1) << "said once";
    a.Tick();
    // The other machine's rooms go with the connection; the machine's own stay.
    EXPECT_EQ(a.Listed(3), Names{"mine"});
    // Rooms are still made and joined on each machine.
    const wire::Redirect made = a.Ask(4, "four", wire::CreateRoom{"later", Max(2)});
    // Name, ticket and room all work without Redis as long as front and host are on the same
    // machine.
    a.Use(4, "four", made);
    EXPECT_TRUE(a.host.Last<wire::JoinedRoom>(4).created);
    a.Use(5, "five", a.Ask(5, "five", wire::JoinRoom{"mine"}));
    EXPECT_EQ(a.host.Last<wire::JoinedRoom>(5).members.size(), 2u);
    b.Hello(b.front, 6, "six");
    // B had copied this room in before the outage, yet must refuse it now.
    b.Feed(b.front, 6, wire::JoinRoom{"mine"});
    EXPECT_EQ(b.front.Last<wire::OperationFailed>(6).code, wire::ErrorCode::NoSuchRoom);

    // The new server knows nothing of the old records, so what B lists below can only come from
    // the copies made after this point.
    ASSERT_TRUE(redis->Start());
    a.Tick();
    // A goes first so that its rooms, with later from the time of the outage, are there for B to
    // copy in.
    EXPECT_TRUE(a.directory->Sync(a.now));
    EXPECT_TRUE(b.directory->Sync(b.now));
    EXPECT_TRUE(a.capture.Contains(platform::LogLevel::Info, "is reachable again"));
    b.Tick();
    // A machine lists its own rooms first: yours leads here, while mine led on A.
    EXPECT_EQ(b.Listed(7), (Names{"yours", "mine", "later"}));
}

TEST(RedisDirectoryUrlTest, ReadsHostAndPortAndRefusesTheRest) {
    struct Case {
        const char* url;
        const char* host;  // nullptr: refused
        int port;
    };
    // Without a port 6379 is taken. Refused are a missing host, a port of 0, above 65535 or with
    // letters after it, another scheme, and a slash in the host.
    const Case cases[] = {
        {"redis://10.0.0.9:6380", "10.0.0.9", 6380},
        {"redis://directory", "directory", 6379},
        {"redis://:6379", nullptr, 0},
        {"redis://h:0", nullptr, 0},
        {"redis://h:99999", nullptr, 0},
        {"redis://h:12x", nullptr, 0},
        {"http://h:6379", nullptr, 0},
        {"redis://h/0:1", nullptr, 0},
    };
    for (const Case& c : cases) {
        std::string host, error;
        int port = 0;
        const bool ok = server::RedisDirectory::ParseUrl(c.url, host, port, error);
        EXPECT_EQ(ok, c.host != nullptr) << c.url << ": " << error;
        // The second condition keeps a wrongly accepted URL from comparing a string with a null
        // pointer; the check above has already failed it.
        if (ok && c.host) {
            EXPECT_EQ(host, c.host);
            EXPECT_EQ(port, c.port);
        }
    }
}
