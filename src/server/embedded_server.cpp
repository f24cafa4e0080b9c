/*
 * Runs a ServerHost on its own thread; the host is started on the caller's thread first, so a
 * failure is returned from Start itself.
 */
#include "server/embedded_server.h"

namespace server {

EmbeddedServer::~EmbeddedServer() {
    Stop();
}

bool EmbeddedServer::Start(const ServerOptions& options, std::string& error,
                           std::function<void(const platform::LogEntry&)> logSink) {
    if (IsRunning()) {
        error = "the room service is already running";
        return false;
    }
    if (logSink) log_.AddSink(std::move(logSink));
    host_ = std::make_unique<ServerHost>(options, log_);
    if (!host_->Start(error)) {
        host_.reset();
        return false;
    }
    port_ = host_->port();
    stop_.store(false);
    thread_ = std::thread([this] { host_->Run(stop_); });
    return true;
}

void EmbeddedServer::Stop() {
    if (!thread_.joinable()) return;
    stop_.store(true);
    // The thread uses host_ until Run returns, so the join must come before the reset.
    thread_.join();
    host_.reset();
}

}  // namespace server
