// The screen capture of the program as it ships: the portal test panel's screenshot is the frame
// the program drew, in the picture of --screenshot and in the window.
#include "platform/screen_capture.h"

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "platform/draw/scene_drawer.h"
#include "platform/json_record.h"
#include "platform/sdl/image_target.h"
#include "portal/korvo.h"
#include "portal/scripted_page_script.h"
#include "portal/test_wrapper.h"
#include "support/program_harness.h"

namespace {

std::string Base64Decode(const std::string& text) {
    static const std::string ALPHABET =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        const size_t v = ALPHABET.find(c);
        if (v == std::string::npos) continue;  // padding
        bits = (bits << 6) | static_cast<uint32_t>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return out;
}

// A picture read by SDL_image (PNG or JPEG) as 0xAABBGGRR pixels.
platform::Texture Load(SDL_RWops* source) {
    platform::Texture t;
    SDL_Surface* loaded = IMG_Load_RW(source, 1);
    if (!loaded) {
        ADD_FAILURE() << IMG_GetError();
        return t;
    }
    SDL_Surface* abgr = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    t.width = abgr->w;
    t.height = abgr->h;
    for (int y = 0; y < t.height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(abgr->pixels) + y * abgr->pitch);
        t.pixels.insert(t.pixels.end(), row, row + t.width);
    }
    SDL_FreeSurface(abgr);
    return t;
}

int Channel(uint32_t pixel, int shift) {
    return static_cast<int>((pixel >> shift) & 0xFF);
}

// The mean difference of the colour channels of two pictures of one size (255: nothing alike).
double MeanDifference(const platform::Texture& a, const platform::Texture& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 255;
    double sum = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        for (int shift : {0, 8, 16}) {
            sum += std::abs(Channel(a.pixels[i], shift) - Channel(b.pixels[i], shift));
        }
    }
    return sum / (3.0 * static_cast<double>(a.pixels.size()));
}

// How many colours a picture has (a blank frame has one).
size_t Colours(const platform::Texture& t) {
    std::set<uint32_t> colours;
    for (uint32_t p : t.pixels) colours.insert(p & 0xFFFFFFu);
    return colours.size();
}

// The share of a picture's pixels well away from black.
double LitShare(const platform::Texture& t) {
    size_t lit = 0;
    for (uint32_t p : t.pixels) lit += Channel(p, 0) + Channel(p, 8) + Channel(p, 16) > 120;
    return t.pixels.empty() ? 0 : static_cast<double>(lit) / static_cast<double>(t.pixels.size());
}

// A portal bridge on the device, signed in through a page script that saves every screenshot.
std::shared_ptr<test::ScriptedPageScript> SignedInPortal(platform::Device& device) {
    platform::Device::Scope scope(device);
    auto page = test::ScriptedPageScript::Install(device);
    KorvoAPI::Korvo* korvo = KorvoAPI::Korvo::Instance();
    if (!korvo) {
        korvo = device.CreateObject(KorvoAPI::Korvo::CALLEE_NAME)->AddComponent<KorvoAPI::Korvo>();
    }
    page->SendReady();
    page->AnswerAuth("login", R"({"authResponse":{"access_token":"t-1","details":{"pid":"p-1"}},)"
                              R"("status":"connected"})");
    EXPECT_TRUE(korvo->LoginAsync().IsCompleted());
    page->Answer("save_screenshot", R"({"success":true,"image":"https://korvo.example/s/1.jpg"})");
    return page;
}

// The picture the page script was handed by the last screenshot request.
platform::Texture SavedPicture(const test::ScriptedPageScript& page) {
    platform::json::Json data;
    EXPECT_TRUE(platform::json::Parse(page.LastData("save_screenshot"), data));
    const std::string uri = data.value("data", std::string());
    const std::string prefix = "data:image/jpeg;base64,";
    EXPECT_TRUE(uri.starts_with(prefix));
    const std::string jpeg = Base64Decode(uri.substr(std::min(uri.size(), prefix.size())));
    return Load(SDL_RWFromConstMem(jpeg.data(), static_cast<int>(jpeg.size())));
}

// SDL's dummy video and sound drivers for as long as the object lives.
struct DummyDrivers {
    DummyDrivers() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    ~DummyDrivers() {
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_AUDIODRIVER");
    }
};

}  // namespace

TEST(ScreenCaptureTest, TheTestPanelSendsTheFrameThePictureOfScreenshotWrites) {
    test::ScratchFolder folder("capture");
    const std::string png = (std::filesystem::path(folder.path()) / "shot.png").string();
    Options o = test::ProgramHarness::Headless("vsai");
    o.headless = false;  // as `homeward --screenshot FILE --play vsai --autoplay` runs
    o.autoplay = true;
    o.screenshot = png;
    o.atFrame = 150;
    test::ProgramHarness h(o);
    h.Step(o.atFrame - 1);
    ASSERT_FALSE(h.exited());

    auto page = SignedInPortal(h.device());
    TestWrapper* panel = nullptr;
    {
        platform::Device::Scope scope(h.device());
        panel = h.device().CreateObject("Test Panel")->AddComponent<TestWrapper>();
    }
    panel->TakeScreenshot();
    h.Step();  // the frame written: the panel takes it at its end
    ASSERT_EQ(h.exited(), 0);
    ASSERT_EQ(page->CountOf("save_screenshot"), 1);

    const platform::Texture written = Load(SDL_RWFromFile(png.c_str(), "rb"));
    const platform::Texture sent = SavedPicture(*page);
    EXPECT_EQ(sent.width, h.device().application.screenWidth);
    EXPECT_EQ(sent.height, h.device().application.screenHeight);
    EXPECT_GT(Colours(written), 200u);
    EXPECT_GT(LitShare(written), 0.3);
    // The same frame, through the panel's JPEG.
    EXPECT_LT(MeanDifference(sent, written), 4.0);

    // Read directly, the capture is the written frame pixel for pixel, at the screen's size.
    const platform::Texture captured = platform::CaptureScreen(h.device());
    EXPECT_EQ(MeanDifference(captured, written), 0.0);
}

TEST(ScreenCaptureTest, InTheWindowTheCaptureIsTheFrameShownLast) {
    // A window and sound that show and play nothing, on any machine.
    const DummyDrivers drivers;
    {
        Options o = test::ProgramHarness::Headless();
        o.headless = false;
        o.scene = "MainMenu";
        test::ProgramHarness h(o);
        // Before the window has shown anything there is no frame: the capture is black.
        const platform::Texture none = platform::CaptureScreen(h.device());
        EXPECT_EQ(none.pixels.size(), 720u * 1280u);
        EXPECT_EQ(none.pixels.front(), 0xFF000000u);

        h.Step(3);
        auto page = SignedInPortal(h.device());
        TestWrapper* panel = nullptr;
        {
            platform::Device::Scope scope(h.device());
            panel = h.device().CreateObject("Test Panel")->AddComponent<TestWrapper>();
        }
        panel->TakeScreenshot();
        h.Step();
        ASSERT_FALSE(h.exited());
        const platform::Texture sent = SavedPicture(*page);

        // What the window showed, drawn again from the scene as it stands.
        platform::Device::Scope scope(h.device());
        platform::draw::SceneDrawer drawer;
        platform::sdl::ImageTarget shown(720, 1280);
        ASSERT_TRUE(shown.ok());
        shown.Draw(drawer.Build(h.device()));
        const platform::Texture expected = shown.Picture();
        // The menu is still fading in from black: dark, but drawn.
        EXPECT_GT(Colours(expected), 20u);
        EXPECT_LT(MeanDifference(sent, expected), 4.0);
        EXPECT_EQ(MeanDifference(platform::CaptureScreen(h.device()), expected), 0.0);
    }
}
