// The winner banner: its text, the winner's figure and animation trigger, the figures hidden
// again two seconds later, and the way to the credits.
#include "match/winning_ui.h"

#include <string>

#include <gtest/gtest.h>

#include "core/screen_fader.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/harness.h"

namespace {

// A banner with a text, an animator and one hidden figure per colour, and a fader; the scene
// "CreditsScene" to fade to.
struct BannerScene {
    BannerScene() {
        // Registered ahead of the banner scene, so the name is already known when a test fades to
        // it.
        h->scenes.Register("CreditsScene", [](platform::Device& d) { d.CreateObject("Credits"); });
        h.BuildScene("Banner", [this](platform::Device& d) {
            platform::GameObject* o = d.CreateObject("WinningUI");
            ui = o->AddComponent<WinningUI>();
            ui->winningPlayerText = o->AddComponent<platform::Text>();
            ui->animator = o->AddComponent<platform::Animator>();
            // Each figure goes in the slot given by its colour's enum value, the same index the
            // tests use to look up the winner's figure.
            for (PlayerType c : ALL_COLOURS) {
                platform::GameObject* figure =
                    d.CreateObject(std::string("Figure-") + ToString(c), &o->transform);
                figure->SetActive(false);
                ui->Players[static_cast<int>(c)] = figure;
            }
            platform::GameObject* f = d.CreateObject("Fader");
            fader = f->AddComponent<ScreenFader>();
            fader->img = f->AddComponent<platform::Image>();
            ui->fader = fader;
        });
        h.Step();
    }

    // Adds each flag as 0 or 1. Every slot must hold a figure, since the pointers are used without
    // a null check.
    int FiguresShown() const {
        int shown = 0;
        for (platform::GameObject* p : ui->Players) shown += p->activeSelf();
        return shown;
    }

    test::Harness h;
    // The null initialisers run before the constructor's body, so they can't overwrite the
    // pointers that the build callback stores.
    WinningUI* ui = nullptr;
    ScreenFader* fader = nullptr;
};

}  // namespace

TEST(WinningUITest, NamesTheWinnerShowsItsFigureAndHidesItTwoSecondsLater) {
    struct Case {
        PlayerType colour;
        const char* text;
        const char* trigger;
    };
    const Case cases[] = {{PlayerType::BLUE, "BLUE HAS WON!", "BluePlayerHasWon"},
                          {PlayerType::GREEN, "GREEN HAS WON!", "GreenPlayerHasWon"},
                          {PlayerType::RED, "RED HAS WON!", "RedPlayerHasWon"},
                          {PlayerType::YELLOW, "YELLOW HAS WON!", "YellowPlayerHasWon"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh scene for each colour, so no trigger or shown figure carries over from the case
        // before.
        BannerScene s;
        // Declared after the scene, so it ends before the device it refers to is destroyed.
        platform::Device::Scope scope(s.h.device());
        s.ui->AnimateWinnnerText(c.colour);
        EXPECT_EQ(s.ui->winningPlayerText->text, c.text);
        EXPECT_TRUE(s.ui->Players[static_cast<int>(c.colour)]->activeSelf());
        EXPECT_EQ(s.FiguresShown(), 1);
        // Checks all four triggers: for BLUE, "BluePlayerHasWon" must be set and the other three
        // must not.
        for (const Case& other : cases) {
            EXPECT_EQ(s.ui->animator->IsTriggerSet(other.trigger), other.colour == c.colour)
                << other.trigger;
        }
        // The two waits bracket the two-second mark: the figure must still show at 1.9 s and be
        // gone by 2.05 s.
        s.h.StepSeconds(1.9f);
        EXPECT_EQ(s.FiguresShown(), 1);
        s.h.StepSeconds(0.15f);
        EXPECT_EQ(s.FiguresShown(), 0) << "hidden two seconds later";
    }
}

TEST(WinningUITest, DisableHidesEveryFigure) {
    BannerScene s;
    platform::Device::Scope scope(s.h.device());
    // Shows all the figures, where a win shows just one, so hiding only a single winner's figure
    // would fail here.
    for (platform::GameObject* p : s.ui->Players) p->SetActive(true);
    s.ui->Disable();
    EXPECT_EQ(s.FiguresShown(), 0);
}

TEST(WinningUITest, CreditsFadesOutToTheCreditsScene) {
    BannerScene s;
    platform::Device::Scope scope(s.h.device());
    s.h.StepSeconds(1.1f);  // the fade-in at scene start is over
    s.ui->Credits();
    // Stops part-way on purpose: the old scene must still be active while the image is already
    // partly opaque, which shows that the load waits for the fade.
    s.h.Step(30);
    EXPECT_EQ(s.h->scenes.GetActiveScene().name, "Banner") << "half-way through the fade";
    EXPECT_GT(s.fader->img->color.a, 0.3f);
    // Waits for the scene's name within a limit, so the test doesn't depend on the exact frame of
    // the change.
    EXPECT_TRUE(
        s.h.StepUntil([&] { return s.h->scenes.GetActiveScene().name == "CreditsScene"; }, 60));
}
