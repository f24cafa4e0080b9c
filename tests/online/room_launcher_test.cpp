// The room launcher on several devices in one process against one room service, and how the
// waiting room names a room.
#include "online/room_launcher.h"

#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "online/quick_match.h"
#include "platform/net/net_fixture.h"

using namespace platform;
using nettest::Member;
using online::gameManager1;

namespace {

class RoomLauncherTest : public nettest::NetFixture {
  protected:
    // A device with the test's scenes: "Entrance" first in the build, then one room scene per
    // member count, each carrying a launcher.
    Member& AddDevice(const std::string& nick) {
        Member& m = AddMember(nick);
        Device::Scope s(m.device());
        m.device().scenes.Register("Entrance", [](Device& d) { d.CreateObject("Entrance"); });
        for (int count = 1; count <= 4; ++count) {
            m.device().scenes.Register("Room No " + std::to_string(count), [](Device& d) {
                d.CreateObject("Launcher")->AddComponent<gameManager1>();
            });
        }
        m.device().LoadSceneNow("Entrance");
        return m;
    }
    static std::string SceneOf(Member& m) { return m.device().scenes.GetActiveScene().name; }
    bool AllIn(const std::vector<Member*>& ms, const std::string& scene) {
        return PumpUntil([&] {
            for (Member* m : ms) {
                if (SceneOf(*m) != scene) return false;
            }
            return true;
        });
    }
    static gameManager1* Instance(Member& m) {
        Device::Scope s(m.device());
        return gameManager1::instace.Get().Get();
    }
};

}  // namespace

TEST_F(RoomLauncherTest, EachArrivalOrDepartureMakesTheHostLoadTheRoomSceneOfTheCountForAll) {
    Member& host = AddDevice("host");
    Member& second = AddDevice("second");
    Member& third = AddDevice("third");
    Enter(host, "r");
    {
        Device::Scope s(host.device());
        host.client->LoadLevel("Room No 1");
    }
    ASSERT_TRUE(AllIn({&host}, "Room No 1"));
    Enter(second, "r");
    ASSERT_TRUE(AllIn({&host, &second}, "Room No 2"));

    Enter(third, "r");
    ASSERT_TRUE(AllIn({&host, &second, &third}, "Room No 3"));
    EXPECT_TRUE(host.harness->LogContains("OnPlayerEnteredRoom() third"));
    EXPECT_TRUE(host.harness->log().Contains(LogLevel::Info, "Loading level: Room No 3"));
    // A member that is not the host logs the arrival and loads nothing itself.
    EXPECT_TRUE(second.harness->LogContains("OnPlayerEnteredRoom() third"));
    EXPECT_FALSE(second.harness->LogContains("Loading level"));
    EXPECT_FALSE(second.harness->log().Contains(LogLevel::Error, ""));
    Pump();  // the launchers of the scene just loaded start in the next frame
    for (Member* m : {&host, &second, &third}) {
        Device::Scope s(m->device());
        ASSERT_NE(Instance(*m), nullptr) << m->client->nickName();
        EXPECT_EQ(Instance(*m), m->device().FindObjectOfType<gameManager1>());
    }

    // Leaving through the launcher goes back to the first scene of the build; the host follows
    // the departure with the scene of two.
    {
        Device::Scope s(third.device());
        Instance(third)->LeaveRoom();
    }
    ASSERT_TRUE(PumpUntil([&] { return SceneOf(third) == "Entrance"; }));
    EXPECT_EQ(third.device().scenes.GetActiveScene().buildIndex, 0);
    EXPECT_FALSE(third.client->InRoom());
    ASSERT_TRUE(AllIn({&host, &second}, "Room No 2"));
    EXPECT_TRUE(host.harness->LogContains("OnPlayerLeftRoom() third"));
    EXPECT_TRUE(host.harness->LogContains("OnPlayerLeftRoom IsMasterClient True "));
    EXPECT_FALSE(second.harness->LogContains("OnPlayerLeftRoom IsMasterClient"));
    PumpFor(0.1);
    EXPECT_EQ(SceneOf(third), "Entrance");  // no longer a member: the host's load is not its own
    EXPECT_EQ(Instance(third), nullptr);    // the launcher went with the room scene
}

// The waiting room calls a quick match's room by what it is, and any other room by its name.
TEST(ShownRoomNameTest, AQuickMatchsRoomIsCalledSoAndOthersByTheirNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"quick-2-0", "Quick match"}, {"quick-4-17", "Quick match"},
        {"quick-5-1", "quick-5-1"},   {"quick-2-", "quick-2-"},
        {"quick-3-x", "quick-3-x"},   {"Friday night", "Friday night"},
    };
    for (const auto& [name, shown] : cases) EXPECT_EQ(online::ShownRoomName(name), shown) << name;
}
