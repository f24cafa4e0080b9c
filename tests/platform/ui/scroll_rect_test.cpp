#include "platform/ui/scroll_rect.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "support/harness.h"

using namespace platform;

namespace {

// A list view 200x300 at (50, 100) over a column of content 200x1000: 700 pixels to scroll.
class ScrollRectTest : public ::testing::Test {
  protected:
    explicit ScrollRectTest(int screenScale = 1) : h(Screen(screenScale)) {
        GameObject* canvas = h->CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        GameObject* view = h->CreateObject("List", &canvas->transform);
        RectTransform::Of(*view).SetFixed({0, 0}, {200, 300}, {50, 100});
        scroll = view->AddComponent<ScrollRect>();
        GameObject* c = h->CreateObject("Content", &view->transform);
        content = &RectTransform::Of(*c);
        content->anchorMin = {0, 0};
        content->anchorMax = {1, 0};
        content->pivot = {0, 0};
        content->sizeDelta = {0, 1000};
        scroll->content = content;
        scroll->onValueChanged.AddListener([this](Vector2 p) { reported.push_back(p); });
    }

    static DeviceOptions Screen(int scale) {
        DeviceOptions o;
        o.screenWidth = 720 * scale;
        o.screenHeight = 1280 * scale;
        return o;
    }

    test::Harness h;
    ScrollRect* scroll;
    RectTransform* content;
    std::vector<Vector2> reported;
};

class ScaledScrollRectTest : public ScrollRectTest {
  protected:
    ScaledScrollRectTest() : ScrollRectTest(2) {}
};

}  // namespace

TEST_F(ScrollRectTest, ScrollByStopsAtTheContentEdges) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    scroll->ScrollBy({0, 350});
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.5f);
    EXPECT_FLOAT_EQ(content->ScreenRect().y, 100 - 350);

    scroll->ScrollBy({0, 5000});
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    EXPECT_FLOAT_EQ(content->ScreenRect().y + 1000, 400);  // bottom on the viewport's bottom
    scroll->ScrollBy({0, 10});
    scroll->ScrollBy({0, -5000});
    EXPECT_FLOAT_EQ(content->ScreenRect().y, 100);
    EXPECT_EQ(reported.size(), 3u);  // the push past the end changed nothing

    scroll->ScrollBy({40, 0});  // horizontal scrolling is off
    EXPECT_FLOAT_EQ(content->ScreenRect().x, 50);
}

TEST_F(ScrollRectTest, NormalizedPositionIsClamped) {
    scroll->SetVerticalNormalizedPosition(1.5f);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    EXPECT_FLOAT_EQ(content->ScreenRect().y, 100 - 700);
    scroll->SetNormalizedPosition({0.5f, -2});
    EXPECT_EQ(scroll->normalizedPosition(), (Vector2{0, 0}));

    // Content that fits the view does not scroll at all.
    content->sizeDelta = {0, 200};
    scroll->ScrollBy({0, 100});
    EXPECT_FLOAT_EQ(content->ScreenRect().y, 100);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
}

TEST_F(ScaledScrollRectTest, ScrollsInScreenPixelsOnAScaledCanvas) {
    // Twice the pixels: a 600-pixel view over 2000 pixels of content.
    scroll->horizontal = true;
    scroll->ScrollBy({10, 700});
    EXPECT_FLOAT_EQ(content->ScreenRect().y, 200 - 700);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.5f);
    EXPECT_FLOAT_EQ(content->ScreenRect().x, 100);  // as wide as the view: nowhere to go
}
