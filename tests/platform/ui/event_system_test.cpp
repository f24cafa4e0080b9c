#include "platform/ui/event_system.h"

#include <gtest/gtest.h>

#include "platform/camera.h"
#include "platform/physics.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "support/harness.h"

using namespace platform;

namespace {

struct TapCount : Behaviour {
    void OnTap() override { ++taps; }
    int taps = 0;
};

// A canvas over a 3D world: a camera looking at a ball in the middle of the screen.
class EventSystemTest : public ::testing::Test {
  protected:
    EventSystemTest() {
        GameObject* cam = h->CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        GameObject* ball = h->CreateObject("Ball");
        ball->transform.localPosition = {0, 0, 10};
        ball->AddComponent<SphereCollider>()->radius = 2;
        world = ball->AddComponent<TapCount>();
        canvas = MakeCanvas("Canvas");
    }

    GameObject* MakeCanvas(const char* name, int order = 0) {
        GameObject* c = h->CreateObject(name);
        c->AddComponent<Canvas>()->sortingOrder = order;
        return c;
    }
    // An image at a place of the screen.
    GameObject* Box(const char* name, GameObject* parent, Rect r) {
        GameObject* o = h->CreateObject(name, &parent->transform);
        RectTransform::Of(*o).SetFixed({0, 0}, {r.width, r.height}, {r.x, r.y});
        o->AddComponent<Image>();
        return o;
    }
    Button* MakeButton(const char* name, GameObject* parent, Rect r, int& clicks) {
        Button* b = Box(name, parent, r)->AddComponent<Button>();
        b->onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }
    EventSystem& es() { return *EventSystem::Of(h.device()); }

    test::Harness h;
    TapCount* world;
    GameObject* canvas;
    static constexpr Vector2 CENTRE{360, 640};
};

}  // namespace

TEST_F(EventSystemTest, FirstCanvasInstallsTheEventSystem) {
    test::Harness other;
    EXPECT_EQ(other->uiInput(), nullptr);
    GameObject* c = other->CreateObject("Canvas");
    c->AddComponent<Canvas>();
    PointerHandler* installed = other->uiInput();
    ASSERT_NE(EventSystem::Of(other.device()), nullptr);
    other->CreateObject("Second")->AddComponent<Canvas>();
    EXPECT_EQ(other->uiInput(), installed);
}

TEST_F(EventSystemTest, TapOnEmptyScreenReachesTheWorld) {
    int clicks = 0;
    MakeButton("Corner", canvas, {0, 0, 100, 100}, clicks);
    EXPECT_FALSE(es().IsOverUI(CENTRE));
    EXPECT_TRUE(es().IsOverUI({50, 50}));
    h.TapAt(CENTRE);
    EXPECT_EQ(world->taps, 1);
    EXPECT_TRUE(h.Tap("Ball"));
    EXPECT_EQ(world->taps, 2);
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventSystemTest, PanelBlocksWhatLiesBeneathIt) {
    int clicks = 0;
    MakeButton("Play", canvas, {300, 600, 120, 80}, clicks);
    GameObject* panel = Box("Panel", canvas, {0, 0, 720, 1280});  // later sibling: on top

    h.TapAt(CENTRE);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(world->taps, 0);
    EXPECT_TRUE(es().HandleTapOn(*panel));  // a raycast target: taken, not a world tap

    panel->GetComponent<Image>()->raycastTarget = false;  // decoration only
    h.TapAt(CENTRE);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(es().HandleTapOn(*panel));  // not a target: the device delivers it as a world tap

    panel->SetActive(false);
    panel->GetComponent<Image>()->raycastTarget = true;
    h.TapAt(CENTRE);
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, TopmostElementTakesTheTap) {
    int under = 0, over = 0, child = 0;
    Button* first = MakeButton("First", canvas, {300, 600, 200, 200}, under);
    MakeButton("Second", canvas, {300, 600, 200, 200}, over);
    h.TapAt(CENTRE);
    EXPECT_EQ(over, 1);
    first->transform().SetAsLastSibling();
    h.TapAt(CENTRE);
    EXPECT_EQ(under, 1);

    // A child draws over its parent.
    MakeButton("Inner", &first->gameObject(), {0, 0, 50, 50}, child);
    h.TapAt({310, 610});
    EXPECT_EQ(child, 1);
    EXPECT_EQ(under, 1);

    // A canvas with a higher order is on top of one that woke later.
    int popup = 0;
    GameObject* high = MakeCanvas("Popups", 5);
    MakeButton("Popup", high, {0, 0, 720, 1280}, popup);
    GameObject* low = MakeCanvas("Hud", 1);
    int hud = 0;
    MakeButton("HudButton", low, {0, 0, 720, 1280}, hud);
    h.TapAt(CENTRE);
    EXPECT_EQ(popup, 1);
    EXPECT_EQ(hud, 0);
    high->GetComponent<Canvas>()->SetEnabled(false);
    h.TapAt(CENTRE);
    EXPECT_EQ(hud, 1);
    EXPECT_EQ(es().CanvasesInDrawOrder().back(), low->GetComponent<Canvas>());
}

TEST_F(EventSystemTest, TapWalksUpToTheNearestReceiver) {
    GameObject* sticker = Box("Sticker", canvas, {100, 100, 100, 100});
    auto* onSticker = sticker->AddComponent<TapCount>();
    Box("Shine", sticker, {10, 10, 20, 20});
    h.TapAt({115, 115});  // the shine has no receiver; its parent's behaviour takes the tap
    EXPECT_EQ(onSticker->taps, 1);
    EXPECT_TRUE(h.Tap("Sticker"));  // straight to it, once
    EXPECT_EQ(onSticker->taps, 2);

    // A behaviour on the canvas does not take taps on other elements' empty parts: the walk
    // stops at the nearest receiver below it.
    auto* onCanvas = canvas->AddComponent<TapCount>();
    h.TapAt({150, 150});
    EXPECT_EQ(onSticker->taps, 3);
    EXPECT_EQ(onCanvas->taps, 0);
    onSticker->SetEnabled(false);
    h.TapAt({150, 150});
    EXPECT_EQ(onCanvas->taps, 1);
}

TEST_F(EventSystemTest, MaskClipsWhatLiesOutsideIt) {
    int clicks = 0;
    GameObject* viewport = Box("Viewport", canvas, {0, 0, 400, 400});
    viewport->GetComponent<Image>()->raycastTarget = false;
    viewport->AddComponent<RectMask>();
    MakeButton("Row", viewport, {0, 380, 400, 100}, clicks);  // mostly below the viewport
    h.TapAt({50, 390});
    EXPECT_EQ(clicks, 1);
    h.TapAt({50, 450});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(world->taps, 0);  // nothing under there at the ball's place either
    h.TapAt(CENTRE);
    EXPECT_EQ(world->taps, 1);

    viewport->GetComponent<RectMask>()->enabled = false;
    h.TapAt({50, 450});
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemTest, PointerOverUiHidesTheWorldAndReportsTheElement) {
    struct Hover : Behaviour {
        void OnPointerOver() override { ++overs; }
        void OnPointerExit() override { ++exits; }
        int overs = 0, exits = 0;
    };
    auto* ball = h->Find("Ball")->AddComponent<Hover>();
    GameObject* panel = Box("Panel", canvas, {300, 600, 120, 80});
    auto* onPanel = panel->AddComponent<Hover>();

    h->input.SetPointer(CENTRE);
    h.Step(2);
    EXPECT_EQ(onPanel->overs, 2);
    EXPECT_EQ(ball->overs, 0);
    panel->SetActive(false);
    h.Step();
    EXPECT_EQ(ball->overs, 1);
    EXPECT_EQ(es().hoveredObject(), nullptr);
}
