/*
 * Runs one device's session with the room service: connecting, joining rooms, moving between the
 * front service and a room host, rejoining after a lost connection, and passing calls between
 * views. Poll, registered with the device, turns transport events into an inbox of decoded
 * messages and gives them to Handle, which updates the session state and notifies the callback
 * targets. A lost connection is dealt with once the inbox is empty: ConnectionEnded returns to the
 * front, starts a local service, rejoins, or ends the session through Fail. Requests normally just
 * send a message, and their outcome comes in a later Poll.
 */
#include "platform/net/network_client.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "platform/device.h"
#include "platform/device_static.h"
#include "platform/net/network_view.h"

namespace platform::net {

namespace {

// Each device's client lives in the device, made on first use.
DeviceStatic<std::shared_ptr<NetworkClient>>& ClientSlot() {
    static DeviceStatic<std::shared_ptr<NetworkClient>> slot;  // a slot number; values per device
    return slot;
}

// Rejoin attempts start at most this often (seconds of the device's clock).
constexpr double REJOIN_RETRY_SECONDS = 1.0;

bool IsLoopback(const std::string& host) {
    return host == "localhost" || host.rfind("127.", 0) == 0 || host == "::1";
}

// Codes without a cause of their own, and values outside the enum, become ClosedByServer. With no
// default label, a compiler can warn when a new code is left out here.
DisconnectCause CauseOf(wire::CloseCode code) {
    switch (code) {
        case wire::CloseCode::VersionMismatch:
            return DisconnectCause::VersionMismatch;
        case wire::CloseCode::ProtocolError:
            return DisconnectCause::ProtocolError;
        case wire::CloseCode::RemovedByMaster:
            return DisconnectCause::RemovedByMaster;
        case wire::CloseCode::ServerFull:
            return DisconnectCause::ServerFull;
        case wire::CloseCode::Flood:
        case wire::CloseCode::ServerShutdown:
        case wire::CloseCode::HostFailed:
            break;
    }
    return DisconnectCause::ClosedByServer;
}

RoomOperation RoomOperationOf(wire::Operation op) {
    switch (op) {
        case wire::Operation::CreateRoom:
            return RoomOperation::Create;
        case wire::Operation::JoinOrCreateRoom:
            return RoomOperation::JoinOrCreate;
        case wire::Operation::JoinRandomRoom:
            return RoomOperation::JoinRandom;
        // Covers JoinRoom and also operations that are not about rooms, so a join failure can be
        // built from whatever operation a message names.
        default:
            return RoomOperation::Join;
    }
}

// The limit counts bytes, not characters: ten characters of three bytes each count as 30.
bool ValidName(const std::string& name, size_t maxBytes) {
    return !name.empty() && name.size() <= maxBytes && wire::IsValidUtf8(name);
}

}  // namespace

const char* DisconnectCauseName(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::None:
            return "none";
        case DisconnectCause::ClientDisconnect:
            return "client disconnect";
        case DisconnectCause::ServerUnreachable:
            return "server unreachable";
        case DisconnectCause::ConnectionLost:
            return "connection lost";
        case DisconnectCause::ClosedByServer:
            return "closed by the server";
        case DisconnectCause::RemovedByMaster:
            return "removed by the master";
        case DisconnectCause::VersionMismatch:
            return "protocol version mismatch";
        case DisconnectCause::ProtocolError:
            return "protocol error";
        case DisconnectCause::ServerFull:
            return "server full";
    }
    // Reached only by a value outside the enum.
    return "unknown";
}

// Accepts "host" or "host:port", split at the last colon: "lobby:8000" gives port 8000, "lobby"
// alone gives 7777. The settings are written only after every check has passed, so a refused
// address leaves them as they were.
bool SetServiceAddress(const std::string& address, NetworkSettings& settings) {
    const size_t colon = address.rfind(':');
    const std::string host = colon == std::string::npos ? address : address.substr(0, colon);
    int port = 7777;
    if (colon != std::string::npos) {
        const std::string digits = address.substr(colon + 1);
        // Digits only and at most five of them, so std::stoi cannot throw: the largest value is
        // 99999, which the range check below refuses.
        if (digits.empty() || digits.size() > 5 ||
            digits.find_first_not_of("0123456789") != std::string::npos) {
            return false;
        }
        port = std::stoi(digits);
    }
    if (host.empty() || port <= 0 || port > 65535) return false;
    settings.host = host;
    settings.port = static_cast<uint16_t>(port);
    return true;
}

NetworkClient::NetworkClient(Device& device) : device_(device) {
    // The poller holds this and is not taken out again by the destructor, so the client must live
    // as long as the device runs its pollers.
    device_.pollers.push_back([this] { Poll(); });
}

NetworkClient::~NetworkClient() = default;

// Makes the given device current while its slot is read, so the caller may ask for a device other
// than the current one. The first request creates the client, and with it the poller.
NetworkClient& NetworkClient::Of(Device& device) {
    Device::Scope scope(device);
    std::shared_ptr<NetworkClient>& client = ClientSlot().Get();
    if (!client) client = std::make_shared<NetworkClient>(device);
    return *client;
}

NetworkClient& NetworkClient::Current() {
    return Of(Device::Current());
}

// An empty name is accepted here, unlike the names that ValidName checks. Without a connection the
// name is only stored; the Hello of the next handshake carries it.
void NetworkClient::SetNickName(const std::string& name) {
    if (name.size() > wire::MAX_NICKNAME_BYTES || !wire::IsValidUtf8(name)) {
        device_.log.Error("Nickname refused: it must be valid UTF-8 of at most " +
                          std::to_string(wire::MAX_NICKNAME_BYTES) + " bytes");
        return;
    }
    if (name == nickName_) return;
    nickName_ = name;
    if (IsConnected()) Send(wire::SetNickName{name});
}

// Starts a new session and returns true while the attempt is under way; the result comes later as
// OnConnectedToMaster or OnDisconnected. Everything an earlier session may have left is reset
// first, because ConnectionEnded and Handle choose their path by the hop, the ticket, the pending
// failure and the closing cause.
bool NetworkClient::ConnectUsingSettings(const NetworkSettings& settings) {
    if (state_ != State::Disconnected) {
        device_.log.Warning("ConnectUsingSettings: already connected or connecting");
        return false;
    }
    settings_ = settings;
    targetHost_ = settings.host;
    targetPort_ = settings.port;
    hop_ = Hop::None;
    ticket_.reset();
    onRoomHost_ = false;
    pendingFailure_.reset();
    triedLocalService_ = false;
    disconnectRequested_ = false;
    disconnectCause_ = DisconnectCause::None;
    closingCause_ = DisconnectCause::None;
    disconnectReason_.clear();
    std::unique_ptr<ClientTransport> transport = MakeTransport();
    // No callback is made in this case; the return value and the log are the only signs.
    if (!transport) return false;
    transport_ = std::move(transport);
    StartConnect();
    // StartConnect may already have called Fail, for instance for an unknown host. OnDisconnected
    // has then run before this returns false.
    return state_ == State::Connecting;
}

std::unique_ptr<ClientTransport> NetworkClient::MakeTransport() {
    // A fresh transport for every connection: nothing of an earlier one can arrive on it.
    std::string error;
    std::unique_ptr<ClientTransport> transport =
        settings_.makeTransport ? settings_.makeTransport(device_) : MakeEnetTransport(error);
    // Only MakeEnetTransport fills in error, so a null from the settings' own maker is logged with
    // the general text.
    if (!transport) device_.log.Error(error.empty() ? "Could not make a network transport" : error);
    return transport;
}

// The retry time and the rejoin deadline are both taken from this clock and compared with it; a
// value from another clock must not be mixed in.
double NetworkClient::Now() const {
    return device_.time.unscaledTime;
}

// Connects transport_ to the current target, so both must be set before the call. The target is
// the front service or, after a redirect, a room host.
void NetworkClient::StartConnect() {
    connectionEnded_ = false;
    // Seconds become milliseconds with a floor of a tenth of a second: 5 gives 5000, and 0 or a
    // negative value gives 100.
    auto ms = static_cast<uint32_t>(std::max(0.1f, settings_.connectTimeout) * 1000);
    const ClientTransport::ConnectResult result = transport_->Connect(targetHost_, targetPort_, ms);
    // While rejoining, a failed start is not the end of the session: the room state stays, and
    // Poll tries again until the deadline.
    if (rejoining_ && result != ClientTransport::ConnectResult::Started) {
        state_ = State::Waiting;  // tried again at the next attempt
        return;
    }
    switch (result) {
        case ClientTransport::ConnectResult::Started:
            state_ = State::Connecting;
            break;
        case ClientTransport::ConnectResult::UnknownHost:
            device_.log.Error("Unknown room service host: " + wire::Printable(targetHost_));
            Fail(DisconnectCause::ServerUnreachable, "unknown host");
            break;
        case ClientTransport::ConnectResult::Failed:
            Fail(DisconnectCause::ServerUnreachable, "no connection could be started");
            break;
    }
}

// Ends the session on the caller's wish. With a live connection this only starts the goodbye, and
// OnDisconnected follows from a later Poll; during a rejoin there is no goodbye to wait for, so
// the callbacks run inside this call.
void NetworkClient::Disconnect() {
    if (state_ == State::Disconnected || state_ == State::Disconnecting) return;
    // Makes ConnectionEnded report ClientDisconnect, and keeps it from rejoining or going back to
    // the front.
    disconnectRequested_ = true;
    if (rejoining_) {
        rejoining_ = false;
        if (transport_) transport_->DisconnectNow();
        transport_.reset();
        Fail(DisconnectCause::ClientDisconnect, "");
        return;
    }
    // Going away on purpose is a leave: the room does not hold the seat.
    if (IsConnected() && InRoom()) Send(wire::LeaveRoom{false});
    state_ = State::Disconnecting;
    if (transport_) transport_->Disconnect();
}

// The local and master flags are worked out from localActor_ and masterActor_ at this moment, so
// those must be current first. The result is a copy: it does not change when the master switches
// later.
RoomMember NetworkClient::MakeMember(const wire::MemberEntry& e) const {
    return RoomMember{e.actorNumber, e.nickName, e.actorNumber == localActor_,
                      e.actorNumber == masterActor_};
}

// Outside a room only the nickname and the local flag are filled in.
RoomMember NetworkClient::LocalPlayer() const {
    RoomMember m;
    m.nickName = nickName_;
    m.isLocal = true;
    if (InRoom()) {
        m.actorNumber = localActor_;
        m.isMasterClient = IsMasterClient();
    }
    return m;
}

// Members come in rising actor number, because TakeRoomState sorts them and a member entering
// later is inserted in place.
std::vector<RoomMember> NetworkClient::PlayerList() const {
    std::vector<RoomMember> out;
    if (!InRoom()) return out;
    for (const wire::MemberEntry& e : members_) out.push_back(MakeMember(e));
    return out;
}

std::vector<RoomMember> NetworkClient::PlayerListOthers() const {
    std::vector<RoomMember> out = PlayerList();
    std::erase_if(out, [](const RoomMember& m) { return m.isLocal; });
    return out;
}

std::optional<RoomMember> NetworkClient::MasterClient() const {
    if (!InRoom()) return std::nullopt;
    return MemberByActor(masterActor_);
}

// An actor that is not in the list still gives a member, with its number and an empty name, so a
// call or notice about somebody who has left can be passed on. The test against 0 keeps actor 0
// from counting as local outside a room, where localActor_ is 0.
RoomMember NetworkClient::MemberByActor(int actorNumber) const {
    for (const wire::MemberEntry& e : members_) {
        if (e.actorNumber == actorNumber) return MakeMember(e);
    }
    return RoomMember{actorNumber, "", actorNumber == localActor_ && localActor_ != 0, false};
}

bool NetworkClient::Ready(const char* operation) const {
    if (IsConnected()) return true;
    device_.log.Warning(std::string(operation) + ": not connected to the room service");
    return false;
}

// Checks the connection first, so a caller who is offline gets one warning and not a second one
// about the room.
bool NetworkClient::InRoomFor(const char* operation) const {
    if (!Ready(operation)) return false;
    if (InRoom()) return true;
    device_.log.Warning(std::string(operation) + ": not in a room");
    return false;
}

// True means the transport took the message, not that the service received it.
bool NetworkClient::Send(const wire::Message& m) {
    if (!transport_) return false;
    wire::Bytes bytes = wire::Encode(m);
    // Checked before the transport sees it, so the log can name the message and its size.
    if (bytes.size() > wire::MAX_MESSAGE_BYTES) {
        device_.log.Error(std::string(wire::MessageName(m)) + " is too large to send (" +
                          std::to_string(bytes.size()) + " bytes)");
        return false;
    }
    // A latest-value call is replaced by the next one: it goes unreliable on its own channel.
    // Everything else is reliable and ordered.
    if (const auto* call = std::get_if<wire::Call>(&m);
        call && call->buffering == wire::Buffering::Latest) {
        return transport_->Send(wire::LATEST_CHANNEL, bytes, false);
    }
    return transport_->Send(wire::RELIABLE_CHANNEL, bytes, true);
}

bool NetworkClient::JoinLobby() {
    if (!Ready("JoinLobby")) return false;
    if (InRoom()) {
        device_.log.Warning("JoinLobby: leave the room first");
        return false;
    }
    // inLobby_ is not set here; it changes when the service answers with LobbyJoined.
    return Send(wire::JoinLobby{});
}

bool NetworkClient::LeaveLobby() {
    // Not being in the lobby gives false without a log line.
    if (!Ready("LeaveLobby") || !inLobby_) return false;
    return Send(wire::LeaveLobby{});
}

namespace {
// A theme tag may be empty (no theme).
bool CheckTheme(Log& log, const char* operation, const std::string& theme) {
    if (theme.size() <= wire::MAX_THEME_BYTES && wire::IsValidUtf8(theme)) return true;
    log.Error(std::string(operation) + ": a room theme must be at most " +
              std::to_string(wire::MAX_THEME_BYTES) + " bytes of UTF-8");
    return false;
}

// A null options means a plain join, where only the name is checked.
bool CheckRoomRequest(Log& log, const char* operation, const std::string& name,
                      const RoomOptions* options) {
    if (!ValidName(name, wire::MAX_ROOM_NAME_BYTES)) {
        log.Error(std::string(operation) + ": a room name must be 1 to " +
                  std::to_string(wire::MAX_ROOM_NAME_BYTES) + " bytes of UTF-8");
        return false;
    }
    // 0 passes as well as every count up to the limit.
    if (options && (options->maxPlayers < 0 || options->maxPlayers > wire::MAX_ROOM_MEMBERS)) {
        log.Error(std::string(operation) + ": maxPlayers must be 0 to " +
                  std::to_string(wire::MAX_ROOM_MEMBERS));
        return false;
    }
    return !options || CheckTheme(log, operation, options->theme);
}
}  // namespace

bool NetworkClient::CreateRoom(const std::string& name, const RoomOptions& options) {
    if (!Ready("CreateRoom") || !CheckRoomRequest(device_.log, "CreateRoom", name, &options))
        return false;
    if (InRoom() || joining_) {
        device_.log.Warning("CreateRoom: already in or joining a room");
        return false;
    }
    // joining_ blocks a second request until JoinedRoom, a refusal or the end of the session
    // clears it. If the send fails it stays false, so the caller can try again at once.
    joining_ = Send(wire::CreateRoom{name, options});
    return joining_;
}

bool NetworkClient::JoinRoom(const std::string& name, const std::string& expectedTheme) {
    // The theme is checked on its own, since a plain join has no options to carry it.
    if (!Ready("JoinRoom") || !CheckRoomRequest(device_.log, "JoinRoom", name, nullptr) ||
        !CheckTheme(device_.log, "JoinRoom", expectedTheme)) {
        return false;
    }
    if (InRoom() || joining_) {
        device_.log.Warning("JoinRoom: already in or joining a room");
        return false;
    }
    joining_ = Send(wire::JoinRoom{name, expectedTheme});
    return joining_;
}

bool NetworkClient::JoinOrCreateRoom(const std::string& name, const RoomOptions& options) {
    if (!Ready("JoinOrCreateRoom") ||
        !CheckRoomRequest(device_.log, "JoinOrCreateRoom", name, &options)) {
        return false;
    }
    if (InRoom() || joining_) {
        device_.log.Warning("JoinOrCreateRoom: already in or joining a room");
        return false;
    }
    joining_ = Send(wire::JoinOrCreateRoom{name, options});
    return joining_;
}

bool NetworkClient::JoinRandomRoom(int expectedMaxPlayers, const std::string& expectedTheme) {
    if (!Ready("JoinRandomRoom") || !CheckTheme(device_.log, "JoinRandomRoom", expectedTheme))
        return false;
    if (InRoom() || joining_) {
        device_.log.Warning("JoinRandomRoom: already in or joining a room");
        return false;
    }
    // The player count is brought into range rather than refused as in CreateRoom: -3 is sent as
    // 0.
    joining_ = Send(wire::JoinRandomRoom{std::clamp(expectedMaxPlayers, 0, wire::MAX_ROOM_MEMBERS),
                                         expectedTheme});
    return joining_;
}

// Asks the service to let this client out of the room; room_ stays until LeftRoom arrives. During
// a rejoin there is no connection to ask on, so leaving gives up the whole session, and OnLeftRoom
// and OnDisconnected run before this returns true.
bool NetworkClient::LeaveRoom(bool becomeInactive) {
    if (rejoining_ && InRoom()) {
        device_.log.Info("Leaving room \"" + wire::Printable(room_->name) +
                         "\" while its connection is being restored; the rejoin is given up");
        rejoining_ = false;
        if (transport_) transport_->DisconnectNow();
        transport_.reset();
        // The last argument says that the log already has its line, written above.
        Fail(DisconnectCause::ConnectionLost, "the room was left while rejoining", true);
        return true;
    }
    if (!InRoomFor("LeaveRoom")) return false;
    if (!Send(wire::LeaveRoom{becomeInactive})) return false;
    // From here until the room state is reset, member and master changes are still recorded but no
    // longer reported to the callbacks.
    leaving_ = true;
    return true;
}

bool NetworkClient::SetRoomOpen(bool open) {
    if (!InRoomFor("SetRoomOpen")) return false;
    if (!IsMasterClient()) {
        device_.log.Warning("SetRoomOpen: only the master client may change the room");
        return false;
    }
    // The local copy changes at once, without waiting for the service. The message carries both
    // flags, so the unchanged one has to go along with its present value.
    room_->isOpen = open;
    return Send(wire::SetRoomFlags{room_->isOpen, room_->isVisible});
}

bool NetworkClient::SetRoomVisible(bool visible) {
    if (!InRoomFor("SetRoomVisible")) return false;
    if (!IsMasterClient()) {
        device_.log.Warning("SetRoomVisible: only the master client may change the room");
        return false;
    }
    room_->isVisible = visible;
    return Send(wire::SetRoomFlags{room_->isOpen, room_->isVisible});
}

bool NetworkClient::SetMasterClient(const RoomMember& member) {
    if (!InRoomFor("SetMasterClient")) return false;
    // masterActor_ is left alone here; it follows when MasterSwitched arrives.
    return Send(wire::SetMaster{member.actorNumber});
}

bool NetworkClient::CloseConnection(const RoomMember& member) {
    if (!InRoomFor("CloseConnection")) return false;
    // Off unless the game enables it, so that a stray call cannot remove a member.
    if (!enableCloseConnection) {
        device_.log.Error("CloseConnection: closing connections is not enabled on this client");
        return false;
    }
    return Send(wire::CloseConnection{member.actorNumber});
}

// The scene is loaded here in every case. Only a connected master also sends it to the room, where
// members that sync scenes follow through LevelLoaded; a scene name that breaks the limits is
// logged and not sent, but still loaded locally.
void NetworkClient::LoadLevel(const std::string& scene) {
    if (InRoom() && IsConnected()) {
        if (IsMasterClient()) {
            if (ValidName(scene, wire::MAX_SCENE_NAME_BYTES)) {
                Send(wire::LoadLevel{scene});
            } else {
                device_.log.Error("LoadLevel: a scene name must be 1 to " +
                                  std::to_string(wire::MAX_SCENE_NAME_BYTES) + " bytes of UTF-8");
            }
        } else {
            device_.log.Error("LoadLevel: only the master client loads levels for the room; '" +
                              scene + "' is loaded here only");
        }
    }
    RequestLoad(scene);
}

void NetworkClient::RequestLoad(const std::string& scene) {
    device_.scenes.LoadScene(scene);
    // Stops Poll from handling further messages until the load has taken place. Otherwise a call
    // sent right after the level change would look for its view in the old scene.
    holdForLoad_ = true;
}

// Null and targets already present are ignored, so a target hears each event once. The client
// keeps a plain pointer, so a target has to be removed before it is destroyed.
void NetworkClient::AddCallbackTarget(NetworkCallbacks* target) {
    if (target && std::find(targets_.begin(), targets_.end(), target) == targets_.end()) {
        targets_.push_back(target);
    }
}

void NetworkClient::RemoveCallbackTarget(NetworkCallbacks* target) {
    auto it = std::find(targets_.begin(), targets_.end(), target);
    if (it == targets_.end()) return;
    // Erasing during a round would shift the later targets down by one, and Notify would skip the
    // next of them.
    if (notifying_ > 0) {
        *it = nullptr;  // compacted once the callbacks are done
    } else {
        targets_.erase(it);
    }
}

// Calls f on each target, and may be nested when a callback causes another event. The loop goes by
// index because a callback may add targets and so move the vector's storage; n is fixed
// beforehand, so such a target first hears a later event. Emptied places are removed only when the
// outermost round ends, since an outer loop still relies on its indexes.
template <class F>
void NetworkClient::Notify(F f) {
    ++notifying_;
    for (size_t i = 0, n = targets_.size(); i < n; ++i) {
        if (targets_[i]) f(*targets_[i]);
    }
    if (--notifying_ == 0) std::erase(targets_, nullptr);
}

// A view registered twice is kept once. The pointers are not owned, so a view must be unregistered
// before it goes away.
void NetworkClient::RegisterView(NetworkView* view) {
    if (std::find(views_.begin(), views_.end(), view) == views_.end()) views_.push_back(view);
}

void NetworkClient::UnregisterView(NetworkView* view) {
    std::erase(views_, view);
}

// Several views may share a number. An active one wins wherever it stands in the list, and the
// first inactive one is used only if there is none: with an inactive and then an active view 7,
// the active one is returned. Views being destroyed do not count.
NetworkView* NetworkClient::FindView(uint32_t viewId) const {
    NetworkView* found = nullptr;
    for (NetworkView* v : views_) {
        if (static_cast<uint32_t>(v->viewID) != viewId || v->IsDestroying()) continue;
        if (v->gameObject().activeInHierarchy()) return v;
        if (!found) found = v;
    }
    return found;
}

// Checks the call, decides whether it runs here, goes to the service or both, and then does so.
// The bounds are checked before the connection, so a faulty call is reported even while rejoining
// or offline. False means that it was neither sent nor run.
bool NetworkClient::SendCall(NetworkView& view, const std::string& name, const CallOptions& options,
                             std::vector<wire::Value> args) {
    std::string what = "call '" + name + "' on view " + std::to_string(view.viewID);
    if (view.viewID <= 0) {
        device_.log.Error(what + ": the view has no view number");
        return false;
    }
    if (!ValidName(name, wire::MAX_CALL_NAME_BYTES) || args.size() > wire::MAX_CALL_ARGUMENTS) {
        device_.log.Error(what + ": the name or the number of arguments is out of bounds");
        return false;
    }
    for (const wire::Value& v : args) {
        if (const auto* s = std::get_if<std::string>(&v); s && !wire::IsValidUtf8(*s)) {
            device_.log.Error(what + ": a text argument is not valid UTF-8");
            return false;
        }
    }
    if (rejoining_) {
        // Nothing to send on; the master's picture brings this device up to date afterwards.
        if (!std::exchange(callsDroppedNoted_, true)) {
            device_.log.Info("Calls are not sent while the connection to the room is restored");
        }
        return false;
    }
    if (!InRoomFor(what.c_str())) return false;

    // Taken before sending, so the local run sees the sender and master as they were when the call
    // was made.
    CallInfo local{LocalPlayer(), IsMasterClient()};
    bool runHere = false;
    bool send = true;
    switch (options.target) {
        case Target::All:
            // A plain All runs here and is sent as well; with viaServer it is only sent.
            runHere = !options.viaServer;
            break;
        case Target::Others:
            break;
        case Target::Master:
            // The master calling the master needs no network: the call runs here and nothing is
            // sent.
            if (IsMasterClient()) {
                runHere = true;
                send = false;
            }
            break;
        case Target::Member:
            if (options.targetActor == localActor_) {
                runHere = true;
                send = false;
            }
            break;
    }
    if ((options.target == Target::Master || options.target == Target::Member) &&
        options.buffering != Buffering::None) {
        // Only a warning; the call still goes out.
        device_.log.Warning(what + ": calls to one member are not buffered");
    }
    if (send) {
        wire::Call call{static_cast<uint32_t>(view.viewID),
                        name,
                        options.target,
                        options.targetActor,
                        options.buffering,
                        options.viaServer,
                        {}};
        // The arguments are needed again for the local run below, so they are copied; without a
        // local run they can be moved.
        if (runHere) {
            call.args = args;
        } else {
            call.args = std::move(args);
        }
        // A call that could not be sent is not run here either, so this device does not get ahead
        // of the others.
        if (!Send(call)) return false;
    }
    if (runHere) view.Deliver(name, args, local);
    return true;
}

// One step of the session: first the rejoin timers, then the transport's events, then the queued
// messages, and last the end of the connection. The transport is emptied even while messages are
// held back for a level load, so the connection is kept served meanwhile.
void NetworkClient::Poll() {
    holdForLoad_ = false;  // a load asked for earlier has happened at the end of that frame
    if (rejoining_) {
        const double now = Now();
        if (state_ == State::Waiting) {
            // The deadline is tested before the retry time, so no new attempt starts once the time
            // is over.
            if (now >= rejoinDeadline_) {
                RejoinFailed("the time to rejoin is over");
                return;
            }
            if (now >= nextAttempt_) AttemptRejoin();
        } else if (now >= rejoinDeadline_ + std::max(1.0f, settings_.connectTimeout)) {
            // An attempt that neither ends nor gets an answer does not hold the device forever.
            RejoinFailed("the room service did not answer in time");
            return;
        }
    }
    if (!transport_) return;
    TransportEvent ev;
    while (transport_->Poll(ev)) {
        switch (ev.type) {
            case TransportEvent::Type::Connected:
                // A transport connection is not yet a session: state_ becomes Connected only when
                // the service answers the Hello with Welcome. The short limit for connecting is
                // replaced by the one for a silent peer.
                state_ = State::Handshaking;
                transport_->SetPeerTimeout(settings_.peerTimeoutMs);
                Send(wire::Hello{wire::PROTOCOL_VERSION, nickName_});
                break;
            case TransportEvent::Type::Received: {
                // Once the connection has been ended, nothing more from it is taken in.
                if (connectionEnded_) break;
                wire::DecodeResult r = wire::Decode(ev.bytes);
                // Bytes that cannot be decoded, or a message that only clients send, end the
                // connection as a protocol error.
                if (!r.message || wire::IsClientMessage(*r.message)) {
                    device_.log.Error("The room service sent a bad message: " +
                                      (r.message ? std::string("a client message") : r.error));
                    closingCause_ = DisconnectCause::ProtocolError;
                    transport_->DisconnectNow();
                    // DisconnectNow produces no event, so the end is noted by hand.
                    connectionEnded_ = true;
                    break;
                }
                inbox_.push_back(std::move(*r.message));
                break;
            }
            case TransportEvent::Type::Disconnected:
                connectionEnded_ = true;
                break;
        }
    }
    // The hold is tested before each message because handling one may request a load; the rest
    // then waits for the next Poll.
    while (!inbox_.empty() && !holdForLoad_) {
        wire::Message m = std::move(inbox_.front());
        // Taken out before it is handled, since Handle may clear the inbox when it switches
        // connections or fails.
        inbox_.pop_front();
        Handle(m);
    }
    // What arrived before the end counts first, such as a Closing message with the reason. With
    // messages held for a load, the end waits too.
    if (connectionEnded_ && inbox_.empty()) ConnectionEnded();
}

// Decides what the end of a connection means. The order matters: a rejoin attempt, then a failed
// hop to a room host, then an unanswered first attempt that a local service may rescue, and only
// then a real disconnect or the start of a rejoin.
void NetworkClient::ConnectionEnded() {
    connectionEnded_ = false;
    State was = state_;
    if (rejoining_) {
        RejoinAttemptEnded();
        return;
    }
    if (hop_ == Hop::ToHost && !disconnectRequested_) {
        // The room host could not be reached or closed the connection: the join did not work.
        const RoomOperation op =
            RoomOperationOf(ticket_ ? ticket_->operation : wire::Operation::JoinRoom);
        const std::string why = disconnectReason_.empty()
                                    ? std::string("the room's host could not be reached")
                                    : disconnectReason_;
        device_.log.Warning("Joining a room failed: " + wire::Printable(why));
        // Kept until the front has welcomed the client again, so a callback that tries another
        // join has a connection for it. The reason is a copy, because ReturnToFront clears
        // disconnectReason_.
        pendingFailure_ = JoinFailure{op, JoinError::InvalidRequest, why};
        joining_ = false;
        ReturnToFront();
        return;
    }
    hop_ = Hop::None;
    // Only an attempt that nobody answered, at a loopback host, may start a service in this
    // process.
    if (was == State::Connecting && !triedLocalService_ && settings_.startLocalService &&
        IsLoopback(settings_.host)) {
        // Set before the attempt, so if the new service does not answer either, the next pass
        // falls through to ServerUnreachable instead of looping.
        triedLocalService_ = true;
        device_.log.Info("No room service answers at " + settings_.host + ":" +
                         std::to_string(settings_.port) + "; starting one in this process");
        if (settings_.startLocalService(settings_.host, settings_.port)) {
            StartConnect();
            return;
        }
        device_.log.Warning("The room service could not be started in this process");
    }
    DisconnectCause cause;
    // The client's own wish comes first, then the cause noted from the service or a protocol
    // error, and last what the state tells. Only a loss without any stated cause can lead to a
    // rejoin.
    if (disconnectRequested_) {
        cause = DisconnectCause::ClientDisconnect;
    } else if (closingCause_ != DisconnectCause::None) {
        cause = closingCause_;
    } else if (was == State::Connecting) {
        cause = DisconnectCause::ServerUnreachable;
    } else {
        cause = DisconnectCause::ConnectionLost;
        if (CanRejoin()) {
            StartRejoin();
            return;
        }
    }
    Fail(cause, disconnectReason_);
}

bool NetworkClient::CanRejoin() const {
    // The token and the grace time come with the room state on joining; a grace time of 0 means
    // there is no seat to return to.
    return settings_.rejoin && InRoom() && rejoinToken_ && rejoinGraceSeconds_ > 0 &&
           !disconnectRequested_;
}

// Keeps room_, the member list and the token while the connection is rebuilt, so HandleRejoined
// can compare the old room with the new.
void NetworkClient::StartRejoin() {
    rejoining_ = true;
    callsDroppedNoted_ = false;
    // The grace time counts from the moment the loss is noticed: 30 seconds at clock time 100
    // gives a deadline of 130.
    rejoinDeadline_ = Now() + rejoinGraceSeconds_;
    device_.log.Warning("Connection to the room service lost; rejoining room \"" +
                        wire::Printable(room_->name) + "\"");
    Notify([](NetworkCallbacks& t) { t.OnConnectionInterrupted(); });
    if (!rejoining_) return;  // a callback gave it up
    AttemptRejoin();
}

// Makes one attempt on a new transport, to the same target as before, so a client on a room host
// goes back to that host and not to the front.
void NetworkClient::AttemptRejoin() {
    // Counted from the start of the attempt: one that fails after 0.2 seconds is followed by a
    // wait of about 0.8, and one that took longer than a second is repeated at the next Poll.
    nextAttempt_ = Now() + REJOIN_RETRY_SECONDS;
    // RejoinAttemptEnded judges by these two, so what an earlier attempt left must not remain.
    closingCause_ = DisconnectCause::None;
    disconnectReason_.clear();
    std::unique_ptr<ClientTransport> transport = MakeTransport();
    if (!transport) {
        state_ = State::Waiting;
        return;
    }
    transport_ = std::move(transport);
    StartConnect();
}

void NetworkClient::RejoinAttemptEnded() {
    // A full service may have room again at the next attempt; any other refusal is final.
    if (closingCause_ != DisconnectCause::None && closingCause_ != DisconnectCause::ServerFull) {
        RejoinFailed(disconnectReason_.empty() ? DisconnectCauseName(closingCause_)
                                               : wire::Printable(disconnectReason_));
        return;
    }
    state_ = State::Waiting;
    // Checked here as well, so an attempt that ends too late does not wait for another Poll.
    if (Now() >= rejoinDeadline_) RejoinFailed("the time to rejoin is over");
}

void NetworkClient::RejoinFailed(const std::string& reason) {
    // Copied now, because Fail resets the room.
    const std::string name = room_ ? room_->name : "";
    rejoining_ = false;
    if (transport_) transport_->DisconnectNow();
    transport_.reset();
    device_.log.Warning("Could not rejoin room \"" + wire::Printable(name) + "\" (" + reason +
                        "); disconnected from the room service");
    // The cause stays ConnectionLost, whatever the reason text says. The line above has been
    // logged, so Fail writes none.
    Fail(DisconnectCause::ConnectionLost, reason, true);
}

// Moves a pending join to the room host that holds the room. Accepted only while a join is waiting
// and no hop is under way, so a room host cannot send the client on to yet another one. joining_
// stays true through the move.
void NetworkClient::FollowRedirect(const wire::Redirect& m) {
    if (!joining_ || InRoom() || hop_ != Hop::None) {
        device_.log.Warning("The room service sent a redirect that was not asked for; ignored");
        return;
    }
    // Kept until the host's Welcome, which is answered with this ticket instead of a new join
    // request.
    ticket_ = wire::UseTicket{m.operation, m.name, m.ticket};
    hop_ = Hop::ToHost;
    // An empty host means the same host as the front, only on another port.
    targetHost_ = m.host.empty() ? settings_.host : m.host;
    targetPort_ = m.port;
    device_.log.Info("Room \"" + wire::Printable(m.name) + "\" is on room host " +
                     wire::Printable(targetHost_) + ":" + std::to_string(m.port));
    SwitchConnection();
}

// Reconnects to the front service after leaving a room host or failing to join there. Its Welcome
// completes the way back: the lobby is joined again if needed, and a waiting join failure is
// reported.
void NetworkClient::ReturnToFront() {
    onRoomHost_ = false;
    ticket_.reset();
    hop_ = Hop::ToFront;
    targetHost_ = settings_.host;
    targetPort_ = settings_.port;
    SwitchConnection();
}

void NetworkClient::SwitchConnection() {
    // This raises no Disconnected event, so leaving on purpose is not taken for a lost connection.
    if (transport_) transport_->DisconnectNow();
    inbox_.clear();  // nothing more from the connection left behind counts
    closingCause_ = DisconnectCause::None;
    disconnectReason_.clear();
    transport_ = MakeTransport();
    if (!transport_) {
        Fail(DisconnectCause::ServerUnreachable, "no network transport");
        return;
    }
    StartConnect();
}

// The common end of a session. All state is reset before the first callback runs, so a callback
// sees a disconnected client and may connect again at once. A disconnect the client asked for, or
// one already logged by the caller, writes no log line.
void NetworkClient::Fail(DisconnectCause cause, const std::string& reason, bool logged) {
    // Read before ResetRoom, to decide whether OnLeftRoom is due; it is sent before
    // OnDisconnected.
    bool wasInRoom = room_.has_value();
    hop_ = Hop::None;
    ticket_.reset();
    onRoomHost_ = false;
    pendingFailure_.reset();
    targetHost_ = settings_.host;
    targetPort_ = settings_.port;
    connectionEnded_ = false;
    rejoining_ = false;
    state_ = State::Disconnected;
    disconnectCause_ = cause;
    disconnectReason_ = reason;
    inLobby_ = false;
    joining_ = false;
    ResetRoom();
    inbox_.clear();
    if (cause != DisconnectCause::ClientDisconnect && !logged) {
        device_.log.Warning(std::string("Disconnected from the room service: ") +
                            DisconnectCauseName(cause) +
                            (reason.empty() ? "" : " (" + reason + ")"));
    }
    if (wasInRoom) Notify([](NetworkCallbacks& t) { t.OnLeftRoom(); });
    Notify([cause](NetworkCallbacks& t) { t.OnDisconnected(cause); });
}

void NetworkClient::ResetRoom() {
    room_.reset();
    rejoinToken_.reset();
    members_.clear();
    // 0 stands for no actor; MemberByActor relies on it.
    localActor_ = 0;
    masterActor_ = 0;
    leaving_ = false;
}

// Handles one message by its type; a type without a branch here is ignored. A return leaves only
// the visitor, which ends the work on this message. State is changed before the callbacks run,
// since they may call back into the client, and they are given local copies rather than the
// client's own members.
void NetworkClient::Handle(wire::Message& message) {
    std::visit(
        [&](auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, wire::Welcome>) {
                state_ = State::Connected;
                triedLocalService_ = true;  // a service answers: none is started from now on
                // A rejoin goes on with the token from the old connection; OnConnectedToMaster is
                // not sent, because for the game the room was never left.
                if (rejoining_) {
                    if (room_ && rejoinToken_) {
                        Send(wire::Rejoin{room_->name, localActor_, *rejoinToken_});
                    }
                    return;
                }
                // On a room host the ticket takes the place of the join request, and the game is
                // not told about the change of connection.
                if (hop_ == Hop::ToHost && ticket_) {
                    Send(*ticket_);
                    return;
                }
                if (hop_ == Hop::ToFront) {
                    hop_ = Hop::None;
                    if (inLobby_) backInLobby_ = Send(wire::JoinLobby{});  // the lobby it was in
                    if (pendingFailure_) {
                        // Moved out and cleared before the callbacks, so a new join started inside
                        // one does not meet the old failure. OnJoinFailed then stands in for
                        // OnConnectedToMaster.
                        JoinFailure f = std::move(*pendingFailure_);
                        pendingFailure_.reset();
                        Notify([&f](NetworkCallbacks& t) { t.OnJoinFailed(f); });
                        return;
                    }
                }
                Notify([](NetworkCallbacks& t) { t.OnConnectedToMaster(); });
            } else if constexpr (std::is_same_v<T, wire::Closing>) {
                // Only noted here; the session ends when the transport reports the disconnect, and
                // ConnectionEnded then uses this cause and reason.
                closingCause_ = CauseOf(m.code);
                disconnectReason_ = m.reason;
                device_.log.Warning("The room service closes the connection: " +
                                    wire::Printable(m.reason));
            } else if constexpr (std::is_same_v<T, wire::LobbyJoined>) {
                inLobby_ = true;
                // A lobby joined again after a hop is not announced, as the game was not told that
                // it had left.
                if (std::exchange(backInLobby_, false)) return;  // the same lobby as before the hop
                Notify([](NetworkCallbacks& t) { t.OnJoinedLobby(); });
            } else if constexpr (std::is_same_v<T, wire::LobbyLeft>) {
                inLobby_ = false;
                Notify([](NetworkCallbacks& t) { t.OnLeftLobby(); });
            } else if constexpr (std::is_same_v<T, wire::RoomList>) {
                // The count is taken from the message and not from the length of the list.
                roomCount_ = static_cast<int>(m.roomCount);
                roomList_.clear();
                for (const wire::RoomListEntry& e : m.rooms) {
                    roomList_.push_back(
                        {e.name, e.playerCount, e.maxPlayers, e.isOpen, e.isVisible, e.theme});
                }
                std::vector<RoomInfo> list = roomList_;
                Notify([&list](NetworkCallbacks& t) { t.OnRoomListUpdate(list); });
            } else if constexpr (std::is_same_v<T, wire::RoomListChanges>) {
                roomCount_ = static_cast<int>(m.roomCount);
                // Removals go first, so a room named in both lists ends up present, with its new
                // data.
                for (const std::string& name : m.removed) {
                    std::erase_if(roomList_, [&name](const RoomInfo& r) { return r.name == name; });
                }
                for (const wire::RoomListEntry& e : m.changed) {
                    RoomInfo info{e.name,   e.playerCount, e.maxPlayers,
                                  e.isOpen, e.isVisible,   e.theme};
                    auto it = std::find_if(roomList_.begin(), roomList_.end(),
                                           [&e](const RoomInfo& r) { return r.name == e.name; });
                    // A known room is replaced in its place, a new one goes to the end.
                    if (it != roomList_.end()) {
                        *it = std::move(info);
                    } else {
                        roomList_.push_back(std::move(info));
                    }
                }
                std::vector<RoomInfo> list = roomList_;
                Notify([&list](NetworkCallbacks& t) { t.OnRoomListUpdate(list); });
            } else if constexpr (std::is_same_v<T, wire::JoinedRoom>) {
                HandleJoined(m);
            } else if constexpr (std::is_same_v<T, wire::Rejoined>) {
                HandleRejoined(m);
            } else if constexpr (std::is_same_v<T, wire::ServiceNotice>) {
                const std::string text = wire::Printable(m.text);
                device_.log.Warning("The room service says: " + text);
                Notify([&text](NetworkCallbacks& t) { t.OnServiceNotice(text); });
            } else if constexpr (std::is_same_v<T, wire::Redirect>) {
                FollowRedirect(m);
            } else if constexpr (std::is_same_v<T, wire::MemberReturned>) {
                if (!InRoom() || rejoining_) return;
                RoomMember member = MemberByActor(m.actorNumber);
                Notify([&member](NetworkCallbacks& t) { t.OnMemberReturned(member); });
            } else if constexpr (std::is_same_v<T, wire::OperationFailed>) {
                std::string reason = wire::Printable(m.reason);
                switch (m.operation) {
                    case wire::Operation::CreateRoom:
                    case wire::Operation::JoinRoom:
                    case wire::Operation::JoinOrCreateRoom:
                    case wire::Operation::JoinRandomRoom: {
                        // Cleared before any callback, so the game can ask for another room from
                        // inside OnJoinFailed.
                        joining_ = false;
                        JoinFailure f{RoomOperationOf(m.operation), m.code, reason};
                        device_.log.Warning("Joining a room failed: " + reason);
                        if (hop_ == Hop::ToHost) {
                            // Said once the front has the client back, so that it can try again.
                            pendingFailure_ = std::move(f);
                            ReturnToFront();
                            break;
                        }
                        Notify([&f](NetworkCallbacks& t) { t.OnJoinFailed(f); });
                        break;
                    }
                    case wire::Operation::Rejoin:
                        // A refusal that arrives after the rejoin has been given up has no effect.
                        if (rejoining_) RejoinFailed("the room service refused: " + reason);
                        break;
                    case wire::Operation::Call:
                        // A call sent as the room was being left arrives after the leave: it
                        // had nowhere to go, and nothing is lost.
                        if (m.code == wire::ErrorCode::NotInRoom) {
                            device_.log.Info(
                                "A call reached the room service after its room was "
                                "left; dropped");
                            break;
                        }
                        device_.log.Warning("The room service refused a request: " + reason);
                        break;
                    default:
                        device_.log.Warning("The room service refused a request: " + reason);
                        break;
                }
            } else if constexpr (std::is_same_v<T, wire::LeftRoom>) {
                ResetRoom();
                Notify([](NetworkCallbacks& t) { t.OnLeftRoom(); });
                // The state is tested again because a callback above may have disconnected; the
                // client must not then connect to the front.
                if (onRoomHost_ && state_ == State::Connected) {
                    // The lobby is on the front: OnConnectedToMaster follows once it is reached.
                    inLobby_ = false;
                    ReturnToFront();
                    return;
                }
                Notify([](NetworkCallbacks& t) { t.OnConnectedToMaster(); });
            } else if constexpr (std::is_same_v<T, wire::MemberEntered>) {
                if (!room_) return;
                // Keeps the list sorted by actor number: 3 entering a list of 1, 2 and 5 goes in
                // before 5.
                auto at = std::lower_bound(
                    members_.begin(), members_.end(), m.member.actorNumber,
                    [](const wire::MemberEntry& e, int32_t a) { return e.actorNumber < a; });
                members_.insert(at, m.member);
                room_->playerCount = static_cast<int>(members_.size());
                RoomMember member = MakeMember(m.member);
                if (!leaving_)
                    Notify([&member](NetworkCallbacks& t) { t.OnMemberEntered(member); });
            } else if constexpr (std::is_same_v<T, wire::MemberLeft>) {
                if (!room_) return;
                // Built before the entry is erased, while the nickname can still be found.
                RoomMember member = MemberByActor(m.actorNumber);
                std::erase_if(members_, [&](const wire::MemberEntry& e) {
                    return e.actorNumber == m.actorNumber;
                });
                room_->playerCount = static_cast<int>(members_.size());
                if (!leaving_) Notify([&member](NetworkCallbacks& t) { t.OnMemberLeft(member); });
            } else if constexpr (std::is_same_v<T, wire::MasterSwitched>) {
                if (!room_) return;
                // Set before the member is built, so that its master flag is already true.
                masterActor_ = m.actorNumber;
                RoomMember master = MemberByActor(m.actorNumber);
                if (!leaving_)
                    Notify([&master](NetworkCallbacks& t) { t.OnMasterSwitched(master); });
            } else if constexpr (std::is_same_v<T, wire::RoomFlags>) {
                if (!room_) return;
                room_->isOpen = m.isOpen;
                room_->isVisible = m.isVisible;
            } else if constexpr (std::is_same_v<T, wire::LevelLoaded>) {
                // A member that does not sync scenes ignores the master's level.
                if (InRoom() && automaticallySyncScene) RequestLoad(m.scene);
            } else if constexpr (std::is_same_v<T, wire::CallDelivery>) {
                HandleCall(m);
            } else if constexpr (std::is_same_v<T, wire::NickNameChanged>) {
                // The list is updated without a callback; members handed out earlier keep the old
                // name.
                for (wire::MemberEntry& e : members_) {
                    if (e.actorNumber == m.actorNumber) e.nickName = m.nickName;
                }
            }
        },
        message);
}

// Completes a join, whether made directly or with a ticket on a room host. The room state is in
// place before the callbacks, and a room's creator hears OnCreatedRoom before OnJoinedRoom.
void NetworkClient::HandleJoined(wire::JoinedRoom& m) {
    if (hop_ == Hop::ToHost) {
        hop_ = Hop::None;
        ticket_.reset();
        // Remembered so that LeftRoom later takes the client back to the front.
        onRoomHost_ = true;
    }
    joining_ = false;
    inLobby_ = false;
    leaving_ = false;
    TakeRoomState(m);
    if (m.created) Notify([](NetworkCallbacks& t) { t.OnCreatedRoom(); });
    Notify([](NetworkCallbacks& t) { t.OnJoinedRoom(); });
    // A member entering late catches up with the master's level before any call is handled.
    FollowLevel(m.level);
}

// Takes over the state that JoinedRoom and Rejoined have in common. The members are moved out of
// the message, so their number is read first and the message's list must not be used afterwards.
template <class M>
void NetworkClient::TakeRoomState(M& m) {
    room_ = Room{m.name,
                 m.options.maxPlayers,
                 m.options.isOpen,
                 m.options.isVisible,
                 static_cast<int>(m.members.size()),
                 m.options.theme};
    members_ = std::move(m.members);
    // The insertion in MemberEntered searches by halves and needs this order.
    std::sort(members_.begin(), members_.end(),
              [](const wire::MemberEntry& a, const wire::MemberEntry& b) {
                  return a.actorNumber < b.actorNumber;
              });
    localActor_ = m.localActor;
    masterActor_ = m.masterActor;
    rejoinToken_ = m.token;
    rejoinGraceSeconds_ = m.graceSeconds;
}

// An empty level means that the message names none. A scene that is already active is not loaded
// again, so a short loss of connection does not restart the level.
void NetworkClient::FollowLevel(const std::string& level) {
    if (automaticallySyncScene && !level.empty() && InRoom() &&
        device_.scenes.GetActiveScene().name != level) {
        RequestLoad(level);
    }
}

// Completes a rejoin and reports what changed meanwhile. The callbacks come in a fixed order:
// rejoined, members gone, members new, a new master, and last the level.
void NetworkClient::HandleRejoined(wire::Rejoined& m) {
    // The answer must name the same room and the same actor; anything else does not belong to the
    // seat being restored.
    if (!rejoining_ || !room_ || m.name != room_->name || m.localActor != localActor_) {
        device_.log.Warning("The room service answered a rejoin that was not asked for; ignored");
        return;
    }
    // Cleared before the callbacks, because SendCall drops calls while it is set.
    rejoining_ = false;
    const int32_t oldMaster = masterActor_;
    // The old list is put aside before TakeRoomState replaces it. With 1, 2 and 3 before and 2, 3
    // and 4 now, member 1 is reported as left and member 4 as entered.
    std::vector<wire::MemberEntry> before = std::move(members_);
    TakeRoomState(m);
    device_.log.Info("Rejoined room \"" + wire::Printable(room_->name) + "\" as actor " +
                     std::to_string(localActor_));
    Notify([](NetworkCallbacks& t) { t.OnRejoinedRoom(); });
    // What happened in the room meanwhile, as if it had been heard live.
    auto seated = [](const std::vector<wire::MemberEntry>& list, int32_t actor) {
        return std::any_of(list.begin(), list.end(),
                           [actor](const wire::MemberEntry& e) { return e.actorNumber == actor; });
    };
    for (const wire::MemberEntry& e : before) {
        if (seated(members_, e.actorNumber)) continue;
        // Built by hand with both flags false, since the member is no longer in the list that
        // MemberByActor searches.
        RoomMember gone{e.actorNumber, e.nickName, false, false};
        Notify([&gone](NetworkCallbacks& t) { t.OnMemberLeft(gone); });
    }
    for (const wire::MemberEntry& e : members_) {
        if (seated(before, e.actorNumber)) continue;
        RoomMember came = MakeMember(e);
        Notify([&came](NetworkCallbacks& t) { t.OnMemberEntered(came); });
    }
    // Reported only if the number differs, so an unchanged master causes no callback.
    if (masterActor_ != oldMaster) {
        RoomMember master = MemberByActor(masterActor_);
        Notify([&master](NetworkCallbacks& t) { t.OnMasterSwitched(master); });
    }
    FollowLevel(m.level);
}

// Runs a call from the room on the local view with that number; without such a view it is logged
// and dropped.
void NetworkClient::HandleCall(const wire::CallDelivery& m) {
    if (!InRoom()) return;
    NetworkView* view = FindView(m.viewId);
    if (!view) {
        device_.log.Warning("Received call '" + wire::Printable(m.name) + "' for view " +
                            std::to_string(m.viewId) + ", which does not exist here; dropped");
        return;
    }
    // Whether the sender was master comes from the message, since the master may have changed
    // after the call was sent. A sender who has left is passed on with its number and an empty
    // name.
    CallInfo info{MemberByActor(m.sender), m.senderWasMaster};
    view->Deliver(m.name, m.args, info);
}

}  // namespace platform::net
