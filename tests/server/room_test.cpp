/*
 * Exercises a room directly, with no network: first who is master as members come and go, then
 * capacity, then the buffer of calls. The buffer tests mark each payload by filling it with one
 * byte value and read those values back in buffer order, which shows which copies survived and
 * where they stand.
 */
#include "server/room.h"

#include <gtest/gtest.h>

using server::Room;
namespace wire = platform::net::wire;

namespace {

// The size must be at least 1, because Tags reads the first byte of each buffered call.
wire::Bytes Payload(uint8_t tag, size_t size = 8) {
    return wire::Bytes(size, tag);
}

std::vector<uint8_t> Tags(const Room& r) {
    std::vector<uint8_t> out;
    for (const auto& c : r.buffered()) out.push_back(c.bytes[0]);
    return out;
}

}  // namespace

TEST(RoomTest, TheCreatorIsMasterAndTheLowestActorTakesOverWhenTheMasterGoes) {
    Room r("r", {4, true, true});
    EXPECT_EQ(r.Add(10, "a"), 1);
    EXPECT_EQ(r.Add(11, "b"), 2);
    EXPECT_EQ(r.Add(12, "c"), 3);
    EXPECT_EQ(r.masterActor(), 1);
    EXPECT_FALSE(r.Remove(2));  // not the master: nothing changes hands
    EXPECT_EQ(r.masterActor(), 1);
    EXPECT_EQ(r.Add(13, "d"), 4);  // numbers are never reused
    // The role can be given to a member who is not the lowest; the lowest-number rule applies only
    // when the master leaves.
    EXPECT_TRUE(r.SetMaster(4));
    // Actor 2 has already left, so it cannot become master.
    EXPECT_FALSE(r.SetMaster(2));
    EXPECT_TRUE(r.Remove(4));
    EXPECT_EQ(r.masterActor(), 1);
    EXPECT_TRUE(r.Remove(1));
    // Actors 2, 4 and 1 are gone, which leaves 3 as the lowest number.
    EXPECT_EQ(r.masterActor(), 3);
    // The last member was the master, but nobody is left to take over, so no change is reported.
    EXPECT_FALSE(r.Remove(3));
    EXPECT_TRUE(r.IsEmpty());
}

TEST(RoomTest, CapacityFollowsMaxPlayersWithZeroMeaningTheServersMost) {
    Room two("two", {2, true, true});
    two.Add(1, "a");
    EXPECT_FALSE(two.IsFull());
    two.Add(2, "b");
    EXPECT_TRUE(two.IsFull());
    EXPECT_EQ(Room("any", {0, true, true}).Capacity(), wire::MAX_ROOM_MEMBERS);
}

TEST(RoomTest, LatestValueCallsReplaceTheirPreviousCopyAndKeepTheBufferFlat) {
    Room r("r", {});
    ASSERT_TRUE(r.Buffer(1, "Setup", false, Payload(1), 1 << 20));
    // A hundred calls with the same view and name, tagged 100 to 149 in turn, must leave a single
    // copy.
    for (uint8_t i = 0; i < 100; ++i)
        ASSERT_TRUE(r.Buffer(1, "Clock", true, Payload(100 + i % 50), 1 << 20));
    ASSERT_TRUE(r.Buffer(2, "Clock", true, Payload(3), 1 << 20));   // another view: its own copy
    ASSERT_TRUE(r.Buffer(1, "Setup", false, Payload(4), 1 << 20));  // plain buffering keeps all
    // Measured after many replacements, so that one more replacement can be shown to take no extra
    // memory.
    size_t memory = r.MemoryUsage();
    ASSERT_TRUE(r.Buffer(1, "Clock", true, Payload(5), 1 << 20));
    EXPECT_EQ(Tags(r), (std::vector<uint8_t>{1, 3, 4, 5}));  // the newest copy goes last
    // Four copies remain, two of Setup and one of Clock for each view, at 8 bytes each.
    EXPECT_EQ(r.bufferedBytes(), 32u);
    EXPECT_EQ(r.MemoryUsage(), memory);
}

TEST(RoomTest, AFullBufferRefusesMoreButStillTakesAReplacementOfTheSameSize) {
    Room r("r", {});
    ASSERT_TRUE(r.Buffer(1, "A", false, Payload(1, 60), 100));
    ASSERT_TRUE(r.Buffer(1, "B", true, Payload(2, 40), 100));
    // 60 + 40 bytes already fill the limit of 100, so even one more byte is refused.
    EXPECT_FALSE(r.Buffer(1, "C", false, Payload(3, 1), 100));
    // The 40 bytes of the old copy are discounted first: 100 - 40 + 40 still fits.
    EXPECT_TRUE(r.Buffer(1, "B", true, Payload(4, 40), 100));
    EXPECT_EQ(Tags(r), (std::vector<uint8_t>{1, 4}));
}

TEST(RoomTest, AReplacementOfAnotherSizeKeepsTheCountRightAndLeavesPlainCopiesOfTheCall) {
    Room r("r", {});
    // This plain copy has the same view and name as the later calls but is never replaced by them.
    ASSERT_TRUE(r.Buffer(7, "Score", false, Payload(1, 10), 100));
    ASSERT_TRUE(r.Buffer(7, "Score", true, Payload(2, 30), 100));
    ASSERT_TRUE(r.Buffer(7, "Score", true, Payload(3, 5), 100));   // smaller
    // The total goes from 10 + 30 = 40 to 10 + 5 = 15, and then to 10 + 90 = 100.
    ASSERT_TRUE(r.Buffer(7, "Score", true, Payload(4, 90), 100));  // larger, exactly full
    EXPECT_EQ(r.bufferedBytes(), 100u);
    // 10 + 91 would make 101. The refusal must come before the old copy is dropped, or the buffer
    // would lose the 90-byte call as well.
    EXPECT_FALSE(r.Buffer(7, "Score", true, Payload(5, 91), 100));  // the kept copy stays
    EXPECT_EQ(Tags(r), (std::vector<uint8_t>{1, 4}));
    EXPECT_EQ(r.buffered().back().bytes.size(), 90u);
}
