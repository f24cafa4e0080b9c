/*
 * Drives a toggle with taps and checks that its state, its check mark and its listeners agree. The
 * mark is a child lying over the box, so taps on it must reach the toggle on the parent.
 */
#include "platform/ui/toggle.h"

#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "support/harness.h"

using namespace platform;

TEST(ToggleTest, TapFlipsItAndTheMarkFollows) {
    test::Harness h;
    GameObject* canvas = h->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* box = h->CreateObject("Sound", &canvas->transform);
    box->AddComponent<Image>();
    h->BeginBuild();
    Toggle* toggle = box->AddComponent<Toggle>();
    GameObject* mark = h->CreateObject("Check", &box->transform);
    // Assigned before EndBuild, so that the mark is already hidden when the build closes with the
    // toggle off.
    toggle->graphic = mark->AddComponent<Image>();
    h->EndBuild();
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    EXPECT_FALSE(toggle->graphic->enabled());

    h.TapAt({360, 640});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(toggle->graphic->enabled());
    h.TapAt({360, 640});  // on the check mark: still the toggle's tap
    EXPECT_FALSE(toggle->isOn());
    toggle->interactable = false;
    h.TapAt({360, 640});
    EXPECT_FALSE(toggle->isOn());
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(toggle->graphic->enabled());
    // Only the two effective taps are heard: the one while not interactable and
    // SetIsOnWithoutNotify add nothing.
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}
