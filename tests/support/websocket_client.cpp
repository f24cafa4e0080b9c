/*
 * Drives one client connection on libwebsockets without a thread of its own. The library's
 * callbacks do their work when Poll, Send or DisconnectNow services the context, and they turn
 * what happens into events that Poll hands out one by one. Outgoing messages wait in a queue until
 * the library says the socket can be written. A test therefore has to keep polling after Connect,
 * SendText or Disconnect for them to take effect.
 */
#include "support/websocket_client.h"

#include <chrono>
#include <cstring>
#include <deque>
#include <vector>

#include <libwebsockets.h>

namespace test {

using platform::net::TransportEvent;

struct WebSocketClient::Impl {
    static int Callback(lws* wsi, lws_callback_reasons reason, void*, void* in, size_t len) {
        // The context's user pointer, set in the constructor, leads from the library's C callback
        // back to the Impl.
        lws_context* c = lws_get_context(wsi);
        auto* self = c ? static_cast<Impl*>(lws_context_user(c)) : nullptr;
        return self ? self->Handle(wsi, reason, in, len) : 0;
    }

    int Handle(lws* w, lws_callback_reasons reason, void* in, size_t len) {
        switch (reason) {
            case LWS_CALLBACK_CLIENT_ESTABLISHED:
                open = true;
                events.push_back({TransportEvent::Type::Connected, 0, {}});
                // SetReading(false) called before the connection is open only stores the flag, so
                // it is applied here.
                if (!reading) lws_rx_flow_control(w, 0);
                return 0;
            case LWS_CALLBACK_CLIENT_RECEIVE: {
                const auto* p = static_cast<const uint8_t*>(in);
                message.insert(message.end(), p, p + len);
                // A message can come in several fragments, and a fragment in several pieces. It is
                // whole only when the last fragment has no payload left to read.
                if (lws_is_final_fragment(w) && lws_remaining_packet_payload(w) == 0) {
                    events.push_back({TransportEvent::Type::Received, 0, std::move(message)});
                    // A moved-from vector has no promised content, so it is emptied before the
                    // next message is gathered.
                    message.clear();
                }
                return 0;
            }
            case LWS_CALLBACK_CLIENT_WRITEABLE: {
                while (!out.empty()) {
                    auto& [bytes, text] = out.front();
                    const size_t size = bytes.size() - LWS_PRE;
                    // The library writes the frame header into the LWS_PRE bytes in front of the
                    // payload, so the pointer and the size both skip them. Returning -1 on a short
                    // write makes the library close the connection.
                    if (lws_write(w, bytes.data() + LWS_PRE, size,
                                  text ? LWS_WRITE_TEXT : LWS_WRITE_BINARY) <
                        static_cast<int>(size))
                        return -1;
                    out.pop_front();
                    // A full socket stops the loop; the rest of the queue goes out at the next
                    // writable callback, asked for just below.
                    if (lws_send_pipe_choked(w)) break;
                }
                if (!out.empty()) lws_callback_on_writable(w);
                // The close waits for an empty queue, so messages queued before Disconnect are
                // sent first.
                if (out.empty() && closing) {
                    lws_close_reason(w, LWS_CLOSE_STATUS_NORMAL, nullptr, 0);
                    return -1;
                }
                return 0;
            }
            case LWS_CALLBACK_WS_PEER_INITIATED_CLOSE:
                // A close frame may carry no code; code and reason then keep their values, 0 and
                // empty at the start.
                if (len >= 2) {
                    const auto* p = static_cast<const uint8_t*>(in);
                    // The code comes with its high byte first: 0x03 0xE8 is 1000.
                    code = p[0] << 8 | p[1];
                    reason_.assign(reinterpret_cast<const char*>(p + 2), len - 2);
                }
                return 0;
            case LWS_CALLBACK_CLIENT_CONNECTION_ERROR:
            case LWS_CALLBACK_CLIENT_CLOSED:
                // DisconnectNow clears wsi before it kills the connection, so the close that
                // follows does not match and adds no Disconnected event.
                if (w == wsi) Ended();
                return 0;
            default:
                return 0;
        }
    }

    void Ended() {
        wsi = nullptr;
        open = false;
        events.push_back({TransportEvent::Type::Disconnected, 0, {}});
    }

    // The bytes are copied behind the header room, so the caller's buffer may go at once. wsi must
    // not be null; Send and SendText check that first.
    void Queue(std::span<const uint8_t> bytes, bool text) {
        std::vector<uint8_t> m(LWS_PRE + bytes.size());
        std::memcpy(m.data() + LWS_PRE, bytes.data(), bytes.size());
        out.emplace_back(std::move(m), text);
        lws_callback_on_writable(wsi);
    }

    std::string origin;
    std::string originHost;  // the origin without its scheme, as the library takes it
    std::string host;
    lws_context* context = nullptr;
    lws* wsi = nullptr;
    bool open = false;
    bool reading = true;
    bool closing = false;
    std::deque<TransportEvent> events;
    std::deque<std::pair<std::vector<uint8_t>, bool>> out;
    std::vector<uint8_t> message;
    int code = 0;
    std::string reason_;
    // The second entry stays zeroed: it marks the end of the list for the library. The array lives
    // in Impl because the context goes on using it.
    lws_protocols protocols[2]{};
};

WebSocketClient::WebSocketClient(std::string origin) : impl_(std::make_unique<Impl>()) {
    impl_->origin = std::move(origin);
    impl_->protocols[0].name = "homeward-test";
    impl_->protocols[0].callback = [](lws* wsi, lws_callback_reasons reason, void* user, void* in,
                                      size_t len) {
        return Impl::Callback(wsi, reason, user, in, len);
    };
    impl_->protocols[0].rx_buffer_size = 16 * 1024;
    impl_->protocols[0].tx_packet_size = 128 * 1024;
    lws_set_log_level(LLL_ERR, nullptr);
    lws_context_creation_info info{};
    info.port = CONTEXT_PORT_NO_LISTEN;
    info.protocols = impl_->protocols;
    info.user = impl_.get();
    info.options = LWS_SERVER_OPTION_DISABLE_IPV6;
    impl_->context = lws_create_context(&info);
}

WebSocketClient::~WebSocketClient() {
    // Destroying the context can still run callbacks, which reach an Impl that is alive until this
    // body has ended.
    if (impl_->context) lws_context_destroy(impl_->context);
}

WebSocketClient::ConnectResult WebSocketClient::Connect(const std::string& host, uint16_t port,
                                                        uint32_t timeoutMs) {
    if (!impl_->context) return ConnectResult::Failed;
    lws_client_connect_info c{};
    c.context = impl_->context;
    c.port = port;
    c.path = "/";
    // The library writes "http://" before the origin it is given.
    impl_->originHost = impl_->origin;
    if (impl_->originHost.rfind("http://", 0) == 0) impl_->originHost.erase(0, 7);
    impl_->host = host;
    c.address = impl_->host.c_str();
    c.host = impl_->host.c_str();
    c.origin = impl_->originHost.empty() ? nullptr : impl_->originHost.c_str();
    c.protocol = nullptr;
    // The library stores the handle here while it is still connecting, so a callback that runs
    // before the call returns can already be matched.
    c.pwsi = &impl_->wsi;
    if (!lws_client_connect_via_info(&c)) {
        // The failure may have been reported already; an attempt ends in Disconnected.
        if (impl_->events.empty())
            impl_->events.push_back({TransportEvent::Type::Disconnected, 0, {}});
        return ConnectResult::Started;
    }
    if (impl_->wsi)
        lws_set_timeout(impl_->wsi, PENDING_TIMEOUT_AWAITING_SERVER_RESPONSE,
                        static_cast<int>((timeoutMs + 999) / 1000));
    return ConnectResult::Started;
}

// The channel and the reliable flag are ignored, as one WebSocket carries all messages in order.
// The context is serviced at once, without waiting, so a message may leave before the next Poll;
// SendText leaves that to the next service.
bool WebSocketClient::Send(uint8_t, std::span<const uint8_t> bytes, bool) {
    if (!impl_->wsi || !impl_->open) return false;
    impl_->Queue(bytes, false);
    lws_service(impl_->context, -1);
    return true;
}

bool WebSocketClient::SendText(const std::string& text) {
    if (!impl_->wsi || !impl_->open) return false;
    impl_->Queue({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, true);
    return true;
}

bool WebSocketClient::Poll(TransportEvent& event) {
    if (impl_->context) lws_service(impl_->context, -1);
    if (impl_->events.empty()) return false;
    event = std::move(impl_->events.front());
    impl_->events.pop_front();
    return true;
}

// This only marks the wish to close. The writable callback sends what is queued and then closes,
// and Disconnected comes out of a later Poll.
void WebSocketClient::Disconnect() {
    if (!impl_->wsi) return;
    impl_->closing = true;
    lws_callback_on_writable(impl_->wsi);
}

void WebSocketClient::DisconnectNow() {
    if (!impl_->wsi) return;
    lws* w = impl_->wsi;
    impl_->wsi = nullptr;
    impl_->open = false;
    // The kill is carried out by the library at its next service, which the line below runs.
    // Queued messages are not sent.
    lws_set_timeout(w, PENDING_TIMEOUT_USER_OK, LWS_TO_KILL_ASYNC);
    lws_service(impl_->context, -1);
}

void WebSocketClient::SetReading(bool reading) {
    impl_->reading = reading;
    if (impl_->wsi && impl_->open) lws_rx_flow_control(impl_->wsi, reading ? 1 : 0);
}

int WebSocketClient::closeCode() const {
    return impl_->code;
}

const std::string& WebSocketClient::closeReason() const {
    return impl_->reason_;
}

}  // namespace test
