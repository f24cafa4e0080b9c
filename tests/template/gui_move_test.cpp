// Screen elements: an untweened show puts them at their targets, a tweened one back where they
// were made; exits move nothing; inactive elements never move.
#include "template/gui_move.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "support/harness.h"

namespace {

using screen_test::MakeScreen;
using screen_test::RootOf;

class PlainScreen : public ScreenBase {};

TEST(GuiMoveTest, OnlyAnUntweenedShowPlacesElementsAndInactiveOnesNeverMove) {
    test::Harness h;
    PlainScreen* screen = nullptr;
    GuiMove* local = nullptr;
    GuiMove* world = nullptr;
    GuiMove* hidden = nullptr;
    h.BuildScene("Moves", [&](platform::Device& d) {
        platform::GameObject* canvas = ui_kit::MakeCanvas(d, "Canvas");
        screen = MakeScreen<PlainScreen>(d, &canvas->transform, "Screen");
        platform::GameObject* holder = d.CreateObject("Holder", RootOf(screen));
        holder->transform.localPosition = {100, 0, 0};
        auto make = [&](const char* name, platform::Vector3 at) {
            platform::GameObject* o = d.CreateObject(name, &holder->transform);
            o->transform.localPosition = at;
            GuiMove* m = o->AddComponent<GuiMove>();
            m->targetPos = {5, 6, 0};
            screen->screenObjects.push_back(m);
            return m;
        };
        local = make("Local", {1, 2, 0});
        world = make("World", {3, 4, 0});
        world->isLocal = false;
        hidden = make("Hidden", {7, 8, 0});
        hidden->gameObject().SetActive(false);
    });
    platform::Device::Scope scope(h.device());
    EXPECT_EQ(world->initPosition(), platform::Vector3(103, 4, 0)) << "a world element keeps world";

    auto moveAll = [&](platform::Vector3 to) {
        for (GuiMove* m : {local, world, hidden}) m->transform().localPosition = to;
    };
    moveAll({50, 50, 0});
    screen->InitScreen();  // tweened: back to where they were made, and no further
    EXPECT_EQ(local->transform().localPosition, platform::Vector3(1, 2, 0));
    EXPECT_EQ(world->transform().position(), platform::Vector3(103, 4, 0));
    EXPECT_EQ(hidden->transform().localPosition, platform::Vector3(50, 50, 0));

    screen->InitScreen(true);  // untweened: at the target
    EXPECT_EQ(local->transform().localPosition, platform::Vector3(5, 6, 0));
    EXPECT_EQ(world->transform().position(), platform::Vector3(5, 6, 0));
    EXPECT_EQ(hidden->transform().localPosition, platform::Vector3(50, 50, 0));

    screen->ExitScreen();  // a tweened reset moves nothing
    EXPECT_EQ(local->transform().localPosition, platform::Vector3(5, 6, 0));
    local->Reset(false);  // zero exit position: back to the start
    EXPECT_EQ(local->transform().localPosition, platform::Vector3(1, 2, 0));
    local->exitPos = {9, 9, 9};
    local->Reset(false);
    EXPECT_EQ(local->transform().localPosition, platform::Vector3(9, 9, 9));
}

}  // namespace
