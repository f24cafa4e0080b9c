// The homeward program on the desktop side: screenshots drawn without a display, the window
// loop on SDL's dummy drivers, and the way it ends when there is no display.
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

struct RunResult {
    int status = -1;
    std::string out;  // stdout and stderr
};

RunResult Homeward(const std::string& env, const std::string& args) {
    const std::string cmd =
        env + " " + std::string(HOMEWARD_TEST_BINARY_DIR) + "/homeward " + args + " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// No display whatever the machine has: X11 asked for, and no server named.
const std::string NO_DISPLAY = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=x11";

}  // namespace

TEST(DesktopTest, WithoutADisplayTheGameSaysSoInOneLineAndNamesHeadless) {
    RunResult r = Homeward(NO_DISPLAY, "--seed 1");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("--headless"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("display"), std::string::npos) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;

    // Headless, the same machine plays on: neither display nor sound device is looked for.
    r = Homeward(NO_DISPLAY + " SDL_AUDIODRIVER=none",
                 "--headless --play vsai --seed 1 --max-seconds 0.3");
    EXPECT_EQ(r.status, 3) << r.out;
}

TEST(DesktopTest, AScreenshotNeedsNoDisplayAndHasTheScreensSize) {
    const std::string png =
        (std::filesystem::path(testing::TempDir()) / "desktop-shot.png").string();
    std::filesystem::remove(png);
    RunResult r = Homeward(NO_DISPLAY + " SDL_AUDIODRIVER=none",
                           "--screenshot " + png +
                               " --play vsai --players 4 --autoplay --seed 5 "
                               "--at-frame 30");
    ASSERT_EQ(r.status, 0) << r.out;
    SDL_Surface* image = IMG_Load(png.c_str());
    ASSERT_NE(image, nullptr) << IMG_GetError();
    EXPECT_EQ(image->w, 720);
    EXPECT_EQ(image->h, 1280);
    SDL_FreeSurface(image);

    r = Homeward(NO_DISPLAY, "--screenshot " + png + " --scene NoSuchScene");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("NoSuchScene"), std::string::npos) << r.out;
}

TEST(DesktopTest, TheWindowLoopRunsOnDummyDrivers) {
    RunResult r = Homeward("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy",
                           "--autoplay --seed 3 --max-seconds 1");
    EXPECT_EQ(r.status, 3) << r.out;
}
