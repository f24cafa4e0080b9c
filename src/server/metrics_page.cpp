/*
 * Serves one text page over HTTP through libmicrohttpd. Start keeps the text function, binds an
 * IPv4 address and starts a daemon with its own polling thread. That thread calls
 * MetricsHandler::Answer with the page as cls, and Answer calls text_ for each request it accepts.
 * text_ is shared with that thread without a lock, so the daemon has to be stopped before text_ is
 * replaced or the page is destroyed.
 */
#include "server/metrics_page.h"

#include <cstring>

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace server {

struct MetricsPage::Daemon {
    MHD_Daemon* d = nullptr;
};

struct MetricsHandler {
    static MHD_Result Answer(void* cls, MHD_Connection* connection, const char* url,
                             const char* method, const char* /*version*/,
                             const char* /*uploadData*/, size_t* uploadSize, void** /*state*/) {
        auto* page = static_cast<MetricsPage*>(cls);
        if (*uploadSize != 0) {
            *uploadSize = 0;  // a body is not read
            return MHD_YES;
        }
        const bool get = std::strcmp(method, MHD_HTTP_METHOD_GET) == 0 ||
                         std::strcmp(method, MHD_HTTP_METHOD_HEAD) == 0;
        const bool found = get && std::strcmp(url, "/metrics") == 0;
        std::string body = found ? page->text_() : std::string("not found\n");
        // The response is sent after this function has returned and body is gone, so the library
        // must take its own copy.
        MHD_Response* response =
            MHD_create_response_from_buffer(body.size(), body.data(), MHD_RESPMEM_MUST_COPY);
        if (!response) return MHD_NO;
        MHD_add_response_header(
            response, MHD_HTTP_HEADER_CONTENT_TYPE,
            found ? "text/plain; version=0.0.4; charset=utf-8" : "text/plain; charset=utf-8");
        const MHD_Result r =
            MHD_queue_response(connection, found ? MHD_HTTP_OK : MHD_HTTP_NOT_FOUND, response);
        // Gives up this function's reference only; a queued response keeps its own until it is
        // sent.
        MHD_destroy_response(response);
        return r;
    }
};

MetricsPage::~MetricsPage() {
    Stop();
}

bool MetricsPage::Start(const std::string& bind, uint16_t port, std::function<std::string()> text,
                        std::string& error) {
    Stop();
    text_ = std::move(text);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (inet_pton(AF_INET, bind.c_str(), &address.sin_addr) != 1) {
        error = "not an address for the metrics page: " + bind;
        return false;
    }
    // With MHD_OPTION_SOCK_ADDR the address and port come from the sockaddr, not from the port
    // argument.
    MHD_Daemon* d = MHD_start_daemon(
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_ERROR_LOG, port, nullptr, nullptr,
        &MetricsHandler::Answer, this, MHD_OPTION_SOCK_ADDR, reinterpret_cast<sockaddr*>(&address),
        MHD_OPTION_CONNECTION_LIMIT, 16u, MHD_OPTION_CONNECTION_TIMEOUT, 10u, MHD_OPTION_END);
    if (!d) {
        error = "could not serve the metrics page on " + bind + ":" + std::to_string(port);
        return false;
    }
    // For port 0 the system picks the port, so the real one has to be asked of the daemon.
    const MHD_DaemonInfo* info = MHD_get_daemon_info(d, MHD_DAEMON_INFO_BIND_PORT);
    port_ = info ? info->port : port;
    daemon_ = new Daemon{d};
    return true;
}

void MetricsPage::Stop() {
    if (!daemon_) return;
    MHD_stop_daemon(daemon_->d);
    delete daemon_;
    daemon_ = nullptr;
}

}  // namespace server
