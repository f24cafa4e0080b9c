/*
 * Exercises small presentation components: a spinner, a card slider, animated dots, a periodic
 * squash and a panel fitted to the safe area, as well as a square mesh kept per device. Tests that
 * need a scene create it through a callback, which wires up the components and hands raw pointers
 * out to the test; those pointers are good only while the scene lives. The tests then advance time
 * themselves or invoke buttons, and read back the transform, text or anchors. Screen settings and
 * component fields are set before the code that reads them runs.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/math.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/ui_kit.h"
#include "services/audio_manager.h"
#include "support/harness.h"
#include "ui/container_ui.h"
#include "ui/mesh_creator.h"
#include "ui/object_random_shake.h"
#include "ui/rotator.h"
#include "ui/safe_area.h"
#include "ui/text_animation.h"

namespace {

using platform::Quaternion;
using platform::Vector3;

TEST(RotatorTest, SpinsAboutItsOwnVerticalAxisBySpeedTimesFrameTime) {
    test::Harness h;
    Rotator* rotator = nullptr;
    platform::GameObject* parent = nullptr;
    h.BuildScene("Spin", [&](platform::Device& d) {
        parent = d.CreateObject("Tilted");
        // Tilting the parent separates its up axis from the world's, so a spinner that turned
        // about the world's vertical would fail the axis check below.
        parent->transform.localRotation = Quaternion::Euler(90, 0, 0);
        platform::GameObject* o = d.CreateObject("Spinner", &parent->transform);
        o->transform.localRotation = Quaternion::Euler(0, 10, 0);
        rotator = o->AddComponent<Rotator>();
        rotator->spinSpeed = 90;
    });
    h.Step(30, 1.0f / 60);  // half a second
    // 30 frames of 1/60 second at 90 degrees a second add 45 degrees to the starting 10. The small
    // tolerance covers rounding summed over the frames.
    const Quaternion expected = Quaternion::Euler(0, 10 + 45, 0);
    EXPECT_LT(Quaternion::Angle(rotator->transform().localRotation, expected), 0.01f);
    // The axis is the object's own: under a tilted parent its world up stays the parent's.
    EXPECT_LT(Vector3::Angle(rotator->transform().up(), parent->transform.up()), 0.01f);

    // With a time scale of 0 each frame lasts no scaled time, so the rotation must stay exactly
    // equal, not just close.
    h->time.timeScale = 0;
    const Quaternion before = rotator->transform().localRotation;
    h.Step(10);
    EXPECT_EQ(rotator->transform().localRotation, before);
}

// A slider row between two buttons, in a scene whose sound manager has named cues.
class ContainerUITest : public ::testing::Test {
  protected:
    void SetUp() override {
        h.BuildScene("Cards", [this](platform::Device& d) {
            auto* sound = d.CreateObject("AudioManager")->AddComponent<AudioManager>();
            // One clip for each cue index, pushed in order, so the clip at position i is named
            // cue-i and plays can be counted by name.
            for (int i = 0; i < AUDIO_NAME_COUNT; ++i) {
                sound->soundAudioClipArray.push_back(
                    platform::AudioClip::Silent("cue-" + std::to_string(i), 0.2f));
            }
            platform::GameObject* canvas = ui_kit::MakeCanvas(d, "Canvas");
            left = ui_kit::MakeButton(d, &canvas->transform, "Left", "<", {0, 0.5f}, {80, 80});
            right = ui_kit::MakeButton(d, &canvas->transform, "Right", ">", {1, 0.5f}, {80, 80});
            // 2124 is three times 708, the slider's step, which gives the row three resting
            // positions: 708, 0 and -708.
            platform::GameObject* row =
                ui_kit::MakeBox(d, &canvas->transform, "Row", {0.5f, 0.5f}, {2124, 400});
            slider = canvas->AddComponent<ContainerUI>();
            slider->leftbutton = left;
            slider->rightbutton = right;
            slider->containerTransform = &platform::RectTransform::Of(*row);
        });
        h.Step();  // the sound manager starts with sound on
    }

    float X() const { return slider->containerTransform->anchoredPosition.x; }
    // Counts since the harness was made. Each test has a fresh fixture, so the count starts at
    // zero.
    int Clicks() { return h->nullAudio()->CountPlayed("cue-0"); }

    test::Harness h;
    platform::Button* left = nullptr;
    platform::Button* right = nullptr;
    ContainerUI* slider = nullptr;
};

// The left button adds moveRight, not moveLeft. From 708 another step would give 1416, so the row
// wraps to -708, then goes through 0 to 708 and wraps again. Four clicks cover every position and
// the wrap twice.
TEST_F(ContainerUITest, LeftButtonStepsRightAndJumpsFromTheLastCardToTheFirst) {
    EXPECT_EQ(slider->moveLeft, Vector3(-708, 0, 0));
    EXPECT_EQ(slider->moveRight, Vector3(708, 0, 0));
    slider->containerTransform->anchoredPosition = {708, 0};
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) {
        left->onClick.Invoke();
        seen.push_back(X());
    }
    // Exact comparison of floats works here because whole numbers of this size are represented
    // without rounding.
    EXPECT_EQ(seen, (std::vector<float>{-708, 0, 708, -708}));
    EXPECT_EQ(Clicks(), 4);
}

// The mirror image: from -708 the row wraps to 708 instead of reaching -1416, then steps down
// through 0 to -708 and wraps once more.
TEST_F(ContainerUITest, RightButtonStepsLeftAndJumpsFromTheFirstCardToTheLast) {
    slider->containerTransform->anchoredPosition = {-708, 0};
    std::vector<float> seen;
    for (int i = 0; i < 4; ++i) {
        right->onClick.Invoke();
        seen.push_back(X());
    }
    EXPECT_EQ(seen, (std::vector<float>{708, 0, -708, 708}));
    EXPECT_EQ(Clicks(), 4);
}

TEST_F(ContainerUITest, AClickAfterTheSliderIsGoneDoesNothing) {
    // Only the slider component goes; both buttons stay alive and can still be clicked. The step
    // lets the destruction take effect first, and zero plays show that the click ends before it
    // reaches the sound.
    h->Destroy(slider);
    h.Step();
    left->onClick.Invoke();
    right->onClick.Invoke();
    EXPECT_EQ(Clicks(), 0);
}

TEST(TextAnimationTest, CyclesTheDotsOneStepASecondFromWhenTheTextIsShown) {
    test::Harness h;
    TextAnimation* dots = nullptr;
    platform::GameObject* panel = nullptr;
    h.BuildScene("Waiting", [&](platform::Device& d) {
        panel = d.CreateObject("Waiting");
        auto* text = d.CreateObject("Dots", &panel->transform)->AddComponent<platform::Text>();
        text->text = "Waiting";
        dots = text->gameObject().AddComponent<TextAnimation>();
        dots->dotText = text;
        // Hidden before the first frame runs, so no time can count towards the first dot.
        panel->SetActive(false);
    });
    EXPECT_EQ(dots->totalTimer, 1.0f);
    h.StepSeconds(3);  // hidden: the dots wait
    EXPECT_EQ(dots->dotText->text, "Waiting");
    EXPECT_EQ(dots->index, 0);

    panel->SetActive(true);
    int frames = 0;
    // Takes seconds since the panel was shown and steps only the frames still missing: 0.9 runs 54
    // frames, and 1.1 then runs 12 more. Times must therefore rise from call to call. Rounding
    // keeps a product just under a whole number from losing a frame.
    auto at = [&](float seconds) {
        const int target = static_cast<int>(std::lround(seconds * 60));
        h.Step(target - frames);
        frames = target;
        return dots->dotText->text;
    };
    // The original text stays until the first full second has passed. Sampling somewhat after each
    // later second leaves room for a step that comes a frame late.
    EXPECT_EQ(at(0.9f), "Waiting");
    EXPECT_EQ(at(1.1f), ".");
    EXPECT_EQ(at(1.9f), ".");
    EXPECT_EQ(at(2.2f), "..");
    EXPECT_EQ(at(3.3f), "...");
    EXPECT_EQ(at(4.4f), "");
    EXPECT_EQ(at(5.5f), ".");
    // Five steps through a cycle of four texts bring the index round to 1, the single dot.
    EXPECT_EQ(dots->index, 1);
}

TEST(ObjectRandomShakeTest, SquashesOnMultiplesOfTheRepeatWhileEnabledAndEnableDoesNothing) {
    test::Harness h;
    ObjectRandomShake* shake = nullptr;
    h.BuildScene("Shake", [&](platform::Device& d) {
        shake = d.CreateObject("Badge")->AddComponent<ObjectRandomShake>();
    });
    h.Step();
    EXPECT_EQ(shake->trans, &shake->transform());
    EXPECT_EQ(shake->repeatTimeOut, 100);

    shake->EnableShake();  // dormant: nothing switches it on
    EXPECT_FALSE(shake->isShakeEnabled);
    // Any 120 frames in a row include a multiple of 100, so an enabled shake would have shown
    // itself.
    h.Step(120);
    EXPECT_EQ(shake->transform().localScale, Vector3::One());

    // The flag is set directly because EnableShake leaves it off. The loop stops one frame short
    // of a multiple, whatever the count was before, so the next step is the one that squashes.
    shake->isShakeEnabled = true;
    while (h->time.frameCount % 100 != 99) h.Step();
    EXPECT_EQ(shake->transform().localScale, Vector3::One());
    h.Step();  // a multiple of 100
    // Width and height shrink to nine tenths; depth is left alone.
    EXPECT_EQ(shake->transform().localScale, Vector3(0.9f, 0.9f, 1));

    shake->transform().localScale = Vector3::One();
    // Starting on a multiple of 100, these 50 frames end halfway to the next one.
    h.Step(50);
    EXPECT_EQ(shake->transform().localScale, Vector3::One()) << "only on multiples";
    shake->DisableShake();
    // From halfway, 100 frames cross the next multiple, so the unchanged scale is due to the shake
    // being disabled.
    h.Step(100);
    EXPECT_EQ(shake->transform().localScale, Vector3::One());

    shake->isShakeEnabled = true;
    // A remainder by zero is undefined in C++, so this value must be caught before the frame count
    // is divided by it.
    shake->repeatTimeOut = 0;  // never a multiple of nothing
    h.Step(3);
    EXPECT_EQ(shake->transform().localScale, Vector3::One());
}

TEST(MeshCreatorTest, FillsTheSquareOncePerDevice) {
    test::Harness a;
    {
        platform::Device::Scope scope(a.device());
        // The flag reads the other way round from its name: true means the square has yet to be
        // filled, and Initialize turns it false.
        EXPECT_TRUE(MeshCreator::isInitialize.Get());
        EXPECT_EQ(MeshCreator::meshVertices.Get()[3], Vector3::Zero());
        // The index array has a fixed size, so it holds six entries even before it is filled.
        EXPECT_EQ(MeshCreator::meshTriangles.Get().size(), 6u);
        MeshCreator::Initialize();
        EXPECT_FALSE(MeshCreator::isInitialize.Get());
        const std::array<Vector3, 4> vertices = {Vector3{-5, 0, -5}, Vector3{5, 0, -5},
                                                 Vector3{-5, 0, 5}, Vector3{5, 0, 5}};
        EXPECT_EQ(MeshCreator::meshVertices.Get(), vertices);
        // Two triangles share the edge between corners 1 and 2. The index order decides which way
        // each one faces.
        EXPECT_EQ(MeshCreator::meshTriangles.Get(), (std::array<int, 6>{0, 2, 1, 2, 3, 1}));
        for (const Vector3& n : MeshCreator::meshNormals.Get()) EXPECT_EQ(n, Vector3::Up());
        for (const platform::Vector2& uv : MeshCreator::meshUV.Get()) {
            EXPECT_EQ(uv, platform::Vector2(0, 0));
        }
        // Both triangles face up, as the normals say.
        const auto mesh = MeshCreator::SquareMesh();
        ASSERT_EQ(mesh->triangles.size(), 6u);
        for (size_t i = 0; i < 6; i += 3) {
            const Vector3 p0 = mesh->vertices[mesh->triangles[i]];
            const Vector3 p1 = mesh->vertices[mesh->triangles[i + 1]];
            const Vector3 p2 = mesh->vertices[mesh->triangles[i + 2]];
            // For corners 0, 2, 1 the edges are (0, 0, 10) and (10, 0, 0), whose cross product has
            // y = 100. Swapping two indices would give -100, a triangle facing down.
            EXPECT_GT(Vector3::Cross(p1 - p0, p2 - p0).y, 0);
        }
        // A second call changes nothing.
        MeshCreator::meshVertices.Get()[0] = {1, 2, 3};
        MeshCreator::Initialize();
        EXPECT_EQ(MeshCreator::meshVertices.Get()[0], Vector3(1, 2, 3));
    }
    test::Harness b;
    // The first harness is still alive with its flag false, yet under this scope the same static
    // reads true.
    platform::Device::Scope scope(b.device());
    EXPECT_TRUE(MeshCreator::isInitialize.Get()) << "each device has its own copy";
}

TEST(SafeAreaTest, AnchorsThePanelToTheSafeAreaOnceAtCreation) {
    test::Harness h;
    // Must come before the scene is built, since the component reads the area when it is created.
    h->application.safeArea = {20, 88, 680, 1150};
    platform::RectTransform* panel = nullptr;
    h.BuildScene("Safe", [&](platform::Device& d) {
        platform::GameObject* canvas = ui_kit::MakeCanvas(d, "Canvas");
        platform::GameObject* o = ui_kit::MakePanel(d, &canvas->transform, "SafePanel");
        o->AddComponent<SafeArea>();
        panel = &platform::RectTransform::Of(*o);
    });
    EXPECT_FLOAT_EQ(panel->anchorMin.x, 20.0f / 720);
    EXPECT_FLOAT_EQ(panel->anchorMin.y, 88.0f / 1280);
    // The far anchor is position plus size over the screen size: 20 + 680 = 700 of 720 across, and
    // 88 + 1150 = 1238 of 1280 up.
    EXPECT_FLOAT_EQ(panel->anchorMax.x, 700.0f / 720);
    EXPECT_FLOAT_EQ(panel->anchorMax.y, 1238.0f / 1280);
    // Turning the anchors back into pixels must give the safe area again, which also shows that
    // the panel adds no margin of its own.
    const platform::Rect r = panel->ScreenRect();
    EXPECT_NEAR(r.x, 20, 1e-3f);
    EXPECT_NEAR(r.y, 88, 1e-3f);
    EXPECT_NEAR(r.width, 680, 1e-3f);
    EXPECT_NEAR(r.height, 1150, 1e-3f);

    // A later change of the screen is not followed.
    h->application.safeArea = {0, 0, 720, 1280};
    // Had the panel followed the change, its lower anchor would now be 0.
    h.Step(3);
    EXPECT_FLOAT_EQ(panel->anchorMin.y, 88.0f / 1280);
}

TEST(SafeAreaTest, WithoutAScreenTheAnchorsStay) {
    test::Harness h;
    // Only the width is zero, so one missing dimension is enough to leave the anchors alone;
    // dividing by it would give no usable fraction.
    h->application.screenWidth = 0;
    platform::RectTransform* panel = nullptr;
    h.BuildScene("Safe", [&](platform::Device& d) {
        platform::GameObject* o = d.CreateObject("SafePanel");
        panel = &platform::RectTransform::Of(*o);
        // Stretching comes before the component is added, so the anchors already hold 0 and 1 when
        // it runs and any write by it would show.
        panel->StretchToParent();
        o->AddComponent<SafeArea>();
    });
    EXPECT_EQ(panel->anchorMin, platform::Vector2(0, 0));
    EXPECT_EQ(panel->anchorMax, platform::Vector2(1, 1));
    EXPECT_TRUE(h.LogContains("SafeArea: no screen size"));
}

}  // namespace
