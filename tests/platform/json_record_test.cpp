/*
 * Checks that records declared with HW_JSON_RECORD are written as the expected JSON text and are
 * read back by FromJson with the right mix of new, kept and default values. The tests of reading
 * mostly start from Filled(), read a text over it, and compare the whole record with an expected
 * one through the defaulted operator==, so a field that changes by accident fails the test as
 * well. Reading has two levels of failure: a member of the wrong kind or range is passed over
 * alone, while text that isn't one complete object is refused as a whole.
 */
#include "platform/json_record.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace platform::json {
namespace {

// Blue skips to 7 so that the number in the text must be the enumerator's value: writing its
// position would give 2.
enum class Colour { Red = 0, Green = 1, Blue = 7 };

struct Lap {
    int number = 0;
    float seconds = 0;
    bool operator==(const Lap&) const = default;
};
HW_JSON_RECORD(Lap, number, seconds)

struct Racer {
    std::string name = "nobody";
    int score = 5;
    std::int64_t bigScore = 0;
    double rating = 1.5;
    float speed = 0.1f;
    bool ready = false;
    Colour colour = Colour::Green;
    Lap best;
    std::vector<Lap> laps;
    std::vector<int> marks;
    std::vector<std::string> tags;
    std::vector<bool> flags;
    std::vector<float> splits;
    // This compares each field, so a field added here and set in Filled() must also go into the
    // HW_JSON_RECORD list, or the round trip fails.
    bool operator==(const Racer&) const = default;
};
HW_JSON_RECORD(Racer, name, score, bigScore, rating, speed, ready, colour, best, laps, marks, tags,
               flags, splits)

// Failures print the record as its JSON text.
void PrintTo(const Racer& r, std::ostream* os) {
    *os << ToJson(r);
}

struct Empty {};
HW_JSON_RECORD(Empty)

// A racer with every field away from its default, so "kept" and "reset" are told apart.
Racer Filled() {
    Racer r;
    r.name = "Ann \xc3\xa9";
    r.score = -12;
    // 2^40 doesn't fit in 32 bits, so a narrowing step on the way out or in would show.
    r.bigScore = std::int64_t{1} << 40;
    r.rating = 0.1;
    r.speed = 3.14159f;
    r.ready = true;
    r.colour = Colour::Blue;
    // Together with 3.4e38f in the next line, this tries a very small float and one just below the
    // largest finite float.
    r.best = {2, 1e-7f};
    r.laps = {{1, 61.25f}, {2, 3.4e38f}};
    r.marks = {3, -1, 0};
    r.tags = {"a", ""};
    r.flags = {true, false};
    r.splits = {0.3f, 100.7f};
    return r;
}

TEST(JsonRecordTest, WritesCompactTextInDeclarationOrder) {
    // The text is compared whole, which fixes the member order, the absence of spaces and the form
    // of numbers: a zero float is written 0.0, and 0.1f is written 0.1 and not with the extra
    // digits it shows when widened to double.
    EXPECT_EQ(ToJson(Racer{}),
              R"({"name":"nobody","score":5,"bigScore":0,"rating":1.5,"speed":0.1,"ready":false,)"
              R"("colour":1,"best":{"number":0,"seconds":0.0},"laps":[],"marks":[],"tags":[],)"
              R"("flags":[],"splits":[]})");
    EXPECT_EQ(ToJson(Empty{}), "{}");
}

TEST(JsonRecordTest, NestedRecordsArraysAndEnumsRoundTrip) {
    const Racer original = Filled();
    const std::string text = ToJson(original);
    EXPECT_NE(text.find(R"("colour":7)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("speed":3.14159)"), std::string::npos) << text;
    Racer read;
    ASSERT_TRUE(FromJson(text, read));
    EXPECT_EQ(read, original);
}

TEST(JsonRecordTest, MissingMembersKeepValuesAndExtraMembersAreIgnored) {
    Racer r = Filled();
    ASSERT_TRUE(FromJson(
        R"({"score":9,"unknown":[1,{"x":2}],"best":{"number":4,"lapTime":3},"colour":0})", r));
    Racer expected = Filled();
    expected.score = 9;
    expected.best.number = 4;  // best.seconds is missing and kept
    expected.colour = Colour::Red;
    EXPECT_EQ(r, expected);

    // Records inside an array start from their defaults, not from whatever was there before.
    ASSERT_TRUE(FromJson(R"({"laps":[{"number":8}]})", r));
    // The first lap had 61.25 seconds before the read, so a reader that reused the old element
    // would give {8, 61.25}.
    EXPECT_EQ(r.laps, (std::vector<Lap>{{8, 0}}));
}

TEST(JsonRecordTest, MembersThatDoNotFitKeepTheirValues) {
    const char* members[] = {
        R"("name":5)",
        R"("score":"9")",
        R"("score":1.5)",
        R"("score":3000000000)",  // beyond int
        R"("bigScore":18446744073709551615)",
        R"("rating":"2")",
        R"("speed":1e300)",  // beyond float
        R"("speed":null)",
        R"("ready":1)",
        R"("colour":"Red")",
        R"("best":[4,1.0])",
        R"("laps":[{"number":1},5])",
        R"("marks":[1,"two",3])",
        R"("tags":"a")",
        R"("flags":[true,0])",
    };
    for (const char* member : members) {
        SCOPED_TRACE(member);
        // A member that fits, next to the bad one, is still read.
        const bool badName = std::string_view(member).starts_with(R"("name")");
        const std::string text =
            std::string("{") + member + (badName ? R"(,"score":42})" : R"(,"name":"Zed"})");
        Racer expected = Filled();
        if (badName) {
            expected.score = 42;
        } else {
            expected.name = "Zed";
        }
        // An array with one bad element is kept whole: after "marks":[1,"two",3] the expected
        // marks are still {3, -1, 0}, with no partial copy of the 1.
        Racer r = Filled();
        ASSERT_TRUE(FromJson(text, r));
        EXPECT_EQ(r, expected);
    }
}

TEST(JsonRecordTest, TextThatIsNotAnObjectIsRefusedAndTheRecordLeftAlone) {
    const char* texts[] = {
        "",           "{",    "not json", R"({"score":1,})", R"({"score":1} x)", "[1,2]", "42",
        R"("score")", "null", "\xff"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        Racer r = Filled();
        EXPECT_FALSE(FromJson(text, r));
        // For the text with a stray x after the object, score must still be -12, so a member read
        // before the error may not show in the record.
        EXPECT_EQ(r, Filled());
    }
}

TEST(JsonRecordTest, InvalidUtf8IsReplacedWhenWriting) {
    Racer r;
    r.name = "bad \xff byte";
    std::string text;
    ASSERT_NO_THROW(text = ToJson(r));
    Racer read;
    ASSERT_TRUE(FromJson(text, read));
    // The byte 0xff never occurs in valid UTF-8; it comes back as ef bf bd, the encoding of the
    // replacement character U+FFFD, and the text around it is unchanged.
    EXPECT_EQ(read.name, "bad \xef\xbf\xbd byte");
}

}  // namespace
}  // namespace platform::json
