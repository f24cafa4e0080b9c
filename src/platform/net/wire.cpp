/*
 * Turns the messages that a client and the room service exchange into msgpack bytes and back, each
 * message being one array with a numeric type code first and its fields after it. Encoding asks
 * FieldCount for the array's size, then has FieldWriter send the fields through a Writer into the
 * caller's byte vector. Decoding unpacks the bytes into a tree, walks it with Reader cursors in
 * DecodeFields, and turns a Refusal thrown at any depth into the error text of the result. There
 * is no shared field table: TYPE_CODES, FieldCount, FieldWriter, DecodeFields and the list in
 * MessageName each repeat part of the format and must change together. No state is kept between
 * calls.
 */
#include "platform/net/wire.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <type_traits>

#include <msgpack.hpp>

namespace platform::net::wire {

namespace {

// Type codes on the wire, in the order of the Message alternatives.
constexpr uint8_t TYPE_CODES[] = {
    1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,  // client to server
    64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83,
};
// Compares the counts only. If a message is inserted in the middle of Message but its code is
// appended at the end here, this still compiles and the messages in between go out under wrong
// codes.
static_assert(std::size(TYPE_CODES) == std::variant_size_v<Message>);
// The length of the first row of TYPE_CODES. No assertion ties the two together, so a new client
// message has to raise this number as well, or IsClientMessage takes the last one for a server
// message.
constexpr size_t CLIENT_MESSAGES = 16;

// Marks a room member among a call's arguments, so that an actor number does not arrive as a plain
// integer. Writer::Member and Reader::ReadValue both use it and must agree on the four-byte body.
constexpr int8_t MEMBER_EXT_TYPE = 1;
constexpr size_t DECODE_ZONE_CHUNK_BYTES = 960;

// Appends msgpack output to a byte vector.
struct ByteSink {
    // Refers to the caller's vector, which must outlive the sink and the Writer that holds it.
    Bytes& out;
    void write(const char* data, size_t size) { out.insert(out.end(), data, data + size); }
};

// A thin layer over the msgpack packer, one method per kind of value. It checks no limits and does
// not track array sizes: whoever calls Array(n) must write exactly n elements next, because
// msgpack has no end mark and a wrong count makes the reader take later values for elements of
// this array.
class Writer {
  public:
    // The packer keeps a reference to sink_, so sink_ must stay declared before pk_.
    explicit Writer(Bytes& out) : sink_{out}, pk_(sink_) {}

    void Array(uint32_t n) { pk_.pack_array(n); }
    // The packer picks the shortest form that holds the value, so a small number takes one byte
    // despite the 64-bit parameter.
    void Uint(uint64_t v) { pk_.pack_uint64(v); }
    // A value of zero or more is packed in the same form Uint uses, which is why Reader::Int32 has
    // to accept both positive and negative msgpack integers.
    void Int(int64_t v) { pk_.pack_int64(v); }
    void Bool(bool v) { v ? pk_.pack_true() : pk_.pack_false(); }
    void Str(std::string_view s) {
        pk_.pack_str(static_cast<uint32_t>(s.size()));
        pk_.pack_str_body(s.data(), static_cast<uint32_t>(s.size()));
    }
    void Bin(std::span<const uint8_t> b) {
        pk_.pack_bin(static_cast<uint32_t>(b.size()));
        pk_.pack_bin_body(reinterpret_cast<const char*>(b.data()), static_cast<uint32_t>(b.size()));
    }
    // Floats are written by hand: the packer turns integral floats into integers, and a call's
    // float argument must stay a float.
    void Float(double v) {
        // The short form is used when the value survives the trip through float unchanged. 0.5
        // does and takes five bytes with its head; 0.1 as a double does not and takes nine. A NaN
        // compares unequal to itself and so takes the long form.
        float f = static_cast<float>(v);
        if (static_cast<double>(f) == v) {
            uint32_t u;
            std::memcpy(&u, &f, sizeof u);
            Raw(0xca, u, 4);
        } else {
            uint64_t u;
            std::memcpy(&u, &v, sizeof u);
            Raw(0xcb, u, 8);
        }
    }
    // Writes the actor number as four bytes, highest first, whatever the machine's own byte order:
    // 258 becomes 00 00 01 02. The detour through uint32_t keeps the bit pattern of a negative
    // number, which ReadValue restores.
    void Member(MemberRef m) {
        uint32_t u = static_cast<uint32_t>(m.actorNumber);
        char body[4] = {static_cast<char>(u >> 24), static_cast<char>(u >> 16),
                        static_cast<char>(u >> 8), static_cast<char>(u)};
        pk_.pack_ext(4, MEMBER_EXT_TYPE);
        pk_.pack_ext_body(body, 4);
    }
    void Values(const std::vector<Value>& args) {
        Array(static_cast<uint32_t>(args.size()));
        for (const Value& v : args) {
            // The branches compare exact types, so a bool is not packed as an integer, nor a byte
            // array as text. The receiver depends on this, since a handler's argument is matched
            // by the kind of value that arrived.
            std::visit(
                [this](const auto& x) {
                    using T = std::decay_t<decltype(x)>;
                    if constexpr (std::is_same_v<T, int64_t>) {
                        Int(x);
                    } else if constexpr (std::is_same_v<T, double>) {
                        Float(x);
                    } else if constexpr (std::is_same_v<T, bool>) {
                        Bool(x);
                    } else if constexpr (std::is_same_v<T, std::string>) {
                        Str(x);
                    } else if constexpr (std::is_same_v<T, Bytes>) {
                        Bin(x);
                    } else {
                        Member(x);
                    }
                },
                v);
        }
    }

  private:
    // Writes past the packer, straight into the same vector. The order stays right because the
    // packer passes its bytes on at once and holds none back. The loop starts with the highest
    // byte, as msgpack stores numbers big-endian.
    void Raw(uint8_t head, uint64_t bits, int bytes) {
        sink_.out.push_back(head);
        for (int i = bytes - 1; i >= 0; --i)
            sink_.out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }

    ByteSink sink_;
    msgpack::packer<ByteSink> pk_;
};

// Writes the fields of each message after its type code; returns how many fields it wrote
// through the callback so that the array header can be right.
struct FieldWriter {
    Writer& w;

    // The order of the writes in each overload is the format itself. DecodeFields reads by
    // position, so swapping two fields of the same kind would decode without an error and yield
    // wrong values.
    void operator()(const Hello& m) {
        w.Uint(m.version);
        w.Str(m.nickName);
    }
    // A message without fields still travels as an array of one element, its type code.
    void operator()(const JoinLobby&) {}
    void operator()(const LeaveLobby&) {}
    // Adds four fields directly to the enclosing message, not a nested array, so a message with
    // options counts them one by one. Visibility comes before openness here, while SetRoomFlags,
    // RoomFlags and the room list entries put openness first; both are booleans, so no type check
    // would catch a mix-up.
    void Options(const RoomOptions& o) {
        // A negative maximum would turn into a huge unsigned number, which the decoder refuses as
        // over MAX_ROOM_MEMBERS.
        w.Uint(static_cast<uint64_t>(o.maxPlayers));
        w.Bool(o.isVisible);
        w.Bool(o.isOpen);
        w.Str(o.theme);
    }
    void operator()(const CreateRoom& m) {
        w.Str(m.name);
        Options(m.options);
    }
    void operator()(const JoinRoom& m) {
        w.Str(m.name);
        w.Str(m.expectedTheme);
    }
    void operator()(const JoinOrCreateRoom& m) {
        w.Str(m.name);
        Options(m.options);
    }
    void operator()(const JoinRandomRoom& m) {
        w.Uint(static_cast<uint64_t>(m.expectedMaxPlayers));
        w.Str(m.expectedTheme);
    }
    void operator()(const LeaveRoom& m) { w.Bool(m.becomeInactive); }
    void operator()(const SetRoomFlags& m) {
        w.Bool(m.isOpen);
        w.Bool(m.isVisible);
    }
    void operator()(const SetMaster& m) { w.Int(m.actorNumber); }
    void operator()(const CloseConnection& m) { w.Int(m.actorNumber); }
    void operator()(const LoadLevel& m) { w.Str(m.scene); }
    // The target actor is written whatever the target is, so that the message keeps its fixed
    // count of seven fields. The arguments are one nested array and count as a single field.
    void operator()(const Call& m) {
        w.Uint(m.viewId);
        w.Str(m.name);
        w.Uint(static_cast<uint8_t>(m.target));
        w.Int(m.targetActor);
        w.Uint(static_cast<uint8_t>(m.buffering));
        w.Bool(m.viaServer);
        w.Values(m.args);
    }
    void operator()(const SetNickName& m) { w.Str(m.nickName); }
    // The token is the one that came with JoinedRoom or Rejoined; together with the room name and
    // the actor number it asks for the same seat again.
    void operator()(const Rejoin& m) {
        w.Str(m.name);
        w.Int(m.actorNumber);
        w.Bin(m.token);
    }
    void operator()(const UseTicket& m) {
        w.Uint(static_cast<uint8_t>(m.operation));
        w.Str(m.name);
        w.Bin(m.ticket);
    }
    // Carries the same operation, name and ticket that UseTicket presents afterwards, plus the
    // host and port where the client is to present them.
    void operator()(const Redirect& m) {
        w.Uint(static_cast<uint8_t>(m.operation));
        w.Str(m.name);
        w.Str(m.host);
        w.Uint(m.port);
        w.Bin(m.ticket);
    }
    void operator()(const Welcome& m) { w.Uint(m.version); }
    void operator()(const Closing& m) {
        w.Uint(static_cast<uint8_t>(m.code));
        w.Str(m.reason);
    }
    void operator()(const LobbyJoined&) {}
    void operator()(const LobbyLeft&) {}
    // Each room is a nested array of its own, and its size of six must match the ExpectSize(6) in
    // ListEntries. The list as a whole counts as one field of the message.
    void Entries(const std::vector<RoomListEntry>& rooms) {
        w.Array(static_cast<uint32_t>(rooms.size()));
        for (const RoomListEntry& r : rooms) {
            w.Array(6);
            w.Str(r.name);
            w.Uint(static_cast<uint64_t>(r.playerCount));
            w.Uint(static_cast<uint64_t>(r.maxPlayers));
            w.Bool(r.isOpen);
            w.Bool(r.isVisible);
            w.Str(r.theme);
        }
    }
    void operator()(const RoomList& m) {
        w.Uint(m.roomCount);
        Entries(m.rooms);
    }
    // Changed rooms come with their full entries, whereas a removed room is given by its name
    // alone.
    void operator()(const RoomListChanges& m) {
        w.Uint(m.roomCount);
        Entries(m.changed);
        w.Array(static_cast<uint32_t>(m.removed.size()));
        for (const std::string& name : m.removed) w.Str(name);
    }
    void Members(const std::vector<MemberEntry>& members) {
        w.Array(static_cast<uint32_t>(members.size()));
        for (const MemberEntry& e : members) {
            w.Array(2);
            w.Int(e.actorNumber);
            w.Str(e.nickName);
        }
    }
    void operator()(const JoinedRoom& m) {
        // This flag is the one field that sets a join apart from a rejoin on the wire; everything
        // after it goes through RoomState for both.
        w.Bool(m.created);
        RoomState(m);
    }
    void operator()(const Rejoined& m) { RoomState(m); }
    // The fields a joined and a rejoined room share.
    template <class M>
    void RoomState(const M& m) {
        w.Str(m.name);
        Options(m.options);
        w.Int(m.localActor);
        w.Int(m.masterActor);
        w.Str(m.level);
        Members(m.members);
        w.Bin(m.token);
        w.Uint(m.graceSeconds);
    }
    void operator()(const MemberReturned& m) { w.Int(m.actorNumber); }
    void operator()(const ServiceNotice& m) { w.Str(m.text); }
    void operator()(const OperationFailed& m) {
        w.Uint(static_cast<uint8_t>(m.operation));
        w.Uint(static_cast<uint8_t>(m.code));
        w.Str(m.reason);
    }
    void operator()(const LeftRoom&) {}
    // The member's two fields lie flat in the message here, unlike in Members, where each member
    // is a nested array of two.
    void operator()(const MemberEntered& m) {
        w.Int(m.member.actorNumber);
        w.Str(m.member.nickName);
    }
    void operator()(const MemberLeft& m) { w.Int(m.actorNumber); }
    void operator()(const MasterSwitched& m) { w.Int(m.actorNumber); }
    void operator()(const RoomFlags& m) {
        w.Bool(m.isOpen);
        w.Bool(m.isVisible);
    }
    void operator()(const LevelLoaded& m) { w.Str(m.scene); }
    // The receiver is told who sent the call and whether that was the master, but not the target
    // or the buffering of the original Call.
    void operator()(const CallDelivery& m) {
        w.Int(m.sender);
        w.Bool(m.senderWasMaster);
        w.Uint(m.viewId);
        w.Str(m.name);
        w.Values(m.args);
    }
    void operator()(const NickNameChanged& m) {
        w.Int(m.actorNumber);
        w.Str(m.nickName);
    }
};

// The number of fields after the type code, per message.
struct FieldCount {
    // Each number must equal what the matching FieldWriter overload writes, since the array header
    // goes out before the fields. With a count too low, Decode finds bytes left over after the
    // array; with one too high, unpacking runs out of input. A message type without an overload
    // here does not compile.
    size_t operator()(const Hello&) const { return 2; }
    size_t operator()(const JoinLobby&) const { return 0; }
    size_t operator()(const LeaveLobby&) const { return 0; }
    // The name and the four fields of the options.
    size_t operator()(const CreateRoom&) const { return 5; }
    size_t operator()(const JoinRoom&) const { return 2; }
    size_t operator()(const JoinOrCreateRoom&) const { return 5; }
    size_t operator()(const JoinRandomRoom&) const { return 2; }
    size_t operator()(const LeaveRoom&) const { return 1; }
    size_t operator()(const SetRoomFlags&) const { return 2; }
    size_t operator()(const SetMaster&) const { return 1; }
    size_t operator()(const CloseConnection&) const { return 1; }
    size_t operator()(const LoadLevel&) const { return 1; }
    size_t operator()(const Call&) const { return 7; }
    size_t operator()(const SetNickName&) const { return 1; }
    size_t operator()(const Rejoin&) const { return 3; }
    size_t operator()(const UseTicket&) const { return 3; }
    size_t operator()(const Redirect&) const { return 5; }
    size_t operator()(const Welcome&) const { return 1; }
    size_t operator()(const Closing&) const { return 2; }
    size_t operator()(const LobbyJoined&) const { return 0; }
    size_t operator()(const LobbyLeft&) const { return 0; }
    size_t operator()(const RoomList&) const { return 2; }
    // The room count, the changed rooms and the removed names: a list counts once, however long it
    // is.
    size_t operator()(const RoomListChanges&) const { return 3; }
    // One for the created flag, one for the name, four for the options, and six for the two
    // actors, the level, the members, the token and the grace period. Rejoined lacks the flag and
    // has eleven.
    size_t operator()(const JoinedRoom&) const { return 12; }
    size_t operator()(const Rejoined&) const { return 11; }
    size_t operator()(const MemberReturned&) const { return 1; }
    size_t operator()(const ServiceNotice&) const { return 1; }
    size_t operator()(const OperationFailed&) const { return 3; }
    size_t operator()(const LeftRoom&) const { return 0; }
    size_t operator()(const MemberEntered&) const { return 2; }
    size_t operator()(const MemberLeft&) const { return 1; }
    size_t operator()(const MasterSwitched&) const { return 1; }
    size_t operator()(const RoomFlags&) const { return 2; }
    size_t operator()(const LevelLoaded&) const { return 1; }
    size_t operator()(const CallDelivery&) const { return 5; }
    size_t operator()(const NickNameChanged&) const { return 2; }
};

// A refusal inside the decoder; caught before Decode returns.
struct Refusal {
    // Becomes DecodeResult::error as it is, so it should read as a complete reason. The type does
    // not derive from std::exception, which is why Decode catches it separately.
    std::string why;
};

// Being noreturn lets callers such as Int32 and ReadValue end a branch with a refusal and no
// return value.
[[noreturn]] void Refuse(std::string why) {
    throw Refusal{std::move(why)};
}

// Reads the elements of one msgpack array in order, refusing anything out of shape.
class Reader {
  public:
    // The reader points into the unpacked tree and copies nothing, so it must not outlive the zone
    // in Decode. The values it hands out as strings, byte arrays and vectors are copies and may.
    // The label is kept as a pointer too; the callers pass string literals.
    Reader(const msgpack::object& o, const char* what) : what_(what) {
        if (o.type != msgpack::type::ARRAY) Refuse(std::string(what) + " is not an array");
        items_ = o.via.array.ptr;
        size_ = o.via.array.size;
    }
    size_t size() const { return size_; }
    // Checks the whole array at once, counting elements already read as well as those to come.
    void ExpectSize(size_t n) const {
        if (size_ != n) {
            Refuse(std::string(what_) + " has " + std::to_string(size_) + " elements, expected " +
                   std::to_string(n));
        }
    }
    const msgpack::object& Next() {
        // Holds even where nobody called ExpectSize, so reading too many elements ends in a
        // refusal and not beyond the array.
        if (next_ >= size_) Refuse(std::string(what_) + " is truncated");
        return items_[next_++];
    }

    // Takes the next element and bounds it from above only; a caller that must exclude zero, like
    // the port of a Redirect, tests that itself. The casts to narrower types at the call sites
    // lose nothing because max is chosen to fit them.
    uint64_t Uint(uint64_t max, const char* field) {
        const msgpack::object& o = Next();
        if (o.type != msgpack::type::POSITIVE_INTEGER)
            Refuse(Field(field) + " is not an unsigned integer");
        if (o.via.u64 > max) Refuse(Field(field) + " is out of range");
        return o.via.u64;
    }
    int32_t Int32(const char* field) {
        const msgpack::object& o = Next();
        int64_t v;
        // The library files integers under two types by sign, and each needs its own bound:
        // 2147483648 fails the first check, while -2147483648 is the lowest value to pass the
        // second.
        if (o.type == msgpack::type::POSITIVE_INTEGER) {
            if (o.via.u64 > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
                Refuse(Field(field) + " is out of range");
            }
            v = static_cast<int64_t>(o.via.u64);
        } else if (o.type == msgpack::type::NEGATIVE_INTEGER) {
            v = o.via.i64;
            if (v < std::numeric_limits<int32_t>::min()) Refuse(Field(field) + " is out of range");
        } else {
            Refuse(Field(field) + " is not an integer");
        }
        return static_cast<int32_t>(v);
    }
    bool Bool(const char* field) {
        const msgpack::object& o = Next();
        if (o.type != msgpack::type::BOOLEAN) Refuse(Field(field) + " is not a boolean");
        return o.via.boolean;
    }
    std::string Str(size_t maxBytes, const char* field) {
        return Text(Next(), maxBytes, [&] { return Field(field); });
    }
    template <class E>
    E Enum(E first, E last, const char* field) {
        // Accepts each number from first to last, so the enumerators between them must have no
        // gaps. A new enumerator after the current last one is refused until the callers pass it
        // as the new bound.
        uint64_t v = Uint(static_cast<uint64_t>(last), field);
        if (v < static_cast<uint64_t>(first)) Refuse(Field(field) + " is out of range");
        return static_cast<E>(v);
    }
    RejoinToken Token() {
        const msgpack::object& o = Next();
        if (o.type != msgpack::type::BIN) Refuse(Field("token") + " is not binary");
        // The length must match exactly, because the memcpy below takes t.size() bytes without
        // looking at how many arrived.
        if (o.via.bin.size != REJOIN_TOKEN_BYTES) {
            Refuse(Field("token") + " has " + std::to_string(o.via.bin.size) + " bytes, expected " +
                   std::to_string(REJOIN_TOKEN_BYTES));
        }
        RejoinToken t;
        std::memcpy(t.data(), o.via.bin.ptr, t.size());
        return t;
    }
    Ticket TicketBytes() {
        const msgpack::object& o = Next();
        if (o.type != msgpack::type::BIN) Refuse(Field("ticket") + " is not binary");
        if (o.via.bin.size != TICKET_BYTES) {
            Refuse(Field("ticket") + " has " + std::to_string(o.via.bin.size) +
                   " bytes, expected " + std::to_string(TICKET_BYTES));
        }
        Ticket t;
        std::memcpy(t.data(), o.via.bin.ptr, t.size());
        return t;
    }
    std::vector<MemberEntry> Members() {
        Reader members(Next(), "members");
        // Checked before the reserve, so that the allocation is sized by an accepted count.
        if (members.size() > static_cast<size_t>(MAX_ROOM_MEMBERS))
            Refuse("member list is too long");
        std::vector<MemberEntry> out;
        out.reserve(members.size());
        for (size_t i = 0; i < members.size(); ++i) {
            Reader e(members.Next(), "member");
            e.ExpectSize(2);
            MemberEntry entry;
            entry.actorNumber = e.Int32("actorNumber");
            entry.nickName = e.Str(MAX_NICKNAME_BYTES, "nickName");
            out.push_back(std::move(entry));
        }
        return out;
    }
    RoomOptions Options() {
        // Reads from the enclosing message's own reader, since the options are not an array of
        // their own. The order must stay that of FieldWriter::Options.
        RoomOptions o;
        o.maxPlayers = static_cast<int>(Uint(MAX_ROOM_MEMBERS, "maxPlayers"));
        o.isVisible = Bool("isVisible");
        o.isOpen = Bool("isOpen");
        o.theme = Str(MAX_THEME_BYTES, "theme");
        return o;
    }
    std::vector<Value> Values() {
        const msgpack::object& o = Next();
        // A nested reader walks the arguments, and the outer one moves on by a single element. A
        // call without arguments is an empty array and gives an empty vector.
        Reader r(o, "arguments");
        if (r.size() > MAX_CALL_ARGUMENTS) Refuse("too many call arguments");
        std::vector<Value> out;
        out.reserve(r.size());
        for (size_t i = 0; i < r.size(); ++i) out.push_back(ReadValue(r.Next(), i));
        return out;
    }

    // Reads a text of at most maxBytes; fieldName() names it in a refusal (and is called only
    // then: a message that is fine costs no names).
    template <class FieldName>
    static std::string Text(const msgpack::object& o, size_t maxBytes, FieldName fieldName) {
        if (o.type != msgpack::type::STR) Refuse(fieldName() + " is not a string");
        // The limit is in bytes, not characters: a character outside ASCII uses up two to four of
        // them. The length is tested first, so an overlong text is refused without being scanned.
        if (o.via.str.size > maxBytes) {
            Refuse(fieldName() + " is too long (" + std::to_string(o.via.str.size) +
                   " bytes, at most " + std::to_string(maxBytes) + ")");
        }
        std::string_view text(o.via.str.ptr, o.via.str.size);
        if (!IsValidUtf8(text)) Refuse(fieldName() + " is not valid UTF-8");
        return std::string(text);
    }

  private:
    std::string Field(const char* field) const { return std::string(what_) + "." + field; }

    static Value ReadValue(const msgpack::object& o, size_t index) {
        // Counts from zero, so the first argument is "argument 0" in a refusal, whereas
        // NetworkView::Convert counts from one in its messages.
        auto field = [index] { return "argument " + std::to_string(index); };
        switch (o.type) {
            case msgpack::type::POSITIVE_INTEGER:
                // Values hold signed 64-bit integers, so the upper half of the unsigned range has
                // no place in them. Narrowing to the int or byte a handler takes happens later, in
                // NetworkView.
                if (o.via.u64 > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
                    Refuse(field() + " is out of range");
                }
                return static_cast<int64_t>(o.via.u64);
            case msgpack::type::NEGATIVE_INTEGER:
                return o.via.i64;
            case msgpack::type::FLOAT32:
            case msgpack::type::FLOAT64:
                // The library stores both float widths as a double in f64, so one read serves both
                // cases. Infinities and NaN are refused here, although Writer::Float would write
                // them.
                if (!std::isfinite(o.via.f64)) Refuse(field() + " is not a finite number");
                return o.via.f64;
            case msgpack::type::BOOLEAN:
                return o.via.boolean;
            case msgpack::type::STR:
                // The message as a whole is already within this limit, so for an argument the
                // check that matters is the one for UTF-8.
                return Text(o, MAX_MESSAGE_BYTES, field);
            case msgpack::type::BIN: {
                const auto* p = reinterpret_cast<const uint8_t*>(o.via.bin.ptr);
                return Bytes(p, p + o.via.bin.size);
            }
            case msgpack::type::EXT:
                // The size is that of the body without the extension's type byte. The shifts put
                // the bytes back together highest first, the reverse of Writer::Member: 00 00 01
                // 02 gives 258.
                if (o.via.ext.type() == MEMBER_EXT_TYPE && o.via.ext.size == 4) {
                    const auto* p = reinterpret_cast<const uint8_t*>(o.via.ext.data());
                    uint32_t u = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) |
                                 (uint32_t{p[2]} << 8) | uint32_t{p[3]};
                    return MemberRef{static_cast<int32_t>(u)};
                }
                Refuse(field() + " is an unknown extension");
            default:
                // Nil and nested arrays end up here: arguments are flat values.
                Refuse(field() + " has a type calls cannot carry");
        }
    }

    const char* what_;
    const msgpack::object* items_ = nullptr;
    size_t size_ = 0;
    size_t next_ = 0;
};

std::string RoomName(Reader& r) {
    // Checks length and encoding only; an empty name passes.
    return r.Str(MAX_ROOM_NAME_BYTES, "name");
}

// The fields a joined and a rejoined room share, in their order on the wire.
template <class M>
void ReadRoomState(Reader& r, M& m) {
    // Must follow FieldWriter::RoomState field by field. In a JoinedRoom the created flag has to
    // be read before this is called.
    m.name = RoomName(r);
    m.options = r.Options();
    m.localActor = r.Int32("localActor");
    m.masterActor = r.Int32("masterActor");
    m.level = r.Str(MAX_SCENE_NAME_BYTES, "level");
    m.members = r.Members();
    m.token = r.Token();
    m.graceSeconds =
        static_cast<uint32_t>(r.Uint(std::numeric_limits<uint32_t>::max(), "graceSeconds"));
}

// The operation of a redirect or a ticket: one of the four that make or enter a room.
Operation RoomRequest(Reader& r) {
    // A narrower range than OperationFailed accepts, whose operation may go up to Rejoin.
    return r.Enum(Operation::CreateRoom, Operation::JoinRandomRoom, "operation");
}

std::string Theme(Reader& r, const char* field) {
    return r.Str(MAX_THEME_BYTES, field);
}

// A list of rooms as the lobby's lists and their changes carry it.
std::vector<RoomListEntry> ListEntries(Reader& r, const char* field) {
    // The caller's field name tells in a refusal which list was wrong, "rooms" or "changed".
    Reader rooms(r.Next(), field);
    if (rooms.size() > MAX_LISTED_ROOMS) Refuse("room list is too long");
    std::vector<RoomListEntry> list;
    for (size_t i = 0; i < rooms.size(); ++i) {
        Reader e(rooms.Next(), "room");
        e.ExpectSize(6);
        RoomListEntry entry;
        entry.name = RoomName(e);
        entry.playerCount = static_cast<int>(e.Uint(MAX_ROOM_MEMBERS, "playerCount"));
        entry.maxPlayers = static_cast<int>(e.Uint(MAX_ROOM_MEMBERS, "maxPlayers"));
        entry.isOpen = e.Bool("isOpen");
        entry.isVisible = e.Bool("isVisible");
        entry.theme = Theme(e, "theme");
        list.push_back(std::move(entry));
    }
    return list;
}

// Expects the type code to have been read from r already. ExpectSize counts that element too, so
// the number in each case is the one in FieldCount plus one: Hello has two fields and expects
// three. The case labels repeat TYPE_CODES by hand, and the order of the reads must be that of
// FieldWriter.
Message DecodeFields(uint8_t code, Reader& r) {
    switch (code) {
        case 1: {
            r.ExpectSize(3);
            Hello m;
            m.version =
                static_cast<uint32_t>(r.Uint(std::numeric_limits<uint32_t>::max(), "version"));
            m.nickName = r.Str(MAX_NICKNAME_BYTES, "nickName");
            return m;
        }
        case 2:
            r.ExpectSize(1);
            return JoinLobby{};
        case 3:
            r.ExpectSize(1);
            return LeaveLobby{};
        case 4: {
            r.ExpectSize(6);
            CreateRoom m;
            m.name = RoomName(r);
            m.options = r.Options();
            return m;
        }
        case 5: {
            r.ExpectSize(3);
            JoinRoom m;
            m.name = RoomName(r);
            m.expectedTheme = Theme(r, "expectedTheme");
            return m;
        }
        case 6: {
            r.ExpectSize(6);
            JoinOrCreateRoom m;
            m.name = RoomName(r);
            m.options = r.Options();
            return m;
        }
        case 7: {
            r.ExpectSize(3);
            JoinRandomRoom m;
            m.expectedMaxPlayers = static_cast<int>(r.Uint(MAX_ROOM_MEMBERS, "expectedMaxPlayers"));
            m.expectedTheme = Theme(r, "expectedTheme");
            return m;
        }
        case 8:
            r.ExpectSize(2);
            return LeaveRoom{r.Bool("becomeInactive")};
        case 9: {
            r.ExpectSize(3);
            SetRoomFlags m;
            m.isOpen = r.Bool("isOpen");
            m.isVisible = r.Bool("isVisible");
            return m;
        }
        case 10:
            r.ExpectSize(2);
            return SetMaster{r.Int32("actorNumber")};
        case 11:
            r.ExpectSize(2);
            return CloseConnection{r.Int32("actorNumber")};
        case 12:
            r.ExpectSize(2);
            return LoadLevel{r.Str(MAX_SCENE_NAME_BYTES, "scene")};
        case 13: {
            r.ExpectSize(8);
            Call m;
            m.viewId =
                static_cast<uint32_t>(r.Uint(std::numeric_limits<uint32_t>::max(), "viewId"));
            m.name = r.Str(MAX_CALL_NAME_BYTES, "name");
            // The last enumerators bound what is accepted here, so a new target or buffering mode
            // needs its name in these two lines.
            m.target = r.Enum(Target::All, Target::Member, "target");
            m.targetActor = r.Int32("targetActor");
            m.buffering = r.Enum(Buffering::None, Buffering::Latest, "buffering");
            m.viaServer = r.Bool("viaServer");
            m.args = r.Values();
            return m;
        }
        case 14:
            r.ExpectSize(2);
            return SetNickName{r.Str(MAX_NICKNAME_BYTES, "nickName")};
        case 15: {
            r.ExpectSize(4);
            Rejoin m;
            m.name = RoomName(r);
            m.actorNumber = r.Int32("actorNumber");
            m.token = r.Token();
            return m;
        }
        case 16: {
            r.ExpectSize(4);
            UseTicket m;
            m.operation = RoomRequest(r);
            m.name = RoomName(r);
            m.ticket = r.TicketBytes();
            return m;
        }
        case 64:
            r.ExpectSize(2);
            return Welcome{
                static_cast<uint32_t>(r.Uint(std::numeric_limits<uint32_t>::max(), "version"))};
        case 65: {
            r.ExpectSize(3);
            Closing m;
            m.code = r.Enum(CloseCode::VersionMismatch, CloseCode::HostFailed, "code");
            m.reason = r.Str(MAX_REASON_BYTES, "reason");
            return m;
        }
        case 66:
            r.ExpectSize(1);
            return LobbyJoined{};
        case 67:
            r.ExpectSize(1);
            return LobbyLeft{};
        case 68: {
            r.ExpectSize(3);
            RoomList m;
            m.roomCount =
                static_cast<uint32_t>(r.Uint(std::numeric_limits<uint32_t>::max(), "roomCount"));
            m.rooms = ListEntries(r, "rooms");
            return m;
        }
        case 69: {
            // The type code and the twelve fields that FieldCount gives for a joined room, with
            // the four options counted singly.
            r.ExpectSize(13);
            JoinedRoom m;
            m.created = r.Bool("created");
            ReadRoomState(r, m);
            return m;
        }
        case 70: {
            r.ExpectSize(4);
            OperationFailed m;
            m.operation = r.Enum(Operation::CreateRoom, Operation::Rejoin, "operation");
            m.code = r.Enum(ErrorCode::RoomFull, ErrorCode::BadTicket, "code");
            m.reason = r.Str(MAX_REASON_BYTES, "reason");
            return m;
        }
        case 71:
            r.ExpectSize(1);
            return LeftRoom{};
        case 72: {
            r.ExpectSize(3);
            MemberEntered m;
            m.member.actorNumber = r.Int32("actorNumber");
            m.member.nickName = r.Str(MAX_NICKNAME_BYTES, "nickName");
            return m;
        }
        case 73:
            r.ExpectSize(2);
            return MemberLeft{r.Int32("actorNumber")};
        case 74:
            r.ExpectSize(2);
            return MasterSwitched{r.Int32("actorNumber")};
        case 75: {
            r.ExpectSize(3);
            RoomFlags m;
            m.isOpen = r.Bool("isOpen");
            m.isVisible = r.Bool("isVisible");
            return m;
        }
        case 76:
            r.ExpectSize(2);
            return LevelLoaded{r.Str(MAX_SCENE_NAME_BYTES, "scene")};
        case 77: {
            r.ExpectSize(6);
            CallDelivery m;
            m.sender = r.Int32("sender");
            m.senderWasMaster = r.Bool("senderWasMaster");
            m.viewId =
                static_cast<uint32_t>(r.Uint(std::numeric_limits<uint32_t>::max(), "viewId"));
            m.name = r.Str(MAX_CALL_NAME_BYTES, "name");
            m.args = r.Values();
            return m;
        }
        case 78: {
            r.ExpectSize(3);
            NickNameChanged m;
            m.actorNumber = r.Int32("actorNumber");
            m.nickName = r.Str(MAX_NICKNAME_BYTES, "nickName");
            return m;
        }
        case 79: {
            r.ExpectSize(12);
            Rejoined m;
            ReadRoomState(r, m);
            return m;
        }
        case 80:
            r.ExpectSize(2);
            return MemberReturned{r.Int32("actorNumber")};
        case 81:
            r.ExpectSize(2);
            return ServiceNotice{r.Str(MAX_REASON_BYTES, "text")};
        case 82: {
            r.ExpectSize(6);
            Redirect m;
            m.operation = RoomRequest(r);
            m.name = RoomName(r);
            m.host = r.Str(MAX_HOST_BYTES, "host");
            m.port = static_cast<uint16_t>(r.Uint(65535, "port"));
            // Uint has no lower bound, so port 0 gets its own test. The cast before it is exact,
            // as 65535 is the largest value a uint16_t holds.
            if (m.port == 0) Refuse("Redirect.port is out of range");
            m.ticket = r.TicketBytes();
            return m;
        }
        case 83: {
            r.ExpectSize(4);
            RoomListChanges m;
            m.roomCount =
                static_cast<uint32_t>(r.Uint(std::numeric_limits<uint32_t>::max(), "roomCount"));
            m.changed = ListEntries(r, "changed");
            // The names form a nested array with a reader of its own, and each is checked like any
            // other room name.
            Reader removed(r.Next(), "removed");
            if (removed.size() > MAX_LISTED_ROOMS) Refuse("removed rooms are too many");
            for (size_t i = 0; i < removed.size(); ++i) m.removed.push_back(RoomName(removed));
            return m;
        }
        default:
            // Covers the unused numbers between the client and server codes as well, for example
            // 17 or 63.
            Refuse("unknown message type " + std::to_string(code));
    }
}

}  // namespace

bool IsClientMessage(const Message& m) {
    // Works because the client's messages are the first alternatives of Message. It goes by kind
    // alone and says nothing about the contents.
    return m.index() < CLIENT_MESSAGES;
}

const char* MessageName(const Message& m) {
    static constexpr const char* NAMES[] = {
        "Hello",          "JoinLobby",        "LeaveLobby",      "CreateRoom",
        "JoinRoom",       "JoinOrCreateRoom", "JoinRandomRoom",  "LeaveRoom",
        "SetRoomFlags",   "SetMaster",        "CloseConnection", "LoadLevel",
        "Call",           "SetNickName",      "Rejoin",          "UseTicket",
        "Welcome",        "Closing",          "LobbyJoined",     "LobbyLeft",
        "RoomList",       "JoinedRoom",       "OperationFailed", "LeftRoom",
        "MemberEntered",  "MemberLeft",       "MasterSwitched",  "RoomFlags",
        "LevelLoaded",    "CallDelivery",     "NickNameChanged", "Rejoined",
        "MemberReturned", "ServiceNotice",    "Redirect",        "RoomListChanges",
    };
    // As with TYPE_CODES, only the count is checked; the names must be kept in the order of the
    // alternatives by hand.
    static_assert(std::size(NAMES) == std::variant_size_v<Message>);
    return NAMES[m.index()];
}

Bytes Encode(const Message& m) {
    Bytes out;
    // Room enough for a short message without growing. The clear() in EncodeInto keeps this
    // capacity, so the reserve is not lost.
    out.reserve(64);
    EncodeInto(m, out);
    return out;
}

// Replaces what out held but keeps its capacity, so a caller that reuses one buffer saves
// allocations. A Hello with version 1 and the name "Al" becomes 93 01 01 a2 41 6c: an array of
// three, type code 1, the version, then a text of two bytes. Lengths and ranges are not checked
// here; a value over a limit is refused by the Decode that receives it.
void EncodeInto(const Message& m, Bytes& out) {
    out.clear();
    Writer w(out);
    w.Array(static_cast<uint32_t>(1 + std::visit(FieldCount{}, m)));
    w.Uint(TYPE_CODES[m.index()]);
    std::visit(FieldWriter{w}, m);
}

// Reports a malformed message through result.error and does not throw for it. The message is
// assigned only after its last field has been read, so a refusal halfway through leaves no partial
// message behind. The size is tested before unpacking, which bounds the work spent on any input.
DecodeResult Decode(std::span<const uint8_t> bytes) {
    DecodeResult result;
    if (bytes.empty()) {
        result.error = "empty message";
        return result;
    }
    if (bytes.size() > MAX_MESSAGE_BYTES) {
        result.error = "message of " + std::to_string(bytes.size()) +
                       " bytes is over the limit of " + std::to_string(MAX_MESSAGE_BYTES);
        return result;
    }
    try {
        // No maps anywhere; arrays and nesting no larger than the biggest message needs.
        msgpack::unpack_limit limit(/*array=*/MAX_LISTED_ROOMS + 16, /*map=*/0,
                                    /*str=*/MAX_MESSAGE_BYTES, /*bin=*/MAX_MESSAGE_BYTES,
                                    /*ext=*/16, /*depth=*/4);
        size_t offset = 0;
        // A small first chunk: the decoded tree of a typical message is a few hundred bytes, and
        // the library's default of 8 KiB would cost a large allocation per message.
        msgpack::zone zone(DECODE_ZONE_CHUNK_BYTES);
        msgpack::object root = msgpack::unpack(zone, reinterpret_cast<const char*>(bytes.data()),
                                               bytes.size(), offset, nullptr, nullptr, limit);
        // Unpacking stops after one complete object and would leave the rest unnoticed. JoinLobby
        // is the two bytes 91 02; with a third byte after them, offset is 2 and the message is
        // refused.
        if (offset != bytes.size()) Refuse("trailing bytes after the message");
        Reader r(root, "message");
        // Takes the first element, which leaves r at the first field for DecodeFields. The bound
        // of 255 makes the cast exact.
        uint8_t code = static_cast<uint8_t>(r.Uint(255, "type"));
        result.message = DecodeFields(code, r);
    } catch (const Refusal& e) {
        result.error = e.why;
    } catch (const std::exception& e) {
        // Errors of the library itself arrive here, such as input that ends early or an array over
        // the limits set above.
        result.error = std::string("not a msgpack message: ") + e.what();
    }
    return result;
}

// Accepts the empty text, and zero bytes inside a text. Walks one character at a time: the lead
// byte gives the length, the following bytes must each have the form 10xxxxxx, and the resulting
// code point must be one that needs that length.
bool IsValidUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        uint32_t cp;
        // C0 and C1 are left out because they could only start an overlong form of an ASCII
        // character, so a two-byte character needs no further test for that below. Bytes 80 to BF
        // cannot start a character, and F5 and up would lie beyond U+10FFFF.
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A character cut off at the end of the text is invalid; the test also keeps the loop
        // below within the text.
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            // Each following byte adds six bits. For E2 82 AC the value goes from 2 to 0x82 to
            // 0x20AC, the euro sign.
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Refuses longer forms than needed (E0 80 80 would be a second spelling of zero), values
        // beyond Unicode (F4 90 80 80 gives 0x110000) and the surrogates, which are no characters
        // of their own (ED A0 80 gives 0xD800).
        if ((len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += len;
    }
    return true;
}

// Makes text fit for a single line of output: valid characters stay, while ASCII control
// characters and bytes that are not UTF-8 become \x and two hex digits. A line feed after "a"
// gives a\x0a. The input need not be valid UTF-8.
std::string Printable(std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        // Only a guess from the lead byte. A stray byte such as 0x85 is taken for the start of
        // two, and IsValidUtf8 below then rejects the pair.
        size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (c >= 0x80 && i + len <= text.size() && IsValidUtf8(text.substr(i, len))) {
            out.append(text.substr(i, len));
            i += len;
            continue;
        }
        // The backslash is escaped too, as \x5c, so that a literal "\x0a" in the text cannot be
        // confused with an escaped line feed. A byte from 0x80 up gets here only when no valid
        // character starts at it.
        if (c < 0x20 || c == 0x7F || c >= 0x80 || c == '\\') {
            out += "\\x";
            out += HEX[c >> 4];
            out += HEX[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
        // Moves on by one byte even after a failed longer character, so a valid character right
        // after a broken one is still kept.
        ++i;
    }
    return out;
}

}  // namespace platform::net::wire
