/*
 * Exercises colliders through a whole device: taps and pointer moves that reach behaviours by way
 * of a ray from the camera, direct raycasts, trigger enter and exit reports, and overlap checks
 * between two shapes. Objects are placed in the world, input is given in screen coordinates from
 * ScreenOf, and Step runs frames, after which Probe's counters show which hooks were called. Tests
 * that loop over cases share one device, so they remove their objects or move them on before the
 * next case. The last tests deal with colliders the physics has filed as settled, and with the
 * order of reports.
 */
#include "platform/physics.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/camera.h"
#include "platform/device.h"
#include "support/harness.h"

using namespace platform;

namespace {

// Counts the input and trigger hooks its object receives.
class Probe : public Behaviour {
  public:
    int taps = 0;
    int overs = 0;
    int pointerExits = 0;
    // Keeps one entry per report, repeats included, so the size shows whether a touch was told
    // once or again on later frames.
    std::vector<Collider*> entered;
    std::vector<Collider*> exited;

    void OnTap() override { ++taps; }
    void OnPointerOver() override { ++overs; }
    void OnPointerExit() override { ++pointerExits; }
    void OnTriggerEnter(Collider& other) override { entered.push_back(&other); }
    void OnTriggerExit(Collider& other) override { exited.push_back(&other); }
};

// A device with the main camera at (0, 10, -10) looking at the origin.
class PhysicsTest : public ::testing::Test {
  protected:
    PhysicsTest() {
        GameObject* cam = h->CreateObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform.SetPosition({0, 10, -10});
        // LookAt turns the camera from where it stands, so the position has to be set first.
        cam->transform.LookAt(Vector3::Zero());
        camera = cam->AddComponent<Camera>();
    }

    // An object with a unit box collider and a probe at a world position.
    Probe* Box(const std::string& name, Vector3 at, Transform* parent = nullptr) {
        GameObject* o = h->CreateObject(name, parent);
        o->transform.SetPosition(at);
        o->AddComponent<BoxCollider>();
        return o->AddComponent<Probe>();
    }
    // The screen point under which a world point appears; the depth is dropped. It lets a test tap
    // or point at a place in the world without knowing the screen size.
    Vector2 ScreenOf(Vector3 world) const {
        Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }

    test::Harness h;
    // Points to a component on h's device and is good as long as h is.
    Camera* camera = nullptr;
};

}  // namespace

TEST_F(PhysicsTest, TapReachesEveryEnabledBehaviourOfTheTappedObjectOnly) {
    Probe* target = Box("target", {0, 0, 0});
    // Three probes share one object and one collider, so a single hit has to be passed on to each
    // enabled one.
    Probe* second = target->gameObject().AddComponent<Probe>();
    Probe* disabled = target->gameObject().AddComponent<Probe>();
    disabled->SetEnabled(false);
    // A unit box at x = 3 starts at 2.5 and the target ends at 0.5, so neither tap can touch both.
    Probe* other = Box("other", {3, 0, 0});

    h.TapAt(ScreenOf({0, 0, 0}));

    EXPECT_EQ(target->taps, 1);
    EXPECT_EQ(second->taps, 1);
    EXPECT_EQ(disabled->taps, 0);
    EXPECT_EQ(other->taps, 0);

    h.TapAt(ScreenOf({3, 0, 0}));
    EXPECT_EQ(other->taps, 1);
    EXPECT_EQ(target->taps, 1);
}

TEST_F(PhysicsTest, NearestColliderOnTheRayWinsWhateverTheOrderTheyWereMade) {
    // (0, 5, -5) lies on the ray from the camera to the origin, halfway.
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near made first" : "far made first");
        Probe* nearBox = nullptr;
        Probe* farBox = nullptr;
        // Just the order of creation differs between the two passes; the places are the same. The
        // near box is about 7.1 from the camera and the far one about 14.1.
        if (nearFirst) nearBox = Box("near", {0, 5, -5});
        farBox = Box("far", {0, 0, 0});
        if (!nearFirst) nearBox = Box("near", {0, 5, -5});

        h.TapAt(ScreenOf({0, 0, 0}));
        EXPECT_EQ(nearBox->taps, 1);
        EXPECT_EQ(farBox->taps, 0);

        // Both boxes have to go before the second pass, or they would still lie on its ray.
        h->Destroy(&nearBox->gameObject());
        h->Destroy(&farBox->gameObject());
        h.Step();
    }
}

TEST_F(PhysicsTest, DisabledOrInactiveCollidersAreNotHit) {
    struct Case {
        const char* name;
        std::function<void(Probe& nearBox)> hide;
    };
    const Case cases[] = {
        {"collider disabled",
         [](Probe& p) { p.gameObject().GetComponent<BoxCollider>()->enabled = false; }},
        {"object inactive", [](Probe& p) { p.gameObject().SetActive(false); }},
        {"parent inactive",
         [](Probe& p) { p.transform().parent()->gameObject().SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* holder = h->CreateObject("holder");
        // The near box hangs under a holder so that the last case can switch off the parent and
        // leave the box's own flag alone. The far box has no parent and stays hittable in all
        // three cases.
        Probe* nearBox = Box("near", {0, 5, -5}, &holder->transform);
        Probe* farBox = Box("far", {0, 0, 0});
        c.hide(*nearBox);

        h.TapAt(ScreenOf({0, 0, 0}));
        EXPECT_EQ(nearBox->taps, 0);
        EXPECT_EQ(farBox->taps, 1) << "the tap goes through to the collider behind";

        h->Destroy(holder);
        h->Destroy(&farBox->gameObject());
        h.Step();
    }
}

TEST_F(PhysicsTest, TapOnEmptySpaceHitsNothing) {
    Probe* box = Box("box", {0, 0, 0});
    h.TapAt({5, 5});  // top-left corner: sky above the board
    EXPECT_EQ(box->taps, 0);
    // The probe can only tell that this box was missed; the raycast shows that the ray meets
    // nothing at all.
    EXPECT_FALSE(h->physics.Raycast(camera->ScreenPointToRay({5, 5})).has_value());
}

TEST_F(PhysicsTest, RaycastGivesDistanceAndPointOnTheSurface) {
    GameObject* turned = h->CreateObject("turned");
    turned->AddComponent<BoxCollider>();
    turned->transform.SetRotation(Quaternion::Euler(0, 45, 0));  // a corner points at -x
    GameObject* ball = h->CreateObject("ball");
    ball->transform.SetPosition({0, 0, 10});
    ball->AddComponent<SphereCollider>()->radius = 2;

    // The turned unit box reaches sqrt(0.5), about 0.707, towards the ray, so the hit comes after
    // 5 - 0.707 = 4.293. An unturned box would give 4.5.
    auto corner = h->physics.Raycast(Ray{{-5, 0, 0}, {1, 0, 0}});
    ASSERT_TRUE(corner.has_value());
    EXPECT_EQ(&corner->collider->gameObject(), turned);
    EXPECT_NEAR(corner->distance, 5 - std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(corner->point.x, -std::sqrt(0.5f), 1e-4f);

    // The ball's surface facing the ray is at z = 10 + 2 = 12, which is 8 away from the start at
    // 20.
    auto sphere = h->physics.Raycast(Ray{{0, 0, 20}, {0, 0, -1}});
    ASSERT_TRUE(sphere.has_value());
    EXPECT_EQ(&sphere->collider->gameObject(), ball);
    EXPECT_NEAR(sphere->distance, 8, 1e-4f);

    EXPECT_FALSE(h->physics.Raycast(Ray{{0, 0, 20}, {0, 0, 1}}).has_value())
        << "nothing behind the origin of the ray";
    // The same ray as the first one, now limited to 4, short of the 4.293 it needs.
    EXPECT_FALSE(h->physics.Raycast(Ray{{-5, 0, 0}, {1, 0, 0}}, 4).has_value())
        << "the corner lies beyond the maximum distance";
}

TEST_F(PhysicsTest, PointerOverEveryFrameAndOneExitWhenItLeaves) {
    Probe* a = Box("a", {0, 0, 0});
    Probe* b = Box("b", {3, 0, 0});

    h->input.SetPointer(ScreenOf({0, 0, 0}));
    // The pointer stands still, yet the hook comes once per frame: three frames, three calls.
    h.Step(3);
    EXPECT_EQ(a->overs, 3);
    EXPECT_EQ(a->pointerExits, 0);

    // One move both leaves a and reaches b, so a's exit must come although the pointer is over
    // another collider straight away.
    h->input.SetPointer(ScreenOf({3, 0, 0}));  // straight from a to b
    h.Step(2);
    EXPECT_EQ(a->overs, 3);
    EXPECT_EQ(a->pointerExits, 1);
    EXPECT_EQ(b->overs, 2);

    h->input.SetPointer({5, 5});  // empty space
    h.Step(3);
    EXPECT_EQ(b->overs, 2);
    EXPECT_EQ(b->pointerExits, 1);
    EXPECT_EQ(a->pointerExits, 1);

    h->input.SetPointer(ScreenOf({0, 0, 0}));
    h.Step();
    // The position is still over a, but the pointer no longer counts as present. That alone gives
    // the exit and stops the calls, so overs stays at the 4 reached one frame earlier.
    h->input.SetPointer(ScreenOf({0, 0, 0}), false);  // left the window
    h.Step(2);
    EXPECT_EQ(a->overs, 4);
    EXPECT_EQ(a->pointerExits, 2);
}

TEST_F(PhysicsTest, SphereTriggerReportsOneEnterAndOneExitToBothSides) {
    Probe* box = Box("box", {0, 0, 0});
    GameObject* ball = h->CreateObject("ball");
    ball->transform.SetPosition({10, 0, 0});
    auto* sphere = ball->AddComponent<SphereCollider>();
    // Just the ball is a trigger, yet both probes are told, each with the other object's collider.
    sphere->isTrigger = true;
    Probe* ballProbe = ball->AddComponent<Probe>();
    auto* boxCollider = box->gameObject().GetComponent<BoxCollider>();
    h.Step();
    EXPECT_TRUE(box->entered.empty());

    ball->transform.SetPosition({0.9f, 0, 0});  // 0.4 into the box's face
    // Several frames of the same touch must give one enter, not one per frame; the exit further
    // down is held to the same rule.
    h.Step(3);
    EXPECT_EQ(box->entered, std::vector<Collider*>{sphere});
    EXPECT_EQ(ballProbe->entered, std::vector<Collider*>{boxCollider});
    EXPECT_TRUE(box->exited.empty());

    ball->transform.SetPosition({10, 0, 0});
    h.Step(3);
    EXPECT_EQ(box->exited, std::vector<Collider*>{sphere});
    EXPECT_EQ(ballProbe->exited, std::vector<Collider*>{boxCollider});
    EXPECT_EQ(box->entered.size(), 1u);
}

TEST_F(PhysicsTest, LosingOneSideOfATouchGivesAnExit) {
    struct Case {
        const char* name;
        std::function<void(GameObject& box)> lose;
    };
    const Case cases[] = {
        {"object deactivated", [](GameObject& box) { box.SetActive(false); }},
        {"collider disabled",
         [](GameObject& box) { box.GetComponent<BoxCollider>()->enabled = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Probe* box = Box("box", {0, 0, 0});
        GameObject* ball = h->CreateObject("ball");
        ball->AddComponent<SphereCollider>()->isTrigger = true;
        Probe* ballProbe = ball->AddComponent<Probe>();
        h.Step();
        ASSERT_EQ(ballProbe->entered.size(), 1u);

        // The box does not move away, it stops taking part. The ball is still there to be told,
        // and over two frames it must hear of the exit exactly once.
        c.lose(box->gameObject());
        h.Step(2);
        EXPECT_EQ(ballProbe->exited.size(), 1u);

        h->Destroy(&box->gameObject());
        h->Destroy(ball);
        h.Step();
    }
}

// The boxes overlap by half their width, so the silence comes from neither being a trigger and not
// from their distance.
TEST_F(PhysicsTest, OverlapsWithoutATriggerAreNotReported) {
    Probe* a = Box("a", {0, 0, 0});
    Probe* b = Box("b", {0.5f, 0, 0});
    h.Step();
    EXPECT_TRUE(a->entered.empty());
    EXPECT_TRUE(b->entered.empty());
}

TEST_F(PhysicsTest, RotatedBoxesOverlapOnlyWhenNoAxisSeparatesThem) {
    // A turned 45 degrees about z shows a ridge along z on top; B turned about x shows a ridge
    // along x underneath. Between 1.41 and 1.91 apart only the axis across both ridges (y)
    // separates them, so face normals alone would call them touching.
    struct Case {
        const char* name;
        Vector3 rotA, rotB, offset;
        bool overlap;
    };
    // Unit boxes reach 0.5 along their own axes and 0.707 towards an edge turned by 45 degrees.
    // Corner and face therefore meet up to 0.5 + 0.707 = 1.207 apart, between the tested 1.15 and
    // 1.25, and two ridges up to 1.414, between 1.3 and 1.6. At 1.6 the face normal of A sees an
    // offset of 1.13 against a combined reach of 1.35, so it finds no gap.
    const Case cases[] = {
        {"aligned, faces apart", {0, 0, 0}, {0, 0, 0}, {1.1f, 0, 0}, false},
        {"aligned, faces inside", {0, 0, 0}, {0, 0, 0}, {0.9f, 0.9f, 0.9f}, true},
        {"corner into face", {0, 0, 0}, {0, 45, 0}, {1.15f, 0, 0}, true},
        {"corner short of face", {0, 0, 0}, {0, 45, 0}, {1.25f, 0, 0}, false},
        {"crossed ridges touching", {0, 0, 45}, {45, 0, 0}, {0, 1.3f, 0}, true},
        {"crossed ridges apart", {0, 0, 45}, {45, 0, 0}, {0, 1.6f, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* a = h->CreateObject("a");
        a->transform.SetRotation(Quaternion::Euler(c.rotA));
        auto* boxA = a->AddComponent<BoxCollider>();
        GameObject* b = h->CreateObject("b");
        b->transform.SetPositionAndRotation(c.offset, Quaternion::Euler(c.rotB));
        auto* boxB = b->AddComponent<BoxCollider>();
        // Asked both ways round, as the answer must not depend on which box is the one that
        // checks. No Step comes in between, so the boxes have to use the transforms as just set.
        EXPECT_EQ(boxA->Overlaps(*boxB), c.overlap);
        EXPECT_EQ(boxB->Overlaps(*boxA), c.overlap);
        h->Destroy(a);
        h->Destroy(b);
        h.Step();
    }
}

TEST_F(PhysicsTest, SphereAgainstRotatedBoxUsesTheBoxOrientation) {
    // Radius 0.2 against a unit box: its corner reaches 0.71 along x when turned 45 degrees about
    // y, and its face normal then points along the diagonal of x and z.
    struct Case {
        float turn;
        Vector3 at;
        bool overlap;
    };
    // The first ball is 0.14 from the corner at (0.5, 0.5), inside its radius of 0.2. With the box
    // turned, the same place is 0.85 along the face normal and so 0.35 clear. At x = 0.75 it is
    // the other way round: 0.04 from the turned corner, but 0.25 from the straight face.
    const Case cases[] = {
        {0, {0.6f, 0, 0.6f}, true},    // near the corner
        {45, {0.6f, 0, 0.6f}, false},  // 0.35 off the turned face
        {45, {0.75f, 0, 0}, true},     // beside the turned corner
        {0, {0.75f, 0, 0}, false},     // 0.25 off the face
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "turn " << c.turn << " at x " << c.at.x);
        GameObject* box = h->CreateObject("box");
        box->transform.SetRotation(Quaternion::Euler(0, c.turn, 0));
        auto* boxCollider = box->AddComponent<BoxCollider>();
        GameObject* ball = h->CreateObject("ball");
        ball->transform.SetPosition(c.at);
        auto* sphere = ball->AddComponent<SphereCollider>();
        sphere->radius = 0.2f;
        EXPECT_EQ(sphere->Overlaps(*boxCollider), c.overlap);
        // Sphere against box and box against sphere start from different types and must agree.
        EXPECT_EQ(boxCollider->Overlaps(*sphere), c.overlap);
        h->Destroy(box);
        h->Destroy(ball);
        h.Step();
    }
}

TEST_F(PhysicsTest, SettledCollidersAreStillMetWhenThemselvesOrTheirParentsMove) {
    // A board of squares under one parent, left alone long enough to be filed as settled, and a
    // trigger resting on the square at x = 0.
    GameObject* board = h->CreateObject("board");
    std::vector<Probe*> squares;
    // The squares stand 3 apart at x = 0, 3, up to 15, so no more than one can be under the ball
    // at a time.
    for (int i = 0; i < 6; ++i) {
        squares.push_back(Box("square" + std::to_string(i), {3.0f * i, 0, 0}, &board->transform));
    }
    GameObject* ball = h->CreateObject("ball");
    ball->AddComponent<SphereCollider>()->isTrigger = true;
    Probe* ballProbe = ball->AddComponent<Probe>();
    h.Step(Physics::SETTLE_PASSES + 2);
    // The six squares are counted as settled, but the ball is not, although it rests as well.
    EXPECT_EQ(h->physics.SettledCount(), squares.size());
    ASSERT_EQ(ballProbe->entered.size(), 1u);
    auto colliderOf = [&](int i) { return squares[i]->gameObject().GetComponent<BoxCollider>(); };
    EXPECT_EQ(ballProbe->entered[0], colliderOf(0));

    struct Case {
        const char* name;
        std::function<void()> move;
        int touched;  // the square under the ball afterwards
    };
    // The cases build on each other and must keep their order. Sliding by -3 puts square 1 at 3 -
    // 3 = 0. With the parent at -12 and doubled in x, square 2 stands at -12 + 2 * 6 = 0. Then the
    // board moves to z = 100 and square 3 alone is brought back by -100. Last, square 3 returns to
    // its row, and the centre of square 5's collider is shifted by the opposite of its world
    // position (15, 0, 100), while its object stays put.
    const Case cases[] = {
        {"the parent slides the squares along",
         [&] {
             board->transform.SetPosition({-3, 0, 0});
         },
         1},
        {"the parent is scaled",
         [&] {
             board->transform.SetPosition({-12, 0, 0});
             board->transform.localScale = {2, 1, 1};
         },
         2},
        {"one square is moved under the ball",
         [&] {
             board->transform.SetPosition({0, 0, 100});
             board->transform.localScale = {1, 1, 1};
             squares[3]->transform().localPosition = {0, 0, -100};
         },
         3},
        {"a collider's own centre moves under the ball",
         [&] {
             squares[3]->transform().localPosition = {9, 0, 0};
             colliderOf(5)->center = {-15, 0, -100};
         },
         5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the earlier touches, so that afterwards there must be one enter from the new
        // square and one exit from the old.
        ballProbe->entered.clear();
        ballProbe->exited.clear();
        c.move();
        // A single frame: a settled collider that moves has to be noticed in the very next pass,
        // whichever of its parent, itself or its centre changed.
        h.Step();
        ASSERT_EQ(ballProbe->entered.size(), 1u);
        EXPECT_EQ(ballProbe->entered[0], colliderOf(c.touched));
        EXPECT_EQ(ballProbe->exited.size(), 1u);
        h.Step(Physics::SETTLE_PASSES + 2);  // settled again before the next case
    }
}

TEST_F(PhysicsTest, ATriggerAtRestSeesASettledColliderTurnInPlaceOrSwitchOff) {
    // A long bar that reaches the resting ball; turned a quarter about its own centre it keeps
    // its bounding sphere but no longer reaches it.
    GameObject* bar = h->CreateObject("bar");
    bar->transform.SetPosition({2.2f, 0, 0});
    // Four long and centred at 2.2, the bar spans x from 0.2 to 4.2 and so ends inside the ball.
    // Turned a quarter about y, it covers only 2.1 to 2.3.
    bar->AddComponent<BoxCollider>()->size = {4, 0.2f, 0.2f};
    Collider* barCollider = bar->GetComponent<BoxCollider>();
    GameObject* ball = h->CreateObject("ball");
    ball->AddComponent<SphereCollider>()->isTrigger = true;
    Probe* ballProbe = ball->AddComponent<Probe>();
    h.Step(Physics::SETTLE_PASSES + 2);
    ASSERT_EQ(h->physics.SettledCount(), 1u);
    ASSERT_EQ(ballProbe->entered.size(), 1u);

    // Centre and size stay as they were, so a check for changes that looks at the bounding sphere
    // alone would miss this turn, and the ball does not move either.
    bar->transform.SetEulerAngles({0, 90, 0});
    h.Step();
    EXPECT_EQ(ballProbe->exited.size(), 1u);
    bar->transform.SetEulerAngles({0, 0, 0});
    // Runs long enough for the bar to settle again, so that switching it off below also happens to
    // a settled collider.
    h.Step(Physics::SETTLE_PASSES + 2);
    EXPECT_EQ(ballProbe->entered.size(), 2u);

    barCollider->enabled = false;
    h.Step();
    EXPECT_EQ(ballProbe->exited.size(), 2u);
    barCollider->enabled = true;
    // Switching on counts as a new touch: a third enter, although nothing has moved since the
    // second.
    h.Step();
    EXPECT_EQ(ballProbe->entered.size(), 3u);
}

TEST_F(PhysicsTest, EntersAreReportedInRegistrationOrderWhereverTheCollidersStand) {
    // Two triggers and boxes scattered over the grid, registered in an order unlike their places.
    std::vector<std::pair<Collider*, Collider*>> reported;
    // All recorders write to one shared list, which shows the order of reports across objects; the
    // separate lists of Probe could not.
    struct Recorder : Behaviour {
        std::vector<std::pair<Collider*, Collider*>>* out = nullptr;
        void OnTriggerEnter(Collider& other) override {
            out->emplace_back(gameObject().GetComponent<Collider>(), &other);
        }
    };
    // Places 0 and 3 touch, as do 1 and 4, and the two pairs are far apart. The box at the origin
    // touches nothing and must not appear.
    const Vector3 places[] = {{30, 0, 0}, {-8, 0, 5}, {0, 0, 0}, {30.5f, 0, 0.2f}, {-8, 0, 5.5f}};
    std::vector<Collider*> made;
    for (int i = 0; i < 5; ++i) {
        GameObject* o = h->CreateObject("o" + std::to_string(i));
        o->transform.SetPosition(places[i]);
        Collider* c = o->AddComponent<BoxCollider>();
        // The triggers are the later ones of their pairs, so the expected order, with boxes 0 and
        // 1 told first, follows registration and not which side is the trigger.
        c->isTrigger = i == 3 || i == 4;
        o->AddComponent<Recorder>()->out = &reported;
        made.push_back(c);
    }
    h.Step();
    // Each touching pair tells its lower-registered side first, pairs in registration order.
    const std::vector<std::pair<Collider*, Collider*>> expected = {
        {made[0], made[3]}, {made[3], made[0]}, {made[1], made[4]}, {made[4], made[1]}};
    EXPECT_EQ(reported, expected);
}
