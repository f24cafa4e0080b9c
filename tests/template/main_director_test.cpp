// The start-up director: the start sequence, the screen's shape, the objects kept across loads,
// repeated menu loads and where saving goes.
#include "template/main_director.h"

#include <gtest/gtest.h>

#include "core/global_class.h"
#include "start_fixture.h"

namespace {

using screen_test::RootOf;

// A screen counts as shown when its root object is switched on. Panels inside it, such as the
// menu's login panel, have their own switch and are checked separately.
bool Shown(ScreenBase* screen) {
    return RootOf(screen)->gameObject().activeSelf();
}

TEST(MainDirectorTest, TheStartMenuShowsAFrameAfterThePreloaderAndTakesInputATenthLater) {
    test::Harness h;
    screen_test::StartScene s;
    s.Open(h);
    platform::Device::Scope scope(h.device());
    // With the time scale at 0, scaled time stands still. The menu must still appear and take
    // input, so its waits have to run on unscaled time.
    h->time.timeScale = 0;
    EXPECT_EQ(GlobalClass::playerProfile.Get(), Profile::Online);

    h.Step();  // the preloader's start step asks for the menu
    EXPECT_EQ(GlobalClass::playerProfile.Get(), Profile::Local);
    EXPECT_FALSE(s.director->isInit);
    EXPECT_FALSE(Shown(s.menu));
    ASSERT_NE(h->Find("Preloader"), nullptr);
    // A loading screen marked active is closed when the menu comes.
    s.loading->isScreenActive = true;
    s.loading->InitLoadingScreen("Menu");

    h.Step();
    EXPECT_TRUE(Shown(s.menu));
    EXPECT_TRUE(s.menu->menuScreenGO->activeSelf());
    EXPECT_FALSE(s.menu->loginScreenGO->activeSelf());
    EXPECT_FALSE(Shown(s.loading));
    EXPECT_EQ(h->Find("Preloader"), nullptr) << "the preloader is gone";
    EXPECT_EQ(PreloaderScreen::instance(), nullptr);
    EXPECT_FALSE(s.menu->isUpdateInput);

    // The wait is a tenth of a second: after one step 0.0625 s have passed and input is still off,
    // after two it is 0.125 s and input is on.
    h.Step(1, 0.0625f);
    EXPECT_FALSE(s.menu->isUpdateInput);
    h.Step(1, 0.0625f);
    EXPECT_TRUE(s.menu->isUpdateInput);
}

TEST(MainDirectorTest, ASecondMenuLoadOnlyShowsTheLoadingScreen) {
    test::Harness h;
    screen_test::StartScene s;
    s.Open(h);
    h.Step(2);
    platform::Device::Scope scope(h.device());
    // The menu is hidden first, so a second run of the start sequence would be visible as the menu
    // coming back.
    s.menu->ExitScreen();
    s.director->LoadMenu("Again");
    EXPECT_EQ(s.director->menuLoadCallBack, "Again");
    EXPECT_TRUE(Shown(s.loading));
    // The new name goes to menuLoadCallBack only; the loading screen keeps "Menu" as its source.
    EXPECT_EQ(s.loading->loadingScreenSource(), "Menu");
    h.Step(3);
    EXPECT_FALSE(Shown(s.menu)) << "no second menu load runs";
}

TEST(MainDirectorTest, IsWideWhenTheScreenIsLessThanOneAndAHalfTimesTallerThanWide) {
    // Height divided by width gives about 1.78, 1.33, 0.56 and exactly 1.5. The last row fixes the
    // edge: 1.5 itself is not wide.
    const struct {
        int width, height;
        bool wide;
    } cases[] = {{1080, 1920, false}, {1536, 2048, true}, {1920, 1080, true}, {720, 1080, false}};
    for (const auto& c : cases) {
        // The screen size is given to the harness when it is made, so each row needs its own. The
        // shape is known as soon as the scene is built, without a step.
        test::Harness h({"", 1, c.width, c.height});
        h.BuildScene("Director", [](platform::Device& d) {
            d.CreateObject("D")->AddComponent<MainDirector>();
        });
        platform::Device::Scope scope(h.device());
        EXPECT_EQ(GlobalClass::isWide.Get(), c.wide) << c.width << " x " << c.height;
    }
}

TEST(MainDirectorTest, TaggedObjectsOutliveTheStartScene) {
    test::Harness h;
    screen_test::StartScene s;
    s.Open(h);
    platform::Device::Scope scope(h.device());
    h->scenes.LoadScene(MenuScreen::NEXT_SCENE);
    h.Step();
    // The marker proves that the next scene really replaced the old one. The director's absence
    // shows that ordinary objects are dropped, so the survivors were kept on purpose.
    EXPECT_NE(h->Find("MenuSceneMarker"), nullptr);
    EXPECT_NE(h->Find("LocalData"), nullptr);
    EXPECT_EQ(LocalDataManager::Instance(), s.local);
    EXPECT_EQ(h->Find("Director"), nullptr);
}

TEST(MainDirectorTest, SavingGoesToTheLocalStoreOrToTheAccountManager) {
    test::Harness h;
    screen_test::StartScene s;
    screen_test::FakeAccount* account = nullptr;
    // Built by hand instead of through Open, so that the account manager is part of the same
    // scene.
    h.BuildScene("Start", [&](platform::Device& d) {
        s.Build(d);
        account = d.CreateObject("Account")->AddComponent<screen_test::FakeAccount>();
    });
    platform::Device::Scope scope(h.device());
    GlobalClass::currentScore = 42;
    GlobalClass::playerProfile = Profile::Local;
    s.director->SaveData();
    EXPECT_EQ(h->prefs->GetInt(s.local->Key(LocalDataManager::SCORE)), 42);
    // The two targets exclude each other: a local save must not reach the account manager.
    EXPECT_EQ(account->saves, 0);

    GlobalClass::playerProfile = Profile::Online;
    s.director->SaveData();
    EXPECT_EQ(account->saves, 1);
}

}  // namespace
