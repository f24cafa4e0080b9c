/*
 * Builds small scenes and checks the draw list made from them: which triangles are kept, their
 * order, their colours and how they are grouped into commands. The fixture supplies a device, a
 * camera and the drawer; a test adds shapes or interface objects, calls Draw and reads the
 * vertices in threes. World triangles come first in the list and the interface follows, so fixed
 * vertex indices can tell them apart. Pure red, green and blue materials identify the object a
 * triangle came from.
 */
#include "platform/draw/scene_drawer.h"

#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/camera.h"
#include "platform/draw/color_grading.h"
#include "platform/render.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/harness.h"

using namespace platform;
using platform::draw::DrawCommand;
using platform::draw::DrawList;
using platform::draw::SceneDrawer;

namespace {

// Each call makes a new material, so recolouring one shape can't affect another.
MaterialPtr Colour(Color c) {
    auto m = std::make_shared<Material>();
    m->color = c;
    return m;
}

// The command's vertex colours, as bytes (lighting only scales r, g and b).
bool IsReddish(const draw::Vertex& v) {
    // The other channels must be exactly 0, which holds for a pure colour however dark the
    // lighting makes it.
    return v.r > 0 && v.g == 0 && v.b == 0;
}
bool IsGreenish(const draw::Vertex& v) {
    return v.g > 0 && v.r == 0 && v.b == 0;
}

// A camera at the origin looking along +z at a 720 x 1280 screen, and helpers to place shapes.
class SceneDrawerTest : public ::testing::Test {
  public:
    SceneDrawerTest() {
        GameObject* cam = h->CreateObject("Camera");
        cam->tag = "MainCamera";
        camera = cam->AddComponent<Camera>();
    }

    MeshRenderer* Shape(const std::string& name, MeshKind kind, Vector3 at, Color c,
                        Vector3 scale = Vector3::One()) {
        GameObject* o = h->CreateObject(name);
        o->transform.SetPosition(at);
        o->transform.localScale = scale;
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = kind;
        r->material = Colour(c);
        return r;
    }

    // Hands on a reference to the drawer's result. Tests finish reading one list before they draw
    // again, so they don't rely on the earlier contents surviving.
    const DrawList& Draw() { return drawer.Build(h.device()); }

    test::Harness h;
    Camera* camera;
    SceneDrawer drawer;
};

}  // namespace

TEST_F(SceneDrawerTest, DrawsFarTrianglesFirstAndOnlyTheFacesTowardsTheCamera) {
    // Made near first, so the order in the list is the sorting's doing.
    Shape("Near", MeshKind::Box, {0.3f, 0, 5}, Color::Green());
    Shape("Far", MeshKind::Box, {-0.3f, 0, 9}, Color::Red());
    const DrawList& list = Draw();
    // With a single world command, the order of the vertices is also the order of drawing.
    ASSERT_EQ(list.worldCommands, 1);
    // These start values would satisfy the comparison below even if a colour were missing, which
    // is why both colours are counted as well.
    int lastRed = -1, firstGreen = list.TriangleCount();
    int red = 0, green = 0;
    for (int t = 0; t < list.TriangleCount(); ++t) {
        const draw::Vertex& v = list.vertices[3 * t];
        if (IsReddish(v)) lastRed = t, ++red;
        if (IsGreenish(v)) firstGreen = std::min(firstGreen, t), ++green;
    }
    EXPECT_LT(lastRed, firstGreen);
    // Straight ahead, a box shows its front and at most one side of each pair: 2 to 3 faces.
    EXPECT_GE(red, 2);
    EXPECT_LE(red, 6);
    EXPECT_GE(green, 2);
    EXPECT_LE(green, 6);
}

TEST_F(SceneDrawerTest, LeavesOutWhatIsBehindTheCameraAndCutsWhatCrossesTheNearPlane) {
    Shape("Behind", MeshKind::Sphere, {0, 0, -4}, Color::Red());
    Shape("Aside", MeshKind::Sphere, {500, 0, 4}, Color::Red());
    // One sphere is behind the camera and the other is far outside its view to the side; neither
    // may leave a triangle.
    EXPECT_EQ(Draw().TriangleCount(), 0);

    // A long box from behind the camera to in front of it: what remains lies on the near plane
    // or beyond, so every corner projects to a finite point and nothing is mirrored.
    Shape("Through", MeshKind::Box, {0, -1, 2}, Color::Green(), {1, 1, 10});
    const DrawList& list = Draw();
    ASSERT_GT(list.TriangleCount(), 0);
    for (const draw::Vertex& v : list.vertices) {
        EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
        // Screen y grows downwards and the eye level is at 640, half of 1280. A corner behind the
        // camera, divided by its negative depth, would flip to above that line.
        EXPECT_GT(v.position.y, 640 - 1e-3f) << "the box lies below the eye";
    }
}

TEST_F(SceneDrawerTest, FloorPlanesComeFirstAndPutLowerOnesUnderHigherOnes) {
    camera->transform().SetPosition({0, 10, -10});
    camera->transform().LookAt({0, 0, 0});
    // Made in the reverse of the expected order. The token is also farther from the camera than
    // the decal, so sorting purely by distance would let the floor cover it.
    Shape("Token", MeshKind::Cylinder, {0, 0.5f, 6}, Color::Blue());  // far side of the board
    Shape("Decal", MeshKind::Plane, {0, 0.01f, 0}, Color::Green(), {4, 1, 4});
    Shape("Board", MeshKind::Plane, {0, 0, 0}, Color::Red(), {20, 1, 20});
    const DrawList& list = Draw();
    ASSERT_GT(list.TriangleCount(), 4);
    // Each plane is two triangles, or six vertices: the board takes 0 to 5, the decal 6 to 11, and
    // the token everything from 12 on. Only 0.01 in height separates the first two.
    EXPECT_TRUE(IsReddish(list.vertices[0]) && IsReddish(list.vertices[3]));
    EXPECT_TRUE(IsGreenish(list.vertices[6]) && IsGreenish(list.vertices[9]));
    for (size_t i = 12; i < list.vertices.size(); ++i) EXPECT_GT(list.vertices[i].b, 0);
}

TEST_F(SceneDrawerTest, ProjectsWhereTheCameraSaysAndGradesOnlyTheScene) {
    GameObject* o = h->CreateObject("Sticker");
    o->transform.SetPosition({1, 2, 10});
    auto* s = o->AddComponent<SpriteRenderer>();
    s->sprite = std::make_shared<Sprite>();
    s->size = {0.2f, 0.2f};
    s->color = Color(0.5f, 0.5f, 0.5f, 1);

    GameObject* canvas = h->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* panel = h->CreateObject("Panel", &canvas->transform);
    RectTransform::Of(*panel).SetFixed({0, 0}, {100, 50}, {10, 20});
    panel->AddComponent<Image>()->color = Color(0.5f, 0.5f, 0.5f, 1);

    const DrawList& plain = Draw();
    ASSERT_EQ(plain.worldCommands, 1);
    ASSERT_EQ(plain.TriangleCount(), 4);  // the sprite's two, then the panel's two
    const Vector3 expected = camera->WorldToScreenPoint({1, 2, 10});
    float cx = 0, cy = 0;
    // The two triangles share a diagonal, so the mean of their six corners is the sprite's centre
    // even though two corners count twice.
    for (int i = 0; i < 6; ++i)
        cx += plain.vertices[i].position.x / 6, cy += plain.vertices[i].position.y / 6;
    EXPECT_NEAR(cx, expected.x, 1.0f);
    EXPECT_NEAR(cy, expected.y, 1.0f);
    // 0.5 * 255 = 127.5, rounded to 128; this is the ungraded value for the checks below.
    EXPECT_EQ(plain.vertices[0].r, 128);

    camera->gameObject().AddComponent<draw::ColorGrading>();
    const DrawList& graded = Draw();
    // Vertex 0 belongs to the sprite and vertex 6 is the first of the panel.
    EXPECT_NE(graded.vertices[0].r, 128) << "the scene is graded";
    EXPECT_EQ(graded.vertices[6].r, 128) << "the interface is not";
    EXPECT_NE(graded.clearColor, camera->backgroundColor);
}

TEST_F(SceneDrawerTest, DrawsTheInterfaceInOrderClippedByMasksWithStateLooks) {
    GameObject* top = h->CreateObject("TopCanvas");
    // Made first but given the higher order, so it has to be drawn last.
    top->AddComponent<Canvas>()->sortingOrder = 5;
    GameObject* cover = h->CreateObject("Cover", &top->transform);
    RectTransform::Of(*cover).StretchToParent();
    auto* coverImage = cover->AddComponent<Image>();
    coverImage->color = Color::Red();
    // The cover spans its whole canvas and lies above the button; without this it could take the
    // pointer and the button would not be hovered.
    coverImage->raycastTarget = false;

    GameObject* canvas = h->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* view = h->CreateObject("Viewport", &canvas->transform);
    // The arguments after the anchor are the size and then the position, so the mask starts at
    // (100, 100) and is 200 x 100.
    RectTransform::Of(*view).SetFixed({0, 0}, {200, 100}, {100, 100});
    view->AddComponent<RectMask>();
    GameObject* inside = h->CreateObject("Inside", &view->transform);
    // Wider than the mask, so it is kept and cut by the clip rectangle.
    RectTransform::Of(*inside).SetFixed({0, 0}, {300, 50}, {0, 0});
    inside->AddComponent<Image>()->color = Color::Green();
    GameObject* outside = h->CreateObject("Outside", &view->transform);
    // Starts 400 down in a mask only 100 high, so no part of it can show.
    RectTransform::Of(*outside).SetFixed({0, 0}, {50, 50}, {0, 400});
    outside->AddComponent<Image>()->color = Color::Blue();
    GameObject* label = h->CreateObject("Label", &view->transform);
    RectTransform::Of(*label).SetFixed({0, 0}, {200, 40}, {0, 0});
    auto* text = label->AddComponent<Text>();
    text->text = "Roll <b>now</b>";
    text->fontSize = 20;

    GameObject* play = h->CreateObject("Play", &canvas->transform);
    RectTransform::Of(*play).SetFixed({0, 0}, {100, 100}, {400, 400});
    play->AddComponent<Image>()->color = Color(0.5f, 0.5f, 0.5f, 1);
    play->AddComponent<Button>();
    // The pointer is at the middle of the button, which covers 400 to 500 both ways. The step lets
    // the input be processed, so that the button knows it is hovered before drawing.
    h->input.SetPointer({450, 450});
    h.Step();

    const DrawList& list = Draw();
    // Bottom canvas: the masked image, the text, the button; then the top canvas (untextured and
    // unclipped like the button, so in the same command).
    ASSERT_EQ(list.commands.size(), 3u);
    const DrawCommand& masked = list.commands[0];
    ASSERT_TRUE(masked.clip.has_value());
    EXPECT_FLOAT_EQ(masked.clip->x, 100);
    EXPECT_FLOAT_EQ(masked.clip->width, 200);
    EXPECT_TRUE(IsGreenish(list.vertices[masked.first]));
    EXPECT_EQ(masked.count, 6) << "the image outside the mask is left out";

    ASSERT_EQ(list.commands[1].kind, DrawCommand::Kind::Text);
    const draw::TextItem& item = list.texts[list.commands[1].text];
    // The tags are gone from the text and survive as the bold flag of the second run.
    EXPECT_EQ(item.runs, (std::vector<TextRun>{{"Roll ", false}, {"now", true}}));
    EXPECT_FLOAT_EQ(item.pixelSize, 20);
    EXPECT_TRUE(list.commands[1].clip.has_value());

    const DrawCommand& button = list.commands[2];
    EXPECT_GT(list.vertices[button.first].r, 128) << "a hovered button looks lighter";
    EXPECT_FALSE(button.clip.has_value());
    // Six vertices for the button and six for the cover, which follows it in the shared command.
    ASSERT_EQ(button.count, 12);
    EXPECT_TRUE(IsReddish(list.vertices[button.first + 6]));

    play->GetComponent<Button>()->interactable = false;
    // Drawn without another step, so the changed state has to show in the very next list.
    const DrawList& disabled = Draw();
    EXPECT_LT(disabled.vertices[disabled.commands[2].first].a, 255) << "a disabled one fades";
}

TEST_F(SceneDrawerTest, AFocusedInputFieldShowsItsTextWithACaret) {
    GameObject* canvas = h->CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    GameObject* box = h->CreateObject("Name", &canvas->transform);
    RectTransform::Of(*box).SetFixed({0, 0}, {300, 60}, {10, 10});
    box->AddComponent<Image>();
    GameObject* label = h->CreateObject("NameText", &box->transform);
    RectTransform::Of(*label).StretchToParent();
    auto* field = box->AddComponent<InputField>();
    field->textComponent = label->AddComponent<Text>();
    // The field holds "abc" but must show one asterisk per character.
    field->contentType = ContentType::Password;
    field->SetText("abc");
    field->ActivateInputField();

    const DrawList& list = Draw();
    ASSERT_EQ(list.texts.size(), 1u);
    // The caret is a run of its own after the masked text, so it isn't masked itself.
    EXPECT_EQ(list.texts[0].runs, (std::vector<TextRun>{{"***", false}, {"|", false}}));
}
