// The screen fader: the fade-in at scene start and fade-outs that end by loading a scene.
#include "core/screen_fader.h"

#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/ui/image.h"
#include "support/harness.h"

namespace {

// Runs an action once, from its next Update: a fade started the way a button or a controller
// starts one, inside a frame.
class DuringNextUpdate : public platform::Behaviour {
  public:
    std::function<void()> action;
    void Update() override {
        if (!action) return;
        auto run = std::move(action);
        action = nullptr;
        run();
    }
};

// A scene with a fader over a black image, and two tiny scenes "A" and "B" to fade to. Steps of
// a quarter second keep the sums of frame time exact.
struct FaderScene {
    FaderScene() {
        for (const char* scene : {"A", "B"}) {
            h->scenes.Register(
                scene, [scene](platform::Device& d) { d.CreateObject(std::string("In") + scene); });
        }
        h.BuildScene("Faded", [this](platform::Device& d) {
            platform::GameObject* o = d.CreateObject("Fader");
            fader = o->AddComponent<ScreenFader>();
            fader->img = o->AddComponent<platform::Image>();
            caller = o->AddComponent<DuringNextUpdate>();
        });
    }

    float Opacity() const { return fader->img->color.a; }
    std::string Scene() { return h->scenes.GetActiveScene().name; }
    void FadeToDuringNextFrame(const std::string& scene) {
        caller->action = [this, scene] { fader->FadeTo(scene); };
    }

    test::Harness h;
    ScreenFader* fader = nullptr;
    DuringNextUpdate* caller = nullptr;
};

constexpr float QUARTER = 0.25f;

}  // namespace

TEST(ScreenFader, FadeInStartsOpaqueAndClearsByScaledFrameTime) {
    struct Case {
        float dt, timeScale;
        int frames;  // until the image is clear
    };
    for (Case c : {Case{QUARTER, 1, 4}, Case{QUARTER, 0.5f, 8}, Case{0.3f, 1, 4}}) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << ", time scale " << c.timeScale);
        FaderScene s;
        s.h->time.timeScale = c.timeScale;
        float expected = 1;
        for (int k = 1; k <= c.frames + 2; ++k) {
            s.h.Step(1, c.dt);
            expected = std::max(0.0f, expected - c.dt * c.timeScale);
            EXPECT_NEAR(s.Opacity(), expected, 1e-5f) << "frame " << k;
            EXPECT_EQ(s.fader->img->color.r, 0);
            EXPECT_EQ(s.fader->img->color.g, 0);
            EXPECT_EQ(s.fader->img->color.b, 0);
        }
        EXPECT_EQ(s.Opacity(), 0) << "the fade-in ends fully clear";
    }
}

// The first step is taken in the frame in which the fade starts; the scene loads in the frame
// after the one in which the opacity reached 1, also when the fade-in still runs.
TEST(ScreenFader, FadeOutLoadsInTheFrameAfterOpacityReachesOne) {
    struct Case {
        float dt, timeScale;
        bool duringFadeIn;
        int framesToOpaque;  // counting the frame in which the fade starts
    };
    for (Case c : {Case{QUARTER, 1, false, 4}, Case{QUARTER, 0.5f, false, 8},
                   Case{0.3f, 1, false, 4}, Case{QUARTER, 1, true, 4}}) {
        SCOPED_TRACE(testing::Message() << "dt " << c.dt << ", time scale " << c.timeScale
                                        << (c.duringFadeIn ? ", during the fade-in" : ""));
        FaderScene s;
        s.h->time.timeScale = c.timeScale;
        if (!c.duringFadeIn) s.h.Step(12, c.dt);
        s.FadeToDuringNextFrame("A");
        float t = 0;
        for (int k = 1; k <= c.framesToOpaque; ++k) {
            s.h.Step(1, c.dt);
            t += c.dt * c.timeScale;
            ASSERT_EQ(s.Scene(), "Faded") << "loaded early, frame " << k;
            // While the fade-in runs too, each frame shows whichever of the two wrote last.
            if (!c.duringFadeIn) {
                EXPECT_NEAR(s.Opacity(), std::min(t, 1.0f), 1e-5f) << "frame " << k;
            }
        }
        EXPECT_EQ(s.Opacity(), 1);
        s.h.Step(1, c.dt);
        EXPECT_EQ(s.Scene(), "A");
        EXPECT_NE(s.h->Find("InA"), nullptr);
    }
}

TEST(ScreenFader, TwoFadeOutsBothRunAndTheFirstToFinishLoadsItsScene) {
    FaderScene s;
    s.h.Step(12, QUARTER);  // the fade-in is over
    s.FadeToDuringNextFrame("A");
    s.h.Step(3, QUARTER);
    ASSERT_EQ(s.Opacity(), 0.75f);
    // A second fade starting between frames takes its first step at once, from zero.
    s.fader->FadeTo("B");
    EXPECT_EQ(s.Opacity(), 0.25f) << "the second fade writes the opacity";
    s.h.Step(1, QUARTER);
    // Both wrote in this frame: the first fade 1, the second 0.5; the later writer shows.
    EXPECT_TRUE(s.Opacity() == 1.0f || s.Opacity() == 0.5f) << s.Opacity();
    EXPECT_EQ(s.Scene(), "Faded");
    s.h.Step(1, QUARTER);
    EXPECT_EQ(s.Scene(), "A") << "the first fade reached 1 first and loads its scene";
    s.h.Step(10, QUARTER);
    EXPECT_EQ(s.Scene(), "A") << "the second fade went with the fader";
    EXPECT_EQ(s.h->FindIncludingInactive("InB"), nullptr);
}
