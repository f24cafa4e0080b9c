/*
 * Serves WebSocket clients from within the host's own loop, on the thread that calls it. It
 * accepts TCP connections itself, hands them to libwebsockets and passes whole binary messages to
 * Events; answers are queued per connection and written when the socket can take them. A
 * connection is found by its library handle from acceptance on and also by PeerId once admitted,
 * and the counts of pending handshakes and queued bytes follow it to its end. Start comes first,
 * then rounds of polling what AddPollFds lists and calling Service, and CloseAll ends it.
 */
#include "server/websocket_listener.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <unordered_map>

#include <arpa/inet.h>
#include <fcntl.h>
#include <libwebsockets.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace server {

namespace {

// What a queued message costs beyond its bytes (the library's headroom and the queue's record).
constexpr size_t QUEUE_OVERHEAD = LWS_PRE + 48;
// Seconds a closing connection has for what it was sent before it is dropped.
constexpr int CLOSE_GRACE_SECONDS = 2;
// Messages written to one connection per chance to write, so one fast reader cannot hold the
// thread; the rest go at the next.
constexpr int WRITES_PER_TURN = 64;
// The subprotocol name that a client asking for one is matched against.
constexpr const char* PROTOCOL_NAME = "homeward";

}  // namespace

struct WebSocketListener::Impl {
    // One accepted socket, from its adoption until the library destroys the handle. id stays 0
    // until Events::Opened admits the peer, and for good if it is refused.
    struct Conn {
        lws* wsi = nullptr;
        // For AddPollFds only; the library owns the socket and closes it.
        int fd = -1;
        uint32_t address = 0;
        PeerId id = 0;
        bool established = false;
        bool closing = false;  // goes once its queue is empty
        // Set once Lagging has been reported and not cleared again, so that event comes once per
        // connection.
        bool lagging = false;
        std::deque<std::vector<uint8_t>> out;  // each with LWS_PRE bytes of headroom
        // Size of out with QUEUE_OVERHEAD for each message. totalQueued is the sum of these over
        // conns, so the two must change together.
        size_t queued = 0;
        std::vector<uint8_t> in;  // the message being received
        size_t inSize = 0;        // its whole size so far (past the limit, not kept)
        std::string closeReason;
    };

    Impl(WebSocketOptions o, Events& e, platform::Log& l)
        : options(std::move(o)), events(e), log(l) {}

    // Destroying the context calls back into Handle for connections still open, so it happens
    // here, while the members exist, and with quiet set.
    ~Impl() {
        quiet = true;
        if (context) lws_context_destroy(context);
        if (listenFd >= 0) ::close(listenFd);
    }

    // The library takes a plain function, so the Impl comes from the context's user pointer, which
    // Start sets.
    static int Callback(lws* wsi, lws_callback_reasons reason, void*, void* in, size_t len) {
        lws_context* c = lws_get_context(wsi);
        auto* self = c ? static_cast<Impl*>(lws_context_user(c)) : nullptr;
        return self ? self->Handle(wsi, reason, in, len) : 0;
    }

    // Null for a handle Accept has not registered, such as one still being adopted.
    Conn* Find(lws* wsi) {
        auto it = conns.find(wsi);
        return it == conns.end() ? nullptr : it->second.get();
    }

    int Handle(lws* wsi, lws_callback_reasons reason, void* in, size_t len) {
        switch (reason) {
            case LWS_CALLBACK_FILTER_PROTOCOL_CONNECTION: {
                if (options.origin.empty()) return 0;
                char origin[256] = {};
                // A header that is missing or too long for the buffer leaves n at 0 or below and
                // is refused like a wrong one.
                const int n = lws_hdr_copy(wsi, origin, sizeof origin, WSI_TOKEN_ORIGIN);
                if (n > 0 && options.origin == origin) return 0;
                ++refusedOrigins;
                return 1;  // the handshake is refused
            }
            case LWS_CALLBACK_ESTABLISHED: {
                Conn* conn = Find(wsi);
                if (!conn) return -1;
                // The handshake is over and its pending place is given back; the flag keeps Gone
                // from giving it back a second time.
                conn->established = true;
                Unpend(conn->address);
                wire::Bytes refusal;
                // byId is filled after Opened returns, so until then Send and Close do not know
                // the new id.
                conn->id = events.Opened(conn->address, refusal);
                // A refused peer is still sent its refusal: the connection closes once that is
                // written or the grace time is over.
                if (conn->id == 0) {
                    Queue(*conn, refusal);
                    StartClosing(*conn, "refused");
                } else {
                    byId[conn->id] = conn;
                }
                return 0;
            }
            case LWS_CALLBACK_RECEIVE: {
                Conn* conn = Find(wsi);
                // Input from a refused or closing connection is thrown away.
                if (!conn || conn->id == 0 || conn->closing) return 0;
                if (!lws_frame_is_binary(wsi)) {
                    conn->in.clear();
                    conn->inSize = 0;
                    const PeerId id = conn->id;
                    events.Malformed(id, "a text message: the protocol's messages are binary");
                    return 0;
                }
                // Counting goes on past the limit while the bytes are dropped, so the report can
                // give the message's full size without the memory for it. Exactly
                // MAX_MESSAGE_BYTES still passes.
                conn->inSize += len;
                if (conn->inSize <= wire::MAX_MESSAGE_BYTES) {
                    const auto* p = static_cast<const uint8_t*>(in);
                    conn->in.insert(conn->in.end(), p, p + len);
                } else {
                    conn->in.clear();
                }
                // A message may come in several frames and a frame in several calls; it is whole
                // when the frame is the last one and none of its payload is outstanding.
                if (!lws_is_final_fragment(wsi) || lws_remaining_packet_payload(wsi) > 0) return 0;
                const size_t size = conn->inSize;
                conn->inSize = 0;
                const PeerId id = conn->id;
                if (size > wire::MAX_MESSAGE_BYTES) {
                    events.Malformed(id, "message of " + std::to_string(size) +
                                             " bytes: over the limit of " +
                                             std::to_string(wire::MAX_MESSAGE_BYTES));
                    return 0;
                }
                // Moved out before the event, so that conn is ready for the next message and is
                // not touched after the handler has run.
                std::vector<uint8_t> message;
                message.swap(conn->in);
                events.Message(id, message);
                return 0;
            }
            case LWS_CALLBACK_SERVER_WRITEABLE: {
                Conn* conn = Find(wsi);
                if (!conn) return -1;
                for (int n = 0; n < WRITES_PER_TURN && !conn->out.empty(); ++n) {
                    std::vector<uint8_t>& m = conn->out.front();
                    const size_t size = m.size() - LWS_PRE;
                    // A short result means the connection has failed. Returning -1 makes the
                    // library close it, and Gone then settles the counts.
                    if (lws_write(wsi, m.data() + LWS_PRE, size, LWS_WRITE_BINARY) <
                        static_cast<int>(size)) {
                        return -1;
                    }
                    conn->queued -= size + QUEUE_OVERHEAD;
                    totalQueued -= size + QUEUE_OVERHEAD;
                    conn->out.pop_front();
                    if (lws_send_pipe_choked(wsi)) break;
                }
                // One request brings one chance to write, so another is needed while messages are
                // left.
                if (!conn->out.empty()) {
                    lws_callback_on_writable(wsi);
                    return 0;
                }
                // Reached only with an empty queue, so what was queued before the close goes out
                // first.
                if (conn->closing) {
                    // A close frame carries at most 125 bytes, two of them the status code, so 120
                    // bytes of reason fit.
                    lws_close_reason(wsi, LWS_CLOSE_STATUS_NORMAL,
                                     reinterpret_cast<unsigned char*>(conn->closeReason.data()),
                                     std::min<size_t>(conn->closeReason.size(), 120));
                    return -1;
                }
                return 0;
            }
            case LWS_CALLBACK_HTTP:
                // Only WebSocket handshakes are served here.
                lws_return_http_status(wsi, HTTP_STATUS_FORBIDDEN, nullptr);
                return -1;
            // However a connection ends, this is where its record is dropped.
            case LWS_CALLBACK_WSI_DESTROY:
                Gone(wsi);
                return 0;
            default:
                return 0;
        }
    }

    // An entry goes when its count reaches 0, so the map does not grow with every address ever
    // seen.
    void Unpend(uint32_t address) {
        if (auto it = pending.find(address); it != pending.end() && --it->second <= 0) {
            pending.erase(it);
        }
    }

    void Gone(lws* wsi) {
        auto it = conns.find(wsi);
        if (it == conns.end()) return;
        // Out of both maps before Closed is called, so Has and Send already answer false for the
        // peer inside that event; the local pointer keeps the record alive until the end.
        std::unique_ptr<Conn> conn = std::move(it->second);
        conns.erase(it);
        totalQueued -= conn->queued;
        if (!conn->established) Unpend(conn->address);
        // Unfinished handshakes and refused peers never got an id, so there is no one to report as
        // closed.
        if (conn->id == 0) return;
        byId.erase(conn->id);
        if (!quiet) events.Closed(conn->id, conn->address);
    }

    void Queue(Conn& conn, std::span<const uint8_t> bytes) {
        // lws_write puts the frame header into the LWS_PRE bytes before the payload, so that room
        // must be there.
        std::vector<uint8_t> m(LWS_PRE + bytes.size());
        std::memcpy(m.data() + LWS_PRE, bytes.data(), bytes.size());
        conn.out.push_back(std::move(m));
        // With the overhead counted, many tiny messages reach the limit too: 100 of one byte count
        // as 100 * (1 + QUEUE_OVERHEAD).
        conn.queued += bytes.size() + QUEUE_OVERHEAD;
        totalQueued += bytes.size() + QUEUE_OVERHEAD;
        lws_callback_on_writable(conn.wsi);
    }

    void StartClosing(Conn& conn, std::string reason) {
        // The first reason stands, and a repeated call does not extend the grace time.
        if (conn.closing) return;
        conn.closing = true;
        conn.closeReason = std::move(reason);
        // If the peer reads too slowly for the queue to empty, the library closes the connection
        // when this runs out.
        lws_set_timeout(conn.wsi, PENDING_TIMEOUT_USER_OK, CLOSE_GRACE_SECONDS);
        lws_callback_on_writable(conn.wsi);
    }

    // Takes every connection that waits. Accepting here rather than in the library applies the
    // limit per address before any handshake work is done.
    void Accept() {
        for (;;) {
            sockaddr_in from{};
            socklen_t size = sizeof from;
            const int fd = ::accept4(listenFd, reinterpret_cast<sockaddr*>(&from), &size,
                                     SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) return;  // nothing more waits (or the error is the next one's)
            const uint32_t address = from.sin_addr.s_addr;
            // The lookup creates an entry of 0 for a new address, so the paths that give up remove
            // it again. With a limit of 8, a ninth handshake from one address is closed
            // unanswered.
            int& under = pending[address];
            if (under >= options.maxPendingPerAddress) {
                ++refusedPending;
                if (under == 0) pending.erase(address);
                ::close(fd);
                continue;
            }
            const int one = 1;
            // Small messages go out at once instead of waiting to be joined with later ones.
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            lws* wsi = lws_adopt_socket_vhost(vhost, fd);
            if (!wsi) {
                // The library closes a socket it could not adopt.
                if (under == 0) pending.erase(address);
                continue;
            }
            // Counted and registered together, after adoption has succeeded; Gone undoes both.
            ++under;
            auto conn = std::make_unique<Conn>();
            conn->wsi = wsi;
            conn->fd = fd;
            conn->address = address;
            conns[wsi] = std::move(conn);
        }
    }

    WebSocketOptions options;
    Events& events;
    platform::Log& log;
    lws_context* context = nullptr;
    lws_vhost* vhost = nullptr;
    int listenFd = -1;
    uint16_t boundPort = 0;
    // Owns the connections; byId points into the same objects, which stay in place when the map
    // grows.
    std::unordered_map<lws*, std::unique_ptr<Conn>> conns;
    std::unordered_map<PeerId, Conn*> byId;
    std::unordered_map<uint32_t, int> pending;  // handshakes under way, by address
    size_t totalQueued = 0;
    bool quiet = false;  // closing everything: nobody is told
    uint64_t refusedOrigins = 0;
    uint64_t refusedPending = 0;
    lws_retry_bo_t retry{};
    // The second entry stays zeroed and ends the list. The library keeps pointers to this array
    // and to retry, so both live as long as the Impl.
    lws_protocols protocols[2]{};
};

WebSocketListener::WebSocketListener(WebSocketOptions options, Events& events, platform::Log& log)
    : impl_(std::make_unique<Impl>(std::move(options), events, log)) {}

WebSocketListener::~WebSocketListener() = default;

bool WebSocketListener::Start(std::string& error) {
    Impl& m = *impl_;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(m.options.port);
    if (inet_pton(AF_INET, m.options.bind.c_str(), &address.sin_addr) != 1) {
        error = "not an address to bind: " + m.options.bind;
        return false;
    }
    m.listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const int one = 1;
    if (m.listenFd < 0 || setsockopt(m.listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0 ||
        ::bind(m.listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m.listenFd, 256) != 0) {
        error = "could not listen for WebSocket connections on " + m.options.bind + ":" +
                std::to_string(m.options.port) + " (" + std::strerror(errno) + ")";
        return false;
    }
    // With port 0 the kernel has chosen one, so the real number is read back.
    socklen_t size = sizeof address;
    getsockname(m.listenFd, reinterpret_cast<sockaddr*>(&address), &size);
    m.boundPort = ntohs(address.sin_port);

    // This setting is for the whole process, not just this context.
    lws_set_log_level(LLL_ERR, nullptr);
    m.protocols[0].name = PROTOCOL_NAME;
    m.protocols[0].callback = [](lws* wsi, lws_callback_reasons reason, void* user, void* in,
                                 size_t len) { return Impl::Callback(wsi, reason, user, in, len); };
    m.protocols[0].rx_buffer_size = 16 * 1024;
    m.protocols[0].tx_packet_size = wire::MAX_MESSAGE_BYTES + 64;
    // Whole seconds with a floor: 8000 ms gives a ping after 4 quiet seconds and a hang-up after
    // 8, while 900 ms gives 1 and 2.
    m.retry.secs_since_valid_ping =
        static_cast<uint16_t>(std::max<uint32_t>(1, m.options.peerTimeoutMs / 2000));
    m.retry.secs_since_valid_hangup =
        static_cast<uint16_t>(std::max<uint32_t>(2, m.options.peerTimeoutMs / 1000));
    lws_context_creation_info info{};
    // The library opens no port of its own; its sockets come from Accept.
    info.port = CONTEXT_PORT_NO_LISTEN_SERVER;
    info.protocols = m.protocols;
    info.user = &m;
    // Rounded up to whole seconds, so 2500 ms becomes 3.
    info.timeout_secs = std::max<unsigned>(1, (m.options.pendingTimeoutMs + 999) / 1000);
    info.retry_and_idle_policy = &m.retry;
    info.options = LWS_SERVER_OPTION_DISABLE_IPV6;
    info.fd_limit_per_thread = 0;
    m.context = lws_create_context(&info);
    // The name the library gives the vhost it creates along with the context; Accept needs it to
    // adopt sockets.
    if (m.context) m.vhost = lws_get_vhost_by_name(m.context, "default");
    if (!m.context || !m.vhost) {
        error = "could not set up the WebSocket library";
        return false;
    }
    return true;
}

uint16_t WebSocketListener::port() const {
    return impl_->boundPort;
}

void WebSocketListener::AddPollFds(std::vector<pollfd>& fds) const {
    if (impl_->listenFd < 0) return;
    fds.push_back({impl_->listenFd, POLLIN, 0});
    for (const auto& [wsi, conn] : impl_->conns) {
        // POLLOUT is asked for only when something waits: an idle socket is nearly always writable
        // and would end every poll at once.
        const bool writing = !conn->out.empty() || lws_partial_buffered(wsi);
        fds.push_back({conn->fd, static_cast<short>(POLLIN | (writing ? POLLOUT : 0)), 0});
    }
}

void WebSocketListener::Service() {
    // Nothing to serve before Start has succeeded or after CloseAll.
    if (!impl_->context) return;
    impl_->Accept();
    // Without a wait: the host has waited on the sockets already.
    lws_service(impl_->context, -1);
}

// False means that the peer is not one of this listener's, not that sending failed.
bool WebSocketListener::Send(PeerId peer, std::span<const uint8_t> bytes) {
    auto it = impl_->byId.find(peer);
    if (it == impl_->byId.end()) return false;
    Impl::Conn& conn = *it->second;
    // The peer is known but on its way out, so the message is dropped without an error.
    if (conn.closing) return true;
    impl_->Queue(conn, bytes);
    // The message that crosses the limit is queued all the same; Events is told, and closing the
    // peer is left to it.
    if (conn.queued > impl_->options.maxQueuedBytes && !conn.lagging) {
        conn.lagging = true;
        impl_->events.Lagging(peer);
    }
    return true;
}

bool WebSocketListener::Close(PeerId peer) {
    auto it = impl_->byId.find(peer);
    if (it == impl_->byId.end()) return false;
    impl_->StartClosing(*it->second, "closed by the room service");
    return true;
}

// Frees the memory of a peer that does not read, without closing it. Both byte counts must drop by
// the same amount.
void WebSocketListener::DropQueued(PeerId peer) {
    auto it = impl_->byId.find(peer);
    if (it == impl_->byId.end()) return;
    Impl::Conn& conn = *it->second;
    impl_->totalQueued -= conn.queued;
    conn.queued = 0;
    conn.out.clear();
}

bool WebSocketListener::Has(PeerId peer) const {
    return impl_->byId.count(peer) > 0;
}

// Admitted peers only: handshakes under way and refused connections are not in byId.
size_t WebSocketListener::ConnectionCount() const {
    return impl_->byId.size();
}

size_t WebSocketListener::QueuedBytes() const {
    return impl_->totalQueued;
}

// Goes through conns rather than byId, so that a refusal still waiting to be sent counts as
// output.
bool WebSocketListener::HasOutput() const {
    for (const auto& [wsi, conn] : impl_->conns) {
        if (!conn->out.empty()) return true;
    }
    return false;
}

void WebSocketListener::CloseAll() {
    Impl& m = *impl_;
    // Set before the context goes, since destroying it runs Gone for the open connections and no
    // Closed events are wanted.
    m.quiet = true;
    if (m.context) {
        lws_context_destroy(m.context);
        m.context = nullptr;
        m.vhost = nullptr;
    }
    // Emptied after the context is gone, because its callbacks still look connections up here.
    m.conns.clear();
    m.byId.clear();
    m.pending.clear();
    m.totalQueued = 0;
    if (m.listenFd >= 0) ::close(m.listenFd);
    // Keeps the destructor from closing the descriptor again and AddPollFds from listing it.
    m.listenFd = -1;
}

}  // namespace server
