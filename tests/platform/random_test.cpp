/*
 * Pins down the generator's ranges and its repeatability: integer ranges leave out the upper
 * bound, float ranges may reach it, and equal seeds give equal sequences.
 */
#include "platform/random.h"

#include <set>

#include <gtest/gtest.h>

using platform::Random;

TEST(RandomTest, RangesFollowTheEngineSemantics) {
    Random r(42);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.Range(1, 7);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 6) << "the upper bound of an integer range is exclusive";
        seen.insert(v);
    }
    // With 2000 draws, a value from 1 to 6 that never turns up is practically impossible by
    // chance.
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(r.Range(3, 3), 3);
    for (int i = 0; i < 200; ++i) {
        // Reversed bounds count down from the first and still leave out the second.
        int v = r.Range(5, 2);
        ASSERT_TRUE(v == 5 || v == 4 || v == 3) << v;
    }
    for (int i = 0; i < 2000; ++i) {
        float f = r.Range(0.5f, 1.5f);
        ASSERT_GE(f, 0.5f);
        ASSERT_LE(f, 1.5f);
        float u = r.value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
}

TEST(RandomTest, SameSeedSameSequence) {
    Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint32_t x = a.NextU32();
        EXPECT_EQ(x, b.NextU32());
        differs = differs || x != c.NextU32();
    }
    EXPECT_TRUE(differs);
    a.InitState(7);
    Random d(7);
    EXPECT_EQ(a.Range(0, 1000), d.Range(0, 1000));
}
