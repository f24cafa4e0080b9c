/*
 * Checks that the camera's ways between world and screen agree with each other, and which camera
 * counts as the main one. The projection tests run on a portrait and a landscape screen with the
 * same camera: they send points to the screen and back along rays, then compare the result with
 * the render matrices. Screen coordinates are pixels with y growing downwards, and z carries the
 * depth in front of the camera.
 */
#include "platform/camera.h"

#include <gtest/gtest.h>

#include "platform/device.h"
#include "support/harness.h"

using namespace platform;

namespace {

DeviceOptions Screen(Vector2 size) {
    DeviceOptions options;
    options.screenWidth = static_cast<int>(size.x);
    options.screenHeight = static_cast<int>(size.y);
    return options;
}

// Camera at (0, 10, -10) looking at the origin, on a portrait or a landscape screen.
class CameraTest : public ::testing::TestWithParam<Vector2> {
  protected:
    CameraTest() : h(Screen(GetParam())) {
        GameObject* o = h->CreateObject("Main Camera");
        o->tag = "MainCamera";
        o->transform.SetPosition({0, 10, -10});
        o->transform.LookAt(Vector3::Zero());
        camera = o->AddComponent<Camera>();
    }

    test::Harness h;
    Camera* camera = nullptr;
};

// Distance from a point to the line of a ray.
float DistanceToRay(const Ray& ray, Vector3 p) {
    // Takes away the part of d that runs along the ray and measures the rest, which needs a
    // direction of length 1. From the origin along +z, the point (3, 0, 5) leaves (3, 0, 0), so 3.
    // Points behind the origin are measured to the same line, hence the separate check that a
    // point is ahead.
    Vector3 d = p - ray.origin;
    return (d - ray.direction * Vector3::Dot(d, ray.direction)).Magnitude();
}

}  // namespace

TEST_P(CameraTest, WorldPointsAndScreenRaysRoundTrip) {
    const Vector3 worldPoints[] = {{0, 0, 0}, {2, 1, 3}, {-3, 0, 4}, {1.5f, -2, -1}};
    for (Vector3 w : worldPoints) {
        SCOPED_TRACE(testing::Message() << "world " << w.x << "," << w.y << "," << w.z);
        Vector3 s = camera->WorldToScreenPoint(w);
        // z is the depth along the camera's forward axis.
        EXPECT_NEAR(s.z,
                    Vector3::Dot(w - camera->transform().position(), camera->transform().forward()),
                    1e-3f);
        // Depth is dropped here, so the ray can give back the line through the world point but not
        // the point itself.
        Ray ray = camera->ScreenPointToRay({s.x, s.y});
        EXPECT_NEAR(ray.direction.Magnitude(), 1, 1e-5f);
        EXPECT_LT(DistanceToRay(ray, w), 1e-3f);
        EXPECT_GT(Vector3::Dot(w - ray.origin, ray.direction), 0) << "the point is ahead";
    }
    const float width = GetParam().x, height = GetParam().y;
    const Vector2 screenPoints[] = {
        {0, 0}, {width / 2, height / 2}, {width * 0.9f, height * 0.2f}, {width, height}};
    for (Vector2 p : screenPoints) {
        SCOPED_TRACE(testing::Message() << "screen " << p.x << "," << p.y);
        Ray ray = camera->ScreenPointToRay(p);
        // How far along the ray the point lies must not change its x and y on screen; 7 is one
        // such distance.
        Vector3 s = camera->WorldToScreenPoint(ray.origin + ray.direction * 7);
        EXPECT_NEAR(s.x, p.x, 1e-2f);
        EXPECT_NEAR(s.y, p.y, 1e-2f);
        EXPECT_GT(s.z, 0);
    }
}

TEST_P(CameraTest, ScreenCentreLooksForwardAndTopOfScreenLooksUp) {
    const float width = GetParam().x, height = GetParam().y;
    Ray centre = camera->ScreenPointToRay({width / 2, height / 2});
    EXPECT_LT((centre.direction - camera->transform().forward()).Magnitude(), 1e-5f);
    Ray top = camera->ScreenPointToRay({width / 2, 0});
    EXPECT_GT(top.direction.y, centre.direction.y) << "screen y grows downwards";
    Ray right = camera->ScreenPointToRay({width, height / 2});
    EXPECT_GT(right.direction.x, 0) << "looking along +z, screen right is world +x";
    // The top edge is half the vertical field of view above the centre.
    EXPECT_NEAR(Vector3::Angle(centre.direction, top.direction), camera->fieldOfView / 2, 1e-2f);
}

TEST_P(CameraTest, ScreenPointAgreesWithTheRenderMatrices) {
    // The renderer projects through the matrices, taps through WorldToScreenPoint: an object
    // must be tapped where it is drawn.
    const float width = GetParam().x, height = GetParam().y;
    // The view matrix stands on the right because it applies first: world to camera, then camera
    // to clip space.
    Matrix4x4 viewProjection = camera->projectionMatrix() * camera->worldToCameraMatrix();
    for (Vector3 w : {Vector3{0, 0, 0}, Vector3{2, 1, 3}, Vector3{-3, 0, 4}}) {
        Vector3 ndc = viewProjection.MultiplyPoint(w);
        Vector3 s = camera->WorldToScreenPoint(w);
        EXPECT_NEAR((ndc.x + 1) * 0.5f * width, s.x, 1e-2f);
        // Normalized y grows upwards and screen y downwards, hence the flip: on a screen 1280
        // high, 1 lands at 0, 0 at 640 and -1 at 1280.
        EXPECT_NEAR((1 - ndc.y) * 0.5f * height, s.y, 1e-2f);
        EXPECT_GT(ndc.z, -1);
        EXPECT_LT(ndc.z, 1);
    }
}

TEST_P(CameraTest, PointBehindTheCameraIsNotOnScreen) {
    // From the camera the point lies at (0, 10, -10), straight against its forward axis, so the
    // depth is about -14.1. Its x and y are not checked: the sign of z is what tells that it is
    // behind.
    EXPECT_LE(camera->WorldToScreenPoint({0, 20, -20}).z, 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraTest,
                         ::testing::Values(Vector2{720, 1280}, Vector2{1280, 720}),
                         [](const ::testing::TestParamInfo<Vector2>& info) {
                             return info.param.x < info.param.y ? "Portrait" : "Landscape";
                         });

TEST(CameraMainTest, MainIsTheFirstActiveEnabledCameraTaggedMainCamera) {
    test::Harness h;
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* untagged = h->CreateObject("side")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), nullptr);

    GameObject* first = h->CreateObject("first");
    first->tag = "MainCamera";
    Camera* a = first->AddComponent<Camera>();
    GameObject* second = h->CreateObject("second");
    second->tag = "MainCamera";
    Camera* b = second->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), a);

    a->SetEnabled(false);
    EXPECT_EQ(Camera::main(), b);
    second->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
    second->SetActive(true);
    // The object is active again and the first camera still disabled, so the null below can come
    // only from the destruction.
    h->Destroy(second);
    h.Step();
    EXPECT_EQ(Camera::main(), nullptr) << "a destroyed camera leaves the list";
    a->SetEnabled(true);
    EXPECT_EQ(Camera::main(), a);
    EXPECT_NE(Camera::main(), untagged);
}
