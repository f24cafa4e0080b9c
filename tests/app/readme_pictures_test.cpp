// The README's pictures of screens no single command line reaches: the online lobby, its room
// list and a member's waiting room (two programs meeting through a room service), and the pause
// panel over a match. Each is the program's own screen capture, as the picture of --screenshot
// draws it. With HOMEWARD_README_PICTURES naming a folder the pictures are written there as PNGs
// (scripts/screenshots does so for docs/screenshots); otherwise they are only drawn and looked at.
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "platform/net/network_client.h"
#include "platform/screen_capture.h"
#include "support/program_harness.h"
#include "ui/main_menu_ui.h"

namespace {

// A program drawn by the software renderer without a window, driven by taps alone.
Options Drawn(std::string_view play = "") {
    Options o = test::ProgramHarness::Headless(play);
    o.headless = false;
    o.screenshot = "unused.png";
    o.atFrame = 1 << 30;  // it never writes a picture of its own
    return o;
}

// Captures the program's screen, checks that it shows something, and writes it when asked to.
void Picture(test::ProgramHarness& h, const std::string& name) {
    const platform::Texture shot = platform::CaptureScreen(h.device());
    std::set<uint32_t> colours(shot.pixels.begin(), shot.pixels.end());
    EXPECT_GT(colours.size(), 10u) << name << " is blank";
    const char* folder = std::getenv("HOMEWARD_README_PICTURES");
    if (!folder || !*folder) return;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint32_t*>(shot.pixels.data()), shot.width, shot.height, 32, shot.width * 4,
        SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(surface, nullptr) << SDL_GetError();
    const std::string path = (std::filesystem::path(folder) / (name + ".png")).string();
    EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0) << path << ": " << IMG_GetError();
    SDL_FreeSurface(surface);
}

bool Shows(test::ProgramHarness& h, const std::string& name) {
    return h.Shows(name);
}

}  // namespace

TEST(ReadmePictures, TheLobbyTheRoomListAndAWaitingRoom) {
    test::LocalRoomService service;
    ASSERT_EQ(service.error(), "");
    Options o = Drawn();
    o.scene = "MainMenu";
    o.server = service.address();
    test::ProgramHarness host(o);
    o.seed = 2;
    test::ProgramHarness member(o);
    // The menus have faded in.
    host.Step(90);
    member.Step(90);

    // The names of the menu's buttons start with the theme on show.
    std::string t;
    {
        platform::Device::Scope scope(host.device());
        t = MainMenuUI::selectedMode.Get() == MainMenuUI::Mode::Filmy ? "Filmy" : "Political";
    }

    // The host opens the lobby of two and quick-matches into a room of its own.
    ASSERT_TRUE(host.Tap("PlayButton"));
    ASSERT_TRUE(host.Tap(t + "Online2PButton"));
    ASSERT_TRUE(
        test::StepBothUntil(host, member, [&] { return Shows(host, t + "QuickMatchButton"); }));
    host.Step(30);
    Picture(host, "lobby");
    ASSERT_TRUE(host.Tap(t + "QuickMatchButton"));
    ASSERT_TRUE(
        test::StepBothUntil(host, member, [&] { return Shows(host, t + "LeaveRoomButton"); }));

    // The other opens the room list and sees it.
    ASSERT_TRUE(member.Tap("PlayButton"));
    ASSERT_TRUE(member.Tap(t + "Online2PButton"));
    ASSERT_TRUE(
        test::StepBothUntil(host, member, [&] { return Shows(member, t + "JoinRoomButton"); }));
    member.Step(10);
    ASSERT_TRUE(member.Tap(t + "JoinRoomButton"));
    test::StepBoth(host, member, 60);
    Picture(member, "lobby_rooms");

    // It joins by a tap on the room's entry and waits for the host.
    std::string room;
    {
        platform::Device::Scope scope(host.device());
        room = platform::net::NetworkClient::Of(host.device()).CurrentRoom()->name;
    }
    ASSERT_TRUE(member.Tap(room));
    ASSERT_TRUE(
        test::StepBothUntil(host, member, [&] { return Shows(member, t + "LeaveRoomButton"); }));
    test::StepBoth(host, member, 60);
    Picture(member, "waiting_room");
}

TEST(ReadmePictures, ThePausePanelOverAMatch) {
    Options o = Drawn("vsai");
    o.players = 4;
    o.autoplay = true;
    o.seed = 3;
    test::ProgramHarness h(o);
    h.Step(3000);
    ASSERT_TRUE(h.Tap("PauseButton"));
    h.Step(40);
    EXPECT_TRUE(Shows(h, "ResumeButton"));
    Picture(h, "pause");
}

TEST(ReadmePictures, TheStartSceneAndTheAchievements) {
    Options o = Drawn();
    o.scene = "StartScene";
    test::ProgramHarness h(o);
    // The first launch's notice comes and goes; the picture shows a returning player's screen.
    h.Step(60);
    h.Restart();
    h.Step(120);
    Picture(h, "start");
    ASSERT_TRUE(h.Tap("Achievements"));
    h.Step(40);
    EXPECT_TRUE(Shows(h, "Back"));
    Picture(h, "achievements");
}
