/*
 * Checks the vector, quaternion, matrix and colour maths against values worked out by hand and
 * against rules that must hold for the results, such as an inverse times its matrix giving the
 * identity. Vectors are compared component by component, and rotations through ExpectSameRotation,
 * because two quaternions of opposite sign turn things the same way. Many cases sit where a
 * formula would divide by zero or has no single answer: zero lengths, opposite directions, gimbal
 * lock and singular matrices. Exact comparison is kept for results that must be a fixed value,
 * such as the identity returned for a zero axis.
 */
#include "platform/math.h"

#include <cmath>

#include <gtest/gtest.h>

namespace platform {
namespace {

// This is an absolute tolerance, suited to the values near 1 to 10 used here; much larger floats
// are spaced too widely for it.
constexpr float EPS = 1e-4f;

void ExpectVectorNear(Vector3 actual, Vector3 expected, float eps = EPS) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// Same rotation, whatever the sign of the quaternion.
void ExpectSameRotation(Quaternion actual, Quaternion expected) {
    // For unit quaternions the dot product is the cosine of half the angle between the rotations,
    // so 1 or -1 means the same rotation. The cosine is flat near 1, so a tolerance of 1e-5 lets
    // through a difference of about half a degree; checks that need more use Angle or AngleGap.
    EXPECT_NEAR(std::fabs(Quaternion::Dot(actual, expected)), 1.0f, 1e-5f)
        << "actual (" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w
        << ")";
}

float QuaternionLength(Quaternion q) {
    return std::sqrt(Quaternion::Dot(q, q));
}

// Difference of two angles in degrees, in [0, 180].
float AngleGap(float a, float b) {
    // 350 and 10 differ by 340, which becomes 360 - 340 = 20. The fmod comes first so that whole
    // turns drop out: 0 and 720 give a gap of 0.
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180 ? 360 - d : d;
}

TEST(QuaternionTest, EulerRotatesZThenXThenY) {
    struct Case {
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
    };
    // Traced for Euler(90, 90, 0) on Right: x leaves Right alone because it is the axis, then y
    // turns it to Back. With y first, Right would become Back and x would then turn that to Up.
    const Case cases[] = {
        {{90, 0, 0}, Vector3::Forward(), Vector3::Down()},
        {{0, 90, 0}, Vector3::Forward(), Vector3::Right()},
        {{0, 0, 90}, Vector3::Right(), Vector3::Up()},
        // Each of these comes out differently if the order of two axes is swapped.
        {{90, 90, 0}, Vector3::Right(), Vector3::Back()},     // x before y
        {{0, 90, 90}, Vector3::Right(), Vector3::Up()},       // z before y
        {{90, 0, 90}, Vector3::Right(), Vector3::Forward()},  // z before x
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")");
        ExpectVectorNear(Quaternion::Euler(c.euler) * c.input, c.expected);
    }
}

TEST(QuaternionTest, EulerAnglesRoundTrip) {
    // With x in [0, 90) or (270, 360) the very same angles come back.
    const Vector3 exact[] = {{0, 0, 0},         {30, 45, 60},   {350, 200, 10},
                             {10, 359.5f, 300}, {80, 120, 250}, {275, 5, 185}};
    for (Vector3 e : exact) {
        SCOPED_TRACE(testing::Message() << e.x << ", " << e.y << ", " << e.z);
        // The angles are compared as gaps on the circle, so 359.99 coming back for 0 still passes.
        const Vector3 back = Quaternion::Euler(e).EulerAngles();
        EXPECT_LT(AngleGap(back.x, e.x), 0.01f);
        EXPECT_LT(AngleGap(back.y, e.y), 0.01f);
        EXPECT_LT(AngleGap(back.z, e.z), 0.01f);
    }
    // Other angles, including gimbal lock, come back as some triple for the same rotation.
    const Vector3 equivalent[] = {
        {120, 30, 40}, {-45, -90, 720}, {90, 30, 0}, {90, 30, 20}, {270, 10, 50}};
    for (Vector3 e : equivalent) {
        SCOPED_TRACE(testing::Message() << e.x << ", " << e.y << ", " << e.z);
        // At x = 90 or 270 the y and z turns act about the same line, so only their combination
        // can be recovered. The test therefore asks for angles in [0, 360) and the same rotation,
        // not for the same three numbers; {-45, -90, 720} also shows that negative angles and full
        // turns are wrapped.
        const Vector3 back = Quaternion::Euler(e).EulerAngles();
        for (float angle : {back.x, back.y, back.z}) {
            EXPECT_GE(angle, 0.0f);
            EXPECT_LT(angle, 360.0f);
        }
        ExpectSameRotation(Quaternion::Euler(back), Quaternion::Euler(e));
    }
}

TEST(QuaternionTest, AngleAxisMatchesEulerAndIgnoresAxisLength) {
    ExpectSameRotation(Quaternion::AngleAxis(40, Vector3::Right()), Quaternion::Euler(40, 0, 0));
    ExpectSameRotation(Quaternion::AngleAxis(-70, Vector3::Up() * 5), Quaternion::Euler(0, -70, 0));
    ExpectSameRotation(Quaternion::AngleAxis(15, Vector3::Forward() * 0.1f),
                       Quaternion::Euler(0, 0, 15));
    // A zero axis has no direction to turn about, so the result is exactly the identity whatever
    // the angle.
    EXPECT_EQ(Quaternion::AngleAxis(30, Vector3::Zero()), Quaternion::Identity());
}

TEST(QuaternionTest, SlerpAndNlerpTakeTheShorterArcAndClampT) {
    const Quaternion a = Quaternion::Identity();
    const Quaternion b = Quaternion::Euler(0, 90, 0);
    const Quaternion bNegated{-b.x, -b.y, -b.z, -b.w};
    // Both functions have the same signature, so one loop can test them through a pointer. The
    // shared checks use only the half-way point and the ends, where the two agree for unit
    // quaternions; in between Nlerp doesn't turn at an even speed, which is why the quarter-way
    // check below is for Slerp alone.
    for (auto lerp : {&Quaternion::Slerp, &Quaternion::Nlerp}) {
        ExpectSameRotation(lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0));
        // -b is the same rotation as b: the half-way point must still be 45 degrees, not 225.
        ExpectSameRotation(lerp(a, bNegated, 0.5f), Quaternion::Euler(0, 45, 0));
        // 350 to 10 degrees goes through 0, not through 180.
        ExpectSameRotation(lerp(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0), 0.5f),
                           Quaternion::Identity());
        // Without clamping, t = -1 would carry on backwards to -90 degrees and t = 2 forwards to
        // 180.
        ExpectSameRotation(lerp(a, b, -1), a);
        ExpectSameRotation(lerp(a, b, 2), b);
    }
    // Slerp moves at constant angular speed.
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.25f)), 22.5f, 0.01f);
    // Nlerp comes out unit length even from unnormalised ends.
    const Quaternion scaled{b.x * 3, b.y * 3, b.z * 3, b.w * 3};
    EXPECT_NEAR(QuaternionLength(Quaternion::Nlerp(Quaternion::Euler(10, 20, 30), scaled, 0.3f)),
                1.0f, 1e-6f);
}

TEST(QuaternionTest, RotateTowardsStepsByAtMostMaxDegrees) {
    const Quaternion target = Quaternion::Euler(0, 90, 0);
    // The target is 90 degrees away, so a step of 30 leaves 60. The later step of 200 is more than
    // the whole way and must end on the target without overshooting.
    const Quaternion step = Quaternion::RotateTowards(Quaternion::Identity(), target, 30);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), step), 30.0f, 0.01f);
    EXPECT_NEAR(Quaternion::Angle(step, target), 60.0f, 0.01f);
    ExpectSameRotation(Quaternion::RotateTowards(Quaternion::Identity(), target, 200), target);
}

TEST(QuaternionTest, LookRotationPointsForwardAndKeepsUpUpwards) {
    const Quaternion right = Quaternion::LookRotation(Vector3::Right());
    ExpectVectorNear(right * Vector3::Forward(), Vector3::Right());
    ExpectVectorNear(right * Vector3::Up(), Vector3::Up());

    const Vector3 dir = Vector3(1, 1, -2).Normalized();
    // The factor 7 shows that only the direction of the argument counts, not its length.
    const Quaternion q = Quaternion::LookRotation(dir * 7);
    ExpectVectorNear(q * Vector3::Forward(), dir);
    const Vector3 up = q * Vector3::Up();
    EXPECT_GT(up.y, 0);
    EXPECT_NEAR(Vector3::Dot(up, dir), 0, EPS);
    EXPECT_NEAR((q * Vector3::Right()).y, 0, EPS);  // no roll

    // Looking straight up (parallel to up) still looks there, without NaN.
    ExpectVectorNear(Quaternion::LookRotation(Vector3::Up()) * Vector3::Forward(), Vector3::Up());
    // A zero vector gives nothing to look at, so the identity is expected exactly.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
}

TEST(QuaternionTest, FromToRotationTurnsOneDirectionIntoAnother) {
    const Vector3 from = Vector3(1, 2, 3);
    const Vector3 to = Vector3(-3, 0.5f, 1);
    ExpectVectorNear(Quaternion::FromToRotation(from, to) * from.Normalized(), to.Normalized());
    // For opposite vectors the cross product is zero and gives no axis, so the function has to
    // pick one perpendicular to them; the test accepts whichever it picks, as long as Up ends at
    // Down.
    ExpectVectorNear(Quaternion::FromToRotation(Vector3::Up(), Vector3::Down()) * Vector3::Up(),
                     Vector3::Down());
}

TEST(MathTest, ZeroLengthNormalisesWithoutNaN) {
    EXPECT_EQ(Vector3::Zero().Normalized(), Vector3::Zero());
    // A zero quaternion stands for no rotation, so it normalises to the identity, while a zero
    // vector stays zero.
    EXPECT_EQ(Quaternion(0, 0, 0, 0).Normalized(), Quaternion::Identity());
    EXPECT_EQ(Quaternion::Inverse(Quaternion(0, 0, 0, 0)), Quaternion::Identity());
    // The angle to a zero vector has no mathematical value; 0 is the agreed answer, where dividing
    // by the lengths would give NaN.
    EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Up()), 0.0f);
    ExpectVectorNear(Vector3(0, 3, 4).Normalized(), {0, 0.6f, 0.8f});
}

TEST(Vector3Test, SlerpTurnsAlongTheArcAndLerpsLength) {
    const Vector3 mid = Vector3::Slerp(Vector3::Right(), Vector3::Forward(), 0.5f);
    EXPECT_NEAR(mid.Magnitude(), 1.0f, 1e-6f);
    EXPECT_NEAR(Vector3::Angle(mid, Vector3::Right()), 45.0f, 0.01f);
    EXPECT_NEAR(Vector3::Angle(mid, Vector3::Forward()), 45.0f, 0.01f);

    // The length goes from 2 to 5, so a third of the way is 2 + 3 / 3 = 3, and the angle is a
    // third of 90, which is 30.
    const Vector3 third = Vector3::Slerp(Vector3::Right() * 2, Vector3::Up() * 5, 1.0f / 3);
    EXPECT_NEAR(third.Magnitude(), 3.0f, EPS);
    EXPECT_NEAR(Vector3::Angle(third, Vector3::Right()), 30.0f, 0.01f);

    // Opposite directions: some half turn, unit length, no NaN.
    const Vector3 across = Vector3::Slerp(Vector3::Right(), Vector3::Left(), 0.5f);
    EXPECT_NEAR(across.Magnitude(), 1.0f, EPS);
    EXPECT_NEAR(Vector3::Dot(across, Vector3::Right()), 0.0f, EPS);

    // The ends point the same way, so the angle between them is 0 and a formula that divides by
    // its sine would fail. Only the length changes, from 1 to 3, giving 2 half-way.
    ExpectVectorNear(Vector3::Slerp(Vector3::Forward(), Vector3::Forward() * 3, 0.5f),
                     Vector3::Forward() * 2);
    // The start has no direction, so the result takes that of the other end, with length half-way
    // from 0 to 2.
    ExpectVectorNear(Vector3::Slerp(Vector3::Zero(), Vector3::Up() * 2, 0.5f), Vector3::Up());
    ExpectVectorNear(Vector3::Slerp(Vector3::Right(), Vector3::Up(), 3), Vector3::Up());
    ExpectVectorNear(Vector3::Slerp(Vector3::Right(), Vector3::Up(), -1), Vector3::Right());
}

TEST(Vector3Test, MoveTowardsStopsAtTheTarget) {
    ExpectVectorNear(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 3), {3, 0, 0});
    // The target is 1 away and the step is 3, so the result is the target itself and not {3, 0,
    // 0}.
    ExpectVectorNear(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 3), {1, 0, 0});
}

// A transform with rotation, non-uniform scale and translation used by the matrix tests.
struct MatrixTest : testing::Test {
    Vector3 t{1, -2, 3};
    Quaternion r = Quaternion::Euler(20, 130, -35);
    Vector3 s{2, 0.5f, 3};
    // Members are initialised in the order they are declared, so this one must stay below t, r and
    // s, which it reads.
    Matrix4x4 trs = Matrix4x4::TRS(t, r, s);
};

TEST_F(MatrixTest, TrsScalesThenRotatesThenTranslates) {
    const Vector3 p{0.3f, -4, 1.5f};
    ExpectVectorNear(trs.MultiplyPoint3x4(p), r * Vector3::Scale(s, p) + t);
    // The last row of a TRS matrix is 0, 0, 0, 1, so the divide by w in MultiplyPoint changes
    // nothing and both point functions must agree. MultiplyVector treats its argument as a
    // direction and leaves out t.
    ExpectVectorNear(trs.MultiplyPoint(p), r * Vector3::Scale(s, p) + t);
    ExpectVectorNear(trs.MultiplyVector(p), r * Vector3::Scale(s, p));
}

TEST_F(MatrixTest, InverseTimesMatrixIsIdentity) {
    // A perspective matrix has a last row other than 0, 0, 0, 1, so an inverse that only handled
    // rotation, scale and translation would fail here.
    const Matrix4x4 projection = Matrix4x4::Perspective(60, 16.0f / 9, 0.3f, 100);
    for (const Matrix4x4& m : {trs, projection, projection * trs}) {
        const Matrix4x4 product = m.Inverse() * m;
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(product.m[i], Matrix4x4::Identity().m[i], EPS);
    }
    // A scale of 0 on y flattens space and makes the determinant 0. No inverse exists, and the
    // expected answer is a matrix of zeros, not infinities or NaN.
    Matrix4x4 singular = Matrix4x4::TRS(t, r, {1, 0, 1});
    for (float v : singular.Inverse().m) EXPECT_EQ(v, 0.0f);
}

TEST_F(MatrixTest, ProductAppliesTheRightHandSideFirst) {
    const Matrix4x4 move = Matrix4x4::TRS({5, 0, 0}, Quaternion::Identity(), Vector3::One());
    const Vector3 p{1, 2, 3};
    // The move by 5 is applied after trs and so arrives unchanged; in the other order it would be
    // scaled and rotated by trs first.
    ExpectVectorNear((move * trs).MultiplyPoint(p), trs.MultiplyPoint(p) + Vector3(5, 0, 0));
}

TEST(PerspectiveTest, MapsNearAndFarToMinusOneAndOne) {
    const float fov = 60, aspect = 2, nearPlane = 0.5f, farPlane = 50;
    const Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, nearPlane, farPlane);
    // The view looks along negative z, so the near plane lies at z = -0.5. Depth runs from -1 at
    // the near plane to 1 at the far one after the divide by w.
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -nearPlane}).z, -1.0f, EPS);
    EXPECT_NEAR(p.MultiplyPoint({0, 0, -farPlane}).z, 1.0f, EPS);
    // The top and right edges of the view at depth 10 land on the clip edges.
    const float halfHeight = 10 * std::tan(fov / 2 * DEG2RAD);
    // With a field of view of 60 degrees, half the height at depth 10 is 10 * tan(30°), about
    // 5.77, and with aspect 2 half the width is about 11.55. The field of view is therefore the
    // vertical one.
    const Vector3 corner = p.MultiplyPoint({halfHeight * aspect, halfHeight, -10});
    EXPECT_NEAR(corner.x, 1.0f, EPS);
    EXPECT_NEAR(corner.y, 1.0f, EPS);
}

TEST(MathTest, ApproximatelyIsRelativeWithAnAbsoluteFloor) {
    struct Case {
        float a, b;
        bool expected;
    };
    // The allowed difference grows with the values: 5 passes at a million (5e-6 of the value) but
    // 50 doesn't (5e-5). Near 0 a relative limit would shrink to nothing, so a fixed floor takes
    // over that accepts 5e-7 and rejects 1e-5. The pair -2 and 2 guards against comparing
    // magnitudes only.
    const Case cases[] = {
        {1, 1 + 1e-6f, true},   {1, 1.001f, false},       {0, 5e-7f, true}, {0, 1e-5f, false},
        {1e6f, 1e6f + 5, true}, {1e6f, 1e6f + 50, false}, {-2, 2, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(math::Approximately(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    }
}

TEST(ColorTest, LerpClampsT) {
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 2), Color::White());
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), -1), Color::Black());
    // Alpha is mixed like the colour channels: from clear to opaque red, both r and a reach 0.5.
    const Color half = Color::Lerp(Color::Clear(), Color::Red(), 0.5f);
    EXPECT_FLOAT_EQ(half.r, 0.5f);
    EXPECT_FLOAT_EQ(half.a, 0.5f);
}

}  // namespace
}  // namespace platform
