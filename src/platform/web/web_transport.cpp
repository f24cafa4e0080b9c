// The page reaches the room service over the browser's WebSocket: one binary message per protocol
// message, everything reliable and in order (latest-value calls too, whatever channel the client
// names). The browser calls back between animation frames; the events wait here until the
// network client polls.
#include <deque>

#include <emscripten.h>
#include <emscripten/websocket.h>

#include "platform/net/client_transport.h"

namespace platform::net {

namespace {

// clang-format off
// A page served over https may open only wss:// sockets (a TLS front before the service then).
EM_JS(int, hw_page_is_secure, (), {
    return (typeof location !== "undefined" && location.protocol === "https:") ? 1 : 0;
});
// clang-format on

class WebSocketTransport final : public ClientTransport {
  public:
    ~WebSocketTransport() override { DisconnectNow(); }

    ConnectResult Connect(const std::string& host, uint16_t port, uint32_t timeoutMs) override {
        DisconnectNow();
        if (host.empty()) return ConnectResult::UnknownHost;
        const bool v6 = host.find(':') != std::string::npos;
        const std::string url = std::string(hw_page_is_secure() ? "wss://" : "ws://") +
                                (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/";
        EmscriptenWebSocketCreateAttributes attributes;
        emscripten_websocket_init_create_attributes(&attributes);
        attributes.url = url.c_str();
        attributes.protocols = nullptr;
        const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
        if (socket <= 0) return ConnectResult::UnknownHost;  // the browser refused the address
        socket_ = socket;
        open_ = false;
        deadline_ = emscripten_get_now() + timeoutMs;
        emscripten_websocket_set_onopen_callback(socket_, this, OnOpen);
        emscripten_websocket_set_onmessage_callback(socket_, this, OnMessage);
        emscripten_websocket_set_onclose_callback(socket_, this, OnClose);
        return ConnectResult::Started;
    }

    // The browser gives no say over its socket's time-outs; the server's pings keep it alive,
    // and a dead server shows as a closed socket.
    void SetPeerTimeout(uint32_t) override {}

    bool Send(uint8_t, std::span<const uint8_t> bytes, bool) override {
        if (!socket_ || !open_) return false;
        return emscripten_websocket_send_binary(socket_, const_cast<uint8_t*>(bytes.data()),
                                                static_cast<uint32_t>(bytes.size())) ==
               EMSCRIPTEN_RESULT_SUCCESS;
    }

    bool Poll(TransportEvent& event) override {
        if (socket_ && !open_ && emscripten_get_now() > deadline_) {
            // No answer in time: the attempt ends as an unanswered ENet connect does.
            DisconnectNow();
            events_.push_back({TransportEvent::Type::Disconnected, 0, {}});
        }
        if (events_.empty()) return false;
        event = std::move(events_.front());
        events_.pop_front();
        return true;
    }

    void Disconnect() override {
        if (socket_) emscripten_websocket_close(socket_, 1000, "");
    }

    void DisconnectNow() override {
        if (!socket_) return;
        emscripten_websocket_close(socket_, 1000, "");
        emscripten_websocket_delete(socket_);  // its callbacks go with it
        socket_ = 0;
        open_ = false;
    }

  private:
    static EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* self) {
        auto* t = static_cast<WebSocketTransport*>(self);
        t->open_ = true;
        t->events_.push_back({TransportEvent::Type::Connected, 0, {}});
        return EM_TRUE;
    }

    static EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* e, void* self) {
        auto* t = static_cast<WebSocketTransport*>(self);
        if (e->isText) return EM_TRUE;  // the service sends none; nothing to make of one
        t->events_.push_back({TransportEvent::Type::Received, wire::RELIABLE_CHANNEL,
                              wire::Bytes(e->data, e->data + e->numBytes)});
        return EM_TRUE;
    }

    static EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent*, void* self) {
        auto* t = static_cast<WebSocketTransport*>(self);
        emscripten_websocket_delete(t->socket_);
        t->socket_ = 0;
        t->open_ = false;
        t->events_.push_back({TransportEvent::Type::Disconnected, 0, {}});
        return EM_TRUE;
    }

    EMSCRIPTEN_WEBSOCKET_T socket_ = 0;
    bool open_ = false;
    double deadline_ = 0;
    std::deque<TransportEvent> events_;
};

}  // namespace

// The seam keeps the desktop's name: in the page the transport is the browser's WebSocket.
std::unique_ptr<ClientTransport> MakeEnetTransport(std::string&) {
    return std::make_unique<WebSocketTransport>();
}

}  // namespace platform::net
