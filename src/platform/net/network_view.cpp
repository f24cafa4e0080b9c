/*
 * Connects a view to its device's client while attached, and runs arriving calls through a table
 * of handlers keyed by name. The Register templates fill that table with wrappers that convert the
 * arguments before the registered callable runs.
 */
#include "platform/net/network_view.h"

#include "platform/device.h"
#include "platform/game_object.h"

namespace platform::net {

NetworkClient& NetworkView::client() const {
    return NetworkClient::Of(device());
}

void NetworkView::OnAttach() {
    client().RegisterView(this);
}

void NetworkView::OnDetach() {
    // The client lists views as raw pointers, so this one has to be taken out before it is
    // destroyed.
    client().UnregisterView(this);
}

void NetworkView::Add(const std::string& name, Handler handler) {
    if (handlers_.count(name)) {
        device().log.Warning("View " + std::to_string(viewID) + ": handler '" + name +
                             "' registered again; the new one replaces it");
    }
    handlers_[name] = std::move(handler);
}

void NetworkView::Deliver(const std::string& name, const std::vector<wire::Value>& args,
                          const CallInfo& info) {
    auto it = handlers_.find(name);
    if (it == handlers_.end()) {
        device().log.Warning("Call '" + wire::Printable(name) + "' from actor " +
                             std::to_string(info.sender.actorNumber) + " on view " +
                             std::to_string(viewID) + " has no handler; dropped");
        return;
    }
    std::string error;
    // Copy the handler: it may register or replace handlers while it runs.
    auto invoke = it->second.invoke;
    std::string signature = it->second.signature;
    // False means the conversion failed before the callable ran: two values sent to a handler of
    // signature "(int)" leave "2 arguments" in error.
    if (!invoke(args, info, error)) {
        device().log.Warning("Call '" + wire::Printable(name) + "' from actor " +
                             std::to_string(info.sender.actorNumber) + " on view " +
                             std::to_string(viewID) + " does not fit " + signature + " (" + error +
                             "); dropped");
    }
}

}  // namespace platform::net
