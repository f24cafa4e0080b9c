/*
 * Pins the text form of a request's key/value pairs: exact strings for spacing and order, then a
 * round trip through the platform's JSON parser for the escaping.
 */
#include "portal/request_data.h"

#include <gtest/gtest.h>

#include "platform/json_record.h"

using KorvoAPI::KvPairs;
using KorvoAPI::RequestDataText;

namespace {

TEST(RequestDataText, KeepsItsShape) {
    // No value at all gives an empty text, while an empty list still gives braces.
    EXPECT_EQ(RequestDataText(std::nullopt), "");
    EXPECT_EQ(RequestDataText(KvPairs{}), "{  }");
    EXPECT_EQ(RequestDataText(KvPairs{{"key", "user_data"}}), R"({ "key":"user_data" })");
    // Pairs are written in the order given, neither sorted nor merged, so the repeated "b" appears
    // twice.
    EXPECT_EQ(RequestDataText(KvPairs{{"b", "1"}, {"a", ""}, {"b", "2"}}),
              R"({ "b":"1", "a":"", "b":"2" })");
}

TEST(RequestDataText, WritesKeysAndValuesAsJsonStrings) {
    // Each text must arrive at the page script as it was sent, whatever it holds.
    const std::string texts[] = {"say \"hi\"", R"(C:\temp\)",       "line\nbreak\ttab\x01",
                                 "\x7f",       "key\"with\"quotes", "plain",
                                 "ünïcödé"};
    // Seven texts serve as key and as value, 49 combinations in all. The extra pair "n" shows that
    // an escaped text does not swallow what follows it.
    for (const std::string& key : texts) {
        for (const std::string& value : texts) {
            const std::string data = RequestDataText(KvPairs{{key, value}, {"n", "2"}});
            platform::json::Json parsed;
            ASSERT_TRUE(platform::json::Parse(data, parsed)) << data;
            ASSERT_TRUE(parsed.is_object()) << data;
            EXPECT_EQ(parsed.size(), key == "n" ? 1u : 2u);
            EXPECT_EQ(parsed.value(key, std::string("<missing>")), key == "n" ? "2" : value)
                << data;
        }
    }
    EXPECT_EQ(RequestDataText(KvPairs{{"a\"b", "c\"d\\"}}), R"({ "a\"b":"c\"d\\" })");
}

}  // namespace
