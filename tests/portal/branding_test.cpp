/*
 * Checks how branded pictures react to the pointer, to sponsor sites and to the scene they are
 * placed in. The fixture builds a scene with an account and a canvas, and Element puts a Branding
 * on a fresh image there. Tests then call the pointer handlers directly or move the device's
 * pointer, and read the result from the scale, the colour or the active flag.
 */
#include "portal/branding.h"

#include <memory>

#include <gtest/gtest.h>

#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "portal/vessa_manager.h"
#include "scenes/ui_kit.h"
#include "support/harness.h"

namespace {

class BrandingTest : public ::testing::Test {
  protected:
    test::Harness h;
    VessaManager* account = nullptr;
    platform::GameObject* canvas = nullptr;

    void SetUp() override {
        // The scene callback fills in account and canvas, so Element can be used only after SetUp
        // has built the scene.
        h.BuildScene("Menu", [this](platform::Device& d) {
            account = d.CreateObject("Account")->AddComponent<VessaManager>();
            canvas = ui_kit::MakeCanvas(d, "Canvas");
        });
        h.Step();
    }

    // An image element with a branding behaviour, named and showing a picture of that name.
    Branding* Element(const std::string& objectName, const std::string& pictureName,
                      platform::Color color = platform::Color::White()) {
        platform::Image* image = ui_kit::MakeImage(h.device(), &canvas->transform, objectName,
                                                   {0.5f, 0.5f}, {100, 100}, {}, color);
        // An empty picture name leaves the sprite unset, so that a test can show what the object's
        // name alone decides.
        if (!pictureName.empty()) {
            image->sprite = std::make_shared<platform::Sprite>(platform::Sprite{pictureName, {}});
        }
        // Added last, when the sprite and colour are in place: the transparency test reads the
        // outcome without stepping a frame.
        return image->gameObject().AddComponent<Branding>();
    }

    static float Scale(const Branding* b) { return b->transform().localScale.x; }
};

TEST_F(BrandingTest, TheMoreGamesButtonStartsFullyTransparent) {
    const platform::Color color{0.2f, 0.4f, 0.6f, 0.9f};
    // Either mark is enough: the first element is recognised by its picture under a neutral name,
    // the second by its name with no picture.
    for (Branding* b : {Element("Any", "korvo_logo_moregames", color),
                        Element("Branding_Korvo_MoreGames", "", color)}) {
        EXPECT_TRUE(b->IsMoreGamesButton());
        const platform::Color now = b->gameObject().GetComponent<platform::Image>()->color;
        // Only alpha changes, from 0.9 to 0; the colour channels keep their values.
        EXPECT_EQ(now.a, 0.0f);
        EXPECT_EQ(now.r, color.r);
        EXPECT_EQ(now.g, color.g);
        EXPECT_EQ(now.b, color.b);
    }
    EXPECT_FALSE(Element("Branding_Korvo", "korvo_logo", color)->IsMoreGamesButton());
}

TEST_F(BrandingTest, OnSponsorSitesOnlyTheAccountServiceLogoReactsToThePointer) {
    Branding* portal = Element("Branding_Korvo", "korvo_logo");
    Branding* service = Element("Branding_Vessa", "vessa_logo");
    Branding* byPicture = Element("Logo", "vessa_logo");
    // Set after the elements exist, so the flag has to be looked up when the pointer arrives, not
    // when they are created.
    account->isSponsor = true;
    for (Branding* b : {portal, service, byPicture}) b->OnPointerOver();
    EXPECT_FLOAT_EQ(Scale(portal), 1.0f);
    EXPECT_FLOAT_EQ(Scale(service), 1.06f);
    EXPECT_FLOAT_EQ(Scale(byPicture), 1.06f);
}

TEST_F(BrandingTest, WithoutASponsorEveryElementGrowsAndLeavingOrPressingRestoresIt) {
    Branding* portal = Element("Branding_Korvo", "korvo_logo");
    portal->OnPointerOver();
    EXPECT_FLOAT_EQ(Scale(portal), 1.06f);
    portal->OnTap();
    EXPECT_FLOAT_EQ(Scale(portal), 1.0f);
    // The tap shrank the element but did not end the hover, so only an exit followed by a new
    // arrival makes it grow again.
    portal->OnPointerOver();  // still over it: no new arrival
    EXPECT_FLOAT_EQ(Scale(portal), 1.0f);
    portal->OnPointerExit();
    portal->OnPointerOver();
    EXPECT_FLOAT_EQ(Scale(portal), 1.06f);
    portal->OnPointerExit();
    EXPECT_FLOAT_EQ(Scale(portal), 1.0f);

    // Through the event system, as the pointer moves over the element and away.
    Branding* link = Element("korvoaccount_terms", "");
    h.device().input.SetPointer({360, 640}, true);
    h.Step();
    EXPECT_FLOAT_EQ(Scale(link), 1.06f);
    h.device().input.SetPointer({10, 10}, true);
    h.Step();
    EXPECT_FLOAT_EQ(Scale(link), 1.0f);

    // An element without an image never reacts.
    Branding* bare = h->CreateObject("Branding_Vessa")->AddComponent<Branding>();
    // The name is one that reacts on sponsor sites and no sponsor is set, so the missing image is
    // the only thing holding it back.
    bare->OnPointerOver();
    EXPECT_FLOAT_EQ(Scale(bare), 1.0f);
}

TEST_F(BrandingTest, MoreGamesHidesOnlyOnSponsorSites) {
    Branding* moreGames = Element("Branding_Korvo_MoreGames", "korvo_logo_moregames");
    // Without a sponsor the call has no effect, and the same call hides the object once the flag
    // is set.
    moreGames->DisableMoreGames();
    EXPECT_TRUE(moreGames->gameObject().activeSelf());
    account->isSponsor = true;
    moreGames->DisableMoreGames();
    EXPECT_FALSE(moreGames->gameObject().activeSelf());
}

TEST(BrandingEvents, AScenesWithoutAPointerDispatcherGetsOne) {
    test::Harness h;
    h.BuildScene("Bare", [](platform::Device& d) {
        d.CreateObject("Logo")->AddComponent<Branding>();
        d.CreateObject("Other Logo")->AddComponent<Branding>();
    });
    h.Step();
    EXPECT_NE(platform::EventSystem::Of(h.device()), nullptr);
    int named = 0;
    // Counts the objects of that name that are not being destroyed. Two logos in the scene must
    // still leave exactly one.
    for (const auto& o : h->objects()) named += o->name == "EventSystem" && !o->IsDestroying();
    EXPECT_EQ(named, 1);

    test::Harness withCanvas;
    withCanvas.BuildScene("Menu", [](platform::Device& d) {
        ui_kit::MakeCanvas(d, "Canvas");
        d.CreateObject("Logo")->AddComponent<Branding>();
    });
    withCanvas.Step();
    // A scene with a canvas must not be given an additional object of that name.
    EXPECT_EQ(withCanvas->Find("EventSystem"), nullptr);
}

}  // namespace
