/*
 * Checks the binary message format from both sides: an encoded message must decode to the same
 * thing, and unacceptable bytes must give no message but a reason. Samples supplies one message
 * per kind in the order of the wire::Message variant, and the round trip test relies on that order
 * when it picks samples by index. The refusal test mixes encoded messages that break a limit with
 * msgpack bytes written by hand through Raw. The last test takes the UTF-8 check and the escaping
 * of log text by themselves.
 */
#include "platform/net/wire.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace wire = platform::net::wire;

namespace {

// One message of every kind with fields away from their defaults.
std::vector<wire::Message> Samples() {
    // The round trip test reads some of these by position, so their order matters: 2.0 at 1, the
    // string at 3, the member at 5, 0.1 at 7. The value 1 << 40 needs more than 32 bits, and 0.1
    // would change if it passed through a float.
    std::vector<wire::Value> args = {
        int64_t{-5},      2.0, true, std::string("héllo"), wire::Bytes{0, 255}, wire::MemberRef{-3},
        int64_t{1} << 40, 0.1};
    wire::RejoinToken token{};
    // Gives 0xF0 up to 0xFF over the 16 bytes. All differ, so a shifted or cut token shows, and
    // the tests can check the last byte as 0xFF.
    for (size_t i = 0; i < token.size(); ++i) token[i] = static_cast<uint8_t>(0xF0 + i);
    return {
        wire::Hello{1, "nick"},
        wire::JoinLobby{},
        wire::LeaveLobby{},
        wire::CreateRoom{"room", {4, false, true, "Political"}},
        wire::JoinRoom{"room", "Filmy"},
        wire::JoinOrCreateRoom{"room", {2, true, false, "Filmy"}},
        wire::JoinRandomRoom{4, "Political"},
        wire::LeaveRoom{true},
        wire::SetRoomFlags{false, true},
        wire::SetMaster{3},
        wire::CloseConnection{2},
        wire::LoadLevel{"PoliticalMainScene"},
        wire::Call{7, "SetDiceValue", wire::Target::Member, 4, wire::Buffering::Latest, true, args},
        wire::SetNickName{"new"},
        wire::Rejoin{"room", 3, token},
        wire::UseTicket{wire::Operation::JoinOrCreateRoom, "room", token},
        wire::Welcome{1},
        wire::Closing{wire::CloseCode::Flood, "slow down"},
        wire::LobbyJoined{},
        wire::LobbyLeft{},
        wire::RoomList{9, {{"a", 1, 4, true, true, "Filmy"}, {"b", 3, 0, false, false, ""}}},
        wire::JoinedRoom{true,
                         "room",
                         {4, true, true, "th\xc3\xa9me"},
                         2,
                         1,
                         "MainMenu",
                         {{1, "x"}, {2, "y"}},
                         token,
                         20},
        wire::OperationFailed{wire::Operation::JoinRoom, wire::ErrorCode::ThemeMismatch,
                              "That room plays another theme."},
        wire::LeftRoom{},
        wire::MemberEntered{{5, "e"}},
        wire::MemberLeft{5},
        wire::MasterSwitched{2},
        wire::RoomFlags{true, false},
        wire::LevelLoaded{"MainMenu"},
        wire::CallDelivery{2, true, 7, "ShowChat", args},
        wire::NickNameChanged{2, "z"},
        wire::Rejoined{"room", {4, true, false, ""}, 2, 3, "Board", {{1, "x"}, {2, "y"}}, token, 7},
        wire::MemberReturned{2},
        wire::ServiceNotice{"closing soon"},
        wire::Redirect{wire::Operation::CreateRoom, "room", "", 7781, token},
        wire::RoomListChanges{3, {{"new", 1, 4, true, true, "films"}}, {"gone", "old"}},
    };
}

// For input that has to be spelled out in msgpack: 0x91 opens an array of one element, 0xa1 a
// string of one byte, 0xc4 binary data with its length in the next byte, and bytes up to 0x7f are
// plain numbers.
wire::Bytes Raw(std::initializer_list<uint8_t> b) {
    return wire::Bytes(b);
}

}  // namespace

TEST(WireTest, EveryMessageSurvivesTheRoundTrip) {
    std::vector<wire::Message> samples = Samples();
    // A kind added to the variant without a sample fails here, and one put in the wrong place
    // fails at the index check in the loop.
    ASSERT_EQ(samples.size(), std::variant_size_v<wire::Message>);
    for (size_t i = 0; i < samples.size(); ++i) {
        ASSERT_EQ(samples[i].index(), i) << "one sample per kind, in order";
        wire::Bytes bytes = wire::Encode(samples[i]);
        wire::DecodeResult r = wire::Decode(bytes);
        ASSERT_TRUE(r.message) << wire::MessageName(samples[i]) << ": " << r.error;
        EXPECT_EQ(r.message->index(), i);
        // Compares bytes, not fields: a field that decoding lost would come back as its default
        // and encode differently, which is why the samples avoid defaults. The reads after the
        // loop look at chosen fields directly.
        EXPECT_EQ(wire::Encode(*r.message), bytes) << wire::MessageName(samples[i]);
        // The first 16 kinds, Hello to UseTicket, are the client's; from Welcome on they come from
        // the service. A new client kind has to go before Welcome and moves this bound and the
        // indices below.
        EXPECT_EQ(wire::IsClientMessage(samples[i]), i < 16) << wire::MessageName(samples[i]);
    }
    auto call = std::get<wire::Call>(*wire::Decode(wire::Encode(samples[12])).message);
    EXPECT_EQ(std::get<std::string>(call.args[3]), "héllo");
    EXPECT_EQ(std::get<wire::MemberRef>(call.args[5]).actorNumber, -3);
    EXPECT_EQ(std::get<double>(call.args[1]), 2.0);  // an integral float stays a float
    EXPECT_EQ(std::get<double>(call.args[7]), 0.1);  // and is not narrowed on the way
    auto list = std::get<wire::RoomList>(*wire::Decode(wire::Encode(samples[20])).message);
    EXPECT_EQ(list.rooms[0].theme, "Filmy");
    EXPECT_EQ(list.rooms[1].theme, "");
    auto joined = std::get<wire::JoinedRoom>(*wire::Decode(wire::Encode(samples[21])).message);
    EXPECT_EQ(joined.options.theme, "th\xc3\xa9me");
    EXPECT_EQ(joined.token[15], 0xFF);
    EXPECT_EQ(joined.graceSeconds, 20u);
    // A message's name is all a log line gets of it: a token never shows there.
    EXPECT_STREQ(wire::MessageName(samples[14]), "Rejoin");
    EXPECT_STREQ(wire::MessageName(samples[15]), "UseTicket");
    // Counted from the end: Redirect is the last kind but one, RoomListChanges the last. A kind
    // appended after them shifts both lookups.
    auto redirect =
        std::get<wire::Redirect>(*wire::Decode(wire::Encode(samples[samples.size() - 2])).message);
    EXPECT_EQ(redirect.port, 7781);
    EXPECT_EQ(redirect.ticket[15], 0xFF);
    auto changes =
        std::get<wire::RoomListChanges>(*wire::Decode(wire::Encode(samples.back())).message);
    EXPECT_EQ(changes.changed[0].theme, "films");
    EXPECT_EQ(changes.removed, (std::vector<std::string>{"gone", "old"}));
}

TEST(WireTest, RefusesEveryKindOfBadInputWithAReason) {
    // One byte over the limit. The content is no message either, so the expected error also shows
    // that the size is judged before the bytes are parsed.
    wire::Bytes oversized(wire::MAX_MESSAGE_BYTES + 1, 0x90);
    wire::Bytes truncated = wire::Encode(wire::CreateRoom{"room", {}});
    truncated.pop_back();
    // A complete message followed by one spare byte. The zero would be a valid msgpack number by
    // itself, so this has to be caught as leftover input, not as a parse error.
    wire::Bytes trailing = wire::Encode(wire::JoinLobby{});
    trailing.push_back(0);
    // Encode writes the NaN as it is; the refusal comes from Decode.
    wire::Bytes nan = wire::Encode(wire::Call{1,
                                              "x",
                                              wire::Target::All,
                                              0,
                                              wire::Buffering::None,
                                              false,
                                              {std::numeric_limits<double>::quiet_NaN()}});
    wire::Call many{1, "x", wire::Target::All, 0, wire::Buffering::None, false, {}};
    many.args.assign(wire::MAX_CALL_ARGUMENTS + 1, int64_t{1});

    struct Case {
        const char* what;
        wire::Bytes bytes;
        const char* error;
    };
    // In the hand-written cases the number after the array header is the message type, one more
    // than the kind's index in Samples: 0x05 is JoinRoom (index 4), 0x0d Call (index 12). So 0x91
    // 0x63 is an array holding just type 99, and 0x91 0xcd 0x01 0x00 holds 256, which must be
    // refused as out of range and not cut down to one byte. A ticket for operation 5 is refused
    // for the operation, although its ticket is empty as well.
    std::vector<Case> cases = {
        {"empty", {}, "empty message"},
        {"oversized", oversized, "over the limit"},
        {"garbage", Raw({0xc1}), "not a msgpack message"},
        {"truncated", truncated, "not a msgpack message"},
        {"trailing bytes", trailing, "trailing bytes"},
        {"not an array", Raw({0x05}), "message is not an array"},
        {"unknown type", Raw({0x91, 0x63}), "unknown message type 99"},
        {"type too large", Raw({0x91, 0xcd, 0x01, 0x00}), "message.type is out of range"},
        {"missing field", Raw({0x91, 0x05}), "has 1 elements, expected 3"},
        {"wrong field type", Raw({0x93, 0x05, 0x07, 0xa0}), "message.name is not a string"},
        {"a map", Raw({0x92, 0x05, 0x81, 0x01, 0x02}), "not a msgpack message"},
        {"long room name", wire::Encode(wire::JoinRoom{std::string(65, 'r')}),
         "name is too long (65 bytes"},
        {"long nickname", wire::Encode(wire::Hello{1, std::string(33, 'n')}),
         "nickName is too long"},
        {"invalid UTF-8", wire::Encode(wire::JoinRoom{"\xed\xa0\x80"}), "not valid UTF-8"},
        {"long theme",
         wire::Encode(wire::CreateRoom{"room", {4, true, true, std::string(17, 't')}}),
         "theme is too long (17 bytes, at most 16)"},
        {"long expected theme", wire::Encode(wire::JoinRoom{"room", std::string(17, 't')}),
         "expectedTheme is too long"},
        {"theme not UTF-8", wire::Encode(wire::JoinRandomRoom{0, "\xc3\x28"}),
         "expectedTheme is not valid UTF-8"},
        {"listed theme not UTF-8",
         wire::Encode(wire::RoomList{1, {{"a", 1, 4, true, true, "\xff"}}}),
         "room.theme is not valid UTF-8"},
        {"bad enum", Raw({0x98, 0x0d, 0x01, 0xa1, 'x', 0x09, 0x00, 0x00, 0xc2, 0x90}),
         "target is out of range"},
        {"not finite", nan, "not a finite number"},
        {"too many arguments", wire::Encode(many), "too many call arguments"},
        {"nil argument", Raw({0x98, 0x0d, 0x01, 0xa1, 'x', 0x00, 0x00, 0x00, 0xc2, 0x91, 0xc0}),
         "a type calls cannot carry"},
        {"unknown extension",
         Raw({0x98, 0x0d, 0x01, 0xa1, 'x', 0x00, 0x00, 0x00, 0xc2, 0x91, 0xd4, 0x07, 0x00}),
         "unknown extension"},
        {"short token", Raw({0x94, 0x0f, 0xa1, 'r', 0x01, 0xc4, 0x01, 0x00}),
         "token has 1 bytes, expected 16"},
        {"token not binary", Raw({0x94, 0x0f, 0xa1, 'r', 0x01, 0xa1, 't'}), "token is not binary"},
        {"redirect to port 0",
         wire::Encode(wire::Redirect{wire::Operation::JoinRoom, "r", "", 0, {}}),
         "Redirect.port is out of range"},
        {"ticket for a leave", Raw({0x94, 0x10, 0x05, 0xa1, 'r', 0xc4, 0x00}),
         "operation is out of range"},
        {"short ticket", Raw({0x94, 0x10, 0x02, 0xa1, 'r', 0xc4, 0x01, 0x00}),
         "ticket has 1 bytes, expected 16"},
        {"deep nesting", Raw({0x92, 0x0d, 0x91, 0x91, 0x91, 0x91, 0x90}), "not a msgpack message"},
    };
    for (const Case& c : cases) {
        wire::DecodeResult r = wire::Decode(c.bytes);
        EXPECT_FALSE(r.message) << c.what;
        // The expected text is a fragment of the reason, so the wording around it may change. A
        // case that fails does not stop the ones after it.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << c.what << ": " << r.error;
    }
}

TEST(WireTest, Utf8CheckAndPrintableLogText) {
    struct Case {
        std::string text;
        bool valid;
    };
    // The refused ones are, in order: a sequence cut short, a slash in two and then in three bytes
    // where one is enough, a surrogate, a code point just above U+10FFFF, a continuation byte
    // without a start, and a byte UTF-8 does not use.
    std::vector<Case> cases = {
        {"", true},
        {"plain", true},
        {"h\xc3\xa9", true},
        {"\xf0\x9f\x8e\xb2", true},
        {"\xc3", false},
        {"\xc0\xaf", false},
        {"\xe0\x80\xaf", false},
        {"\xed\xa0\x80", false},
        {"\xf4\x90\x80\x80", false},
        {"\x80", false},
        {"a\xffz", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wire::IsValidUtf8(c.text), c.valid) << wire::Printable(c.text);
    // Control characters and invalid bytes become \x and two hex digits, while valid UTF-8 stays
    // readable. The backslash is escaped too, so text that merely contains "\x0a" cannot be
    // mistaken for an escaped newline.
    EXPECT_EQ(wire::Printable("a\nb\\c\xff h\xc3\xa9"), "a\\x0ab\\x5cc\\xff h\xc3\xa9");
}
