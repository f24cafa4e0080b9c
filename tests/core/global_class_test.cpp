/*
 * Checks how GlobalClass reads a bool from optional text, and the values its settings hold on a
 * newly made device before the test writes to them.
 */
#include "core/global_class.h"

#include <gtest/gtest.h>

#include "support/harness.h"

TEST(GlobalClassTest, ToBoolAcceptsExactlyThreeSpellings) {
    // The match is exact: other mixes of case, a trailing space, "1", empty text and no text at
    // all give false, not an error.
    const std::pair<std::optional<std::string>, bool> cases[] = {
        {"true", true}, {"True", true}, {"TRUE", true},        {"tRue", false}, {"TRue", false},
        {"1", false},   {"", false},    {std::nullopt, false}, {"true ", false}};
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(GlobalClass::ToBool(text), expected) << text.value_or("(none)");
    }
}

TEST(GlobalClassTest, FreshDeviceHasTheInitialValues) {
    test::Harness h;
    EXPECT_EQ(GlobalClass::GameName.Get(), "Graval");
    EXPECT_EQ(GlobalClass::playerProfile.Get(), Profile::Online);
    EXPECT_EQ(GlobalClass::currLevelIndex.Get(), 2);
    EXPECT_EQ(GlobalClass::Coins.Get(), 500);
    EXPECT_EQ(GlobalClass::SoundVoulme.Get(), 1);
    // No value at all, which differs from an empty string.
    EXPECT_FALSE(GlobalClass::PlayerName.Get().has_value());
    EXPECT_FALSE(GlobalClass::domainName.Get().has_value());
    EXPECT_TRUE(GlobalClass::isCursorLocked.Get());
    EXPECT_EQ(GlobalClass::achievementsArray.Get().size(), 8u);
    EXPECT_EQ(GlobalClass::wait_08sec.seconds, 0.8f);
}
