/*
 * Checks how anchors, pivot, size and position turn into a rectangle in screen pixels, through
 * nested parents, local scale and the canvas's scale factor. The fixture supplies a canvas,
 * Element adds children to it, and ExpectRect compares the result with a small tolerance. Tests
 * change a field, the hierarchy or the screen size and read ScreenRect straight afterwards without
 * stepping a frame, so the layout has to be current on every read.
 */
#include "platform/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "support/harness.h"

using namespace platform;

namespace {

// The device's default screen is 720x1280, the canvas's reference size: one pixel per unit.
class RectTransformTest : public ::testing::Test {
  protected:
    GameObject* Element(const char* name, GameObject* parent) {
        GameObject* o = h->CreateObject(name, &parent->transform);
        o->AddComponent<RectTransform>();
        return o;
    }
    // Dereferences the lookup at once, so the object must already have a RectTransform.
    static RectTransform& R(GameObject* o) { return *o->GetComponent<RectTransform>(); }

    test::Harness h;
    // Members are initialised in the order they are declared, so h has to stay above canvas, whose
    // initialiser uses it.
    GameObject* canvas = [this] {
        GameObject* c = h->CreateObject("Canvas");
        c->AddComponent<Canvas>();
        return c;
    }();
};

void ExpectRect(Rect actual, Rect expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3);
    EXPECT_NEAR(actual.y, expected.y, 1e-3);
    EXPECT_NEAR(actual.width, expected.width, 1e-3);
    EXPECT_NEAR(actual.height, expected.height, 1e-3);
}

struct LayoutCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect expected;
};

}  // namespace

TEST_F(RectTransformTest, AnchorsAndPivotPlaceTheRectInTheCanvas) {
    // The size is the span between the anchors plus sizeDelta, and the pivot point sits at the
    // anchor plus anchoredPosition. For the bottom-right case the left edge is 720 - 10 - 100 =
    // 610 and the top is 1280 - 10 - 50 = 1220. For the inset case the width is 720 - 20 = 700,
    // centred on 360, so it starts at 10.
    const LayoutCase cases[] = {
        {"centred, fixed size",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {100, 50},
         {},
         {310, 615, 100, 50}},
        {"top-left, y down", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {10, 20, 100, 50}},
        {"bottom-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {100, 50},
         {-10, -10},
         {610, 1220, 100, 50}},
        {"pivot off the anchor", {0, 0}, {0, 0}, {1, 1}, {100, 50}, {200, 100}, {100, 50, 100, 50}},
        {"stretched with inset", {0, 0}, {1, 1}, {.5f, .5f}, {-20, -40}, {}, {10, 20, 700, 1240}},
        {"stretched bar along the top", {0, 0}, {1, 0}, {.5f, 0}, {0, 100}, {}, {0, 0, 720, 100}},
        {"half the width", {.5f, 0}, {1, 1}, {0, 0}, {0, 0}, {}, {360, 0, 360, 1280}},
        {"negative size is empty", {0, 0}, {0, 0}, {0, 0}, {-5, 10}, {}, {0, 0, 0, 10}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        RectTransform& r = R(Element("e", canvas));
        r.anchorMin = c.anchorMin;
        r.anchorMax = c.anchorMax;
        r.pivot = c.pivot;
        r.sizeDelta = c.sizeDelta;
        r.anchoredPosition = c.anchoredPosition;
        ExpectRect(r.ScreenRect(), c.expected);
    }
}

TEST_F(RectTransformTest, ChildrenLayOutInsideTheirParent) {
    GameObject* panel = Element("panel", canvas);
    R(panel).SetFixed({0, 0}, {400, 300}, {100, 200});
    GameObject* inset = Element("inset", panel);
    R(inset).pivot = {0.2f, 0.7f};
    // The insets are left, top, right and bottom: the width is 400 - 10 - 30 = 360 and the height
    // 300 - 20 - 40 = 240. The uneven pivot set above must not shift the result.
    R(inset).StretchToParent(10, 20, 30, 40);
    GameObject* corner = Element("corner", panel);
    R(corner).anchorMin = R(corner).anchorMax = {1, 1};
    R(corner).pivot = {0, 0};
    R(corner).sizeDelta = {10, 10};

    ExpectRect(R(panel).ScreenRect(), {100, 200, 400, 300});
    ExpectRect(R(inset).ScreenRect(), {110, 220, 360, 240});
    // The anchor is the panel's far corner, 100 + 400 by 200 + 300, and a pivot of 0,0 makes the
    // rect start there, outside its parent.
    ExpectRect(R(corner).ScreenRect(), {500, 500, 10, 10});
    EXPECT_EQ(R(inset).canvas(), canvas->GetComponent<Canvas>());
}

TEST_F(RectTransformTest, ScaleGrowsTheRectAroundItsPivotAndCarriesChildren) {
    GameObject* badge = Element("badge", canvas);
    R(badge).sizeDelta = {100, 100};  // centred on (360, 640)
    badge->transform.localScale = {2, 0.5f, 1};
    GameObject* dot = Element("dot", badge);
    R(dot).SetFixed({0, 0}, {10, 10});

    // The size becomes 200x50 around the centre 360,640, so the left edge is 360 - 100 and the top
    // 640 - 25.
    ExpectRect(R(badge).ScreenRect(), {260, 615, 200, 50});
    // The child takes on the scale of its parent: 10x10 becomes 20x5 from the badge's scaled
    // corner.
    ExpectRect(R(dot).ScreenRect(), {260, 615, 20, 5});

    R(badge).pivot = {0, 0};  // now its top-left corner sits on the anchor and stays there
    ExpectRect(R(badge).ScreenRect(), {360, 640, 200, 50});
    badge->transform.localScale = {-1, 1, 1};  // mirrored to the left of the pivot
    // A negative scale flips the side the rect lies on, but its width stays positive: it runs from
    // 260 to 360.
    ExpectRect(R(badge).ScreenRect(), {260, 640, 100, 100});
}

TEST_F(RectTransformTest, CanvasScalesUnitsToTheScreen) {
    Canvas* c = canvas->GetComponent<Canvas>();
    GameObject* e = Element("e", canvas);
    R(e).SetFixed({0, 0}, {100, 50}, {10, 20});

    h->application.SetScreenSize(1440, 2560);
    EXPECT_FLOAT_EQ(c->scaleFactor(), 2);
    ExpectRect(R(e).ScreenRect(), {20, 40, 200, 100});
    ExpectRect(R(canvas).ScreenRect(), {0, 0, 1440, 2560});

    h->application.SetScreenSize(1440, 1280);  // twice as wide, as tall
    c->matchWidthOrHeight = 0;
    EXPECT_FLOAT_EQ(c->scaleFactor(), 2);
    c->matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(c->scaleFactor(), 1);
    c->matchWidthOrHeight = 0.5f;
    // The width asks for 2 and the height for 1; halfway gives the square root of 2, not the
    // average 1.5.
    EXPECT_NEAR(c->scaleFactor(), 1.41421f, 1e-4);

    c->scaleMode = CanvasScaleMode::ConstantPixelSize;
    c->constantScaleFactor = 3;
    // With a constant pixel size the screen no longer matters: position and size are simply
    // multiplied by 3.
    ExpectRect(R(e).ScreenRect(), {30, 60, 300, 150});
}

TEST_F(RectTransformTest, MoveByPixelsShiftsTheScreenRectOnAScaledCanvas) {
    h->application.SetScreenSize(1440, 2560);
    GameObject* e = Element("e", canvas);
    R(e).SetFixed({0, 0}, {100, 50}, {10, 20});
    // Pixels are divided by the scale factor of 2, so the position moves by 15,-20 units, from
    // 10,20 to 25,0, which is 50,0 on screen.
    R(e).MoveByPixels({30, -40});
    ExpectRect(R(e).ScreenRect(), {50, 0, 200, 100});
    EXPECT_FLOAT_EQ(R(e).anchoredPosition.x, 25);
}

TEST_F(RectTransformTest, FollowsReparentingAndAGoneParent) {
    GameObject* a = Element("a", canvas);
    R(a).SetFixed({0, 0}, {100, 100}, {0, 0});
    GameObject* b = Element("b", canvas);
    R(b).SetFixed({0, 0}, {100, 100}, {500, 500});
    GameObject* child = Element("child", a);
    R(child).SetFixed({0, 0}, {10, 10}, {5, 5});
    ExpectRect(R(child).ScreenRect(), {5, 5, 10, 10});

    child->transform.SetParent(&b->transform, false);
    // The child keeps its anchoredPosition of 5,5, now measured from the corner of b at 500,500.
    ExpectRect(R(child).ScreenRect(), {505, 505, 10, 10});

    // Without a parent RectTransform the element lays out against the whole screen.
    child->transform.SetParent(nullptr, false);
    ExpectRect(R(child).ScreenRect(), {5, 5, 10, 10});
    EXPECT_EQ(R(child).canvas(), nullptr);
}

TEST_F(RectTransformTest, UiComponentsShareOneRectTransform) {
    GameObject* o = h->CreateObject("o", &canvas->transform);
    RectTransform& first = RectTransform::Of(*o);
    // The first call added the component since the object had none; later calls must return that
    // same one.
    EXPECT_EQ(&RectTransform::Of(*o), &first);
    EXPECT_EQ(o->GetComponents<RectTransform>().size(), 1u);
    o->AddComponent<RectTransform>();
    EXPECT_TRUE(h.LogContains("second RectTransform"));
}
