/*
 * Builds a small canvas and drives its button with simulated taps and pointer moves, then checks
 * clicks, selection state and pointer hooks. The fixture's constructor wires the first onClick
 * listener, which raises the counter that the tests compare after a tap. Taps enter by screen
 * position, by object name or by reference to an object, and two tests also call the input handler
 * directly for its result. Hover needs a frame: the tests set the pointer first and step the
 * harness before reading the outcome.
 */
#include "platform/ui/button.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/harness.h"

using namespace platform;

namespace {

// Notes the pointer hooks it receives.
class PointerLog : public Behaviour {
  public:
    void OnPointerOver() override { ++overs; }
    void OnPointerExit() override { ++exits; }
    int overs = 0;
    int exits = 0;
};

// A canvas with a "Play" button (an image at 100,100 of 200x80 with a label inside) that counts
// its clicks.
class ButtonTest : public ::testing::Test {
  public:
    ButtonTest() {
        canvas = h->CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        play = h->CreateObject("Play", &canvas->transform);
        RectTransform::Of(*play).SetFixed({0, 0}, {200, 80}, {100, 100});
        play->AddComponent<Image>();
        button = play->AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
        GameObject* label = h->CreateObject("PlayLabel", &play->transform);
        // The label covers the whole button, so a tap at INSIDE meets the label first and has to
        // be passed up.
        RectTransform::Of(*label).StretchToParent();
        label->AddComponent<Text>()->text = "<b>Play</b>";
    }

    test::Harness h;
    GameObject* canvas;
    GameObject* play;
    Button* button;
    int clicks = 0;
    // The button spans 100 to 300 across and 100 to 180 down, so 150,130 falls well within it.
    static constexpr Vector2 INSIDE{150, 130};
};

}  // namespace

TEST_F(ButtonTest, ClicksWhenTappedAtItsPlaceOrByName) {
    // PointerLog overrides the pointer hooks but not OnTap, so its presence must not make the
    // label the receiver of the tap.
    h.Find("PlayLabel")->AddComponent<PointerLog>();  // a script of the game's on the label
    h.TapAt(INSIDE);  // lands on the label, which passes the tap to its button
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(h.Tap("Play"));
    EXPECT_TRUE(h.Tap("PlayLabel"));
    EXPECT_EQ(clicks, 3);
    h.TapAt({50, 50});
    EXPECT_EQ(clicks, 3);
}

TEST_F(ButtonTest, ListenersRunInOrderAndCanBeRemoved) {
    std::vector<std::string> order;
    button->onClick.AddListener([&] { order.push_back("second"); });
    int third = button->onClick.AddListener([&] { order.push_back("third"); });
    // Removal goes by the number AddListener returned; the other listeners, including the
    // fixture's counter, must survive it.
    button->onClick.RemoveListener(third);
    h.TapAt(INSIDE);
    EXPECT_EQ(order, (std::vector<std::string>{"second"}));
    EXPECT_EQ(clicks, 1);

    // This drops the fixture's counter too, so clicks stays at 1 although the tap lands on the
    // button.
    button->onClick.RemoveAllListeners();
    h.TapAt(INSIDE);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(order.size(), 1u);
}

TEST_F(ButtonTest, DoesNothingUnlessInteractableEnabledAndActive) {
    struct Case {
        const char* what;
        // A plain function pointer cannot hold captures, so the lambdas get the test as an
        // argument.
        void (*set)(ButtonTest&, bool);
    };
    const Case cases[] = {
        {"not interactable", [](ButtonTest& t, bool off) { t.button->interactable = !off; }},
        {"disabled", [](ButtonTest& t, bool off) { t.button->SetEnabled(!off); }},
        {"inactive object", [](ButtonTest& t, bool off) { t.play->SetActive(!off); }},
        {"inactive canvas", [](ButtonTest& t, bool off) { t.canvas->SetActive(!off); }},
        {"disabled canvas",
         [](ButtonTest& t, bool off) { t.canvas->GetComponent<Canvas>()->SetEnabled(!off); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set(*this, true);
        h.TapAt(INSIDE);
        h.device().input.PushTapOn(*play);  // by reference: even an inactive object
        h.Step();
        EXPECT_EQ(clicks, 0);
        // Exactly one click after switching back shows that the setting did the blocking, and that
        // neither refused tap was kept for later.
        c.set(*this, false);
        h.TapAt(INSIDE);
        EXPECT_EQ(clicks, 1);
        clicks = 0;
    }
}

TEST_F(ButtonTest, NonInteractableButtonStillSwallowsTheTap) {
    // A game behaviour on the canvas would take a tap that no button stops.
    struct TapCount : Behaviour {
        void OnTap() override { ++taps; }
        int taps = 0;
    };
    auto* behind = canvas->AddComponent<TapCount>();
    button->interactable = false;
    // Called directly because the result matters: true means the UI took the tap although no click
    // follows.
    EXPECT_TRUE(h->uiInput()->HandleTap(INSIDE));
    EXPECT_EQ(behind->taps, 0);
    EXPECT_EQ(button->state(), SelectionState::Disabled);
}

TEST_F(ButtonTest, HighlightFollowsThePointerAndPressedFadesAfterATap) {
    auto* hooks = play->AddComponent<PointerLog>();
    EXPECT_EQ(button->state(), SelectionState::Normal);

    h->input.SetPointer(INSIDE);
    h.Step(3);
    EXPECT_EQ(button->state(), SelectionState::Highlighted);
    // The hook fires on each frame the pointer rests on the button, hence three for three steps.
    EXPECT_EQ(hooks->overs, 3);
    EXPECT_EQ(EventSystem::Of(h.device())->hoveredObject(), play);

    h.TapAt(INSIDE);
    EXPECT_EQ(button->state(), SelectionState::Pressed);
    // The extra 0.05 seconds carries the clock past the end of the pressed time; the pointer is
    // still inside, so the state falls back to Highlighted.
    h.StepSeconds(Selectable::PRESSED_SECONDS + 0.05f);
    EXPECT_EQ(button->state(), SelectionState::Highlighted);

    h->input.SetPointer({600, 600});
    h.Step(2);
    EXPECT_EQ(button->state(), SelectionState::Normal);
    // Leaving is reported once, although two frames passed outside.
    EXPECT_EQ(hooks->exits, 1);
    int overs = hooks->overs;
    h->input.SetPointer(INSIDE, false);  // the pointer left the window
    h.Step();
    EXPECT_EQ(hooks->overs, overs);

    h->input.SetPointer(INSIDE);
    h.Step();
    play->SetActive(false);  // hidden while hovered: no highlight when it comes back
    h.Step();
    play->SetActive(true);
    // The pointer is moved away before the next frame, so a highlight seen now could only be left
    // over from before the hiding.
    h->input.SetPointer({600, 600});
    h.Step();
    EXPECT_EQ(button->state(), SelectionState::Normal);
}

TEST_F(ButtonTest, ButtonDestroyedByItsOwnClickIsGoneFromInput) {
    // The counter was added earlier and listeners run in order, so the click is counted before the
    // button destroys itself.
    button->onClick.AddListener([this] { h->Destroy(play); });
    h->input.SetPointer(INSIDE);
    h.TapAt(INSIDE);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(h->uiInput()->HandleTap(INSIDE));
    h.TapAt(INSIDE);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(EventSystem::Of(h.device())->hoveredObject(), nullptr);
}
