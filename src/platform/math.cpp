/*
 * Implements the vector, quaternion, colour and 4x4 matrix arithmetic. Rotations live as
 * quaternions and pass through a 3x3 matrix when Euler angles, a look direction or a transform
 * matrix is needed. Products apply their right-hand operand first, for quaternions and matrices
 * alike. Inputs without a usable direction give a fixed default, zero for vectors and identity for
 * quaternions, and later functions test for that default instead of measuring lengths again.
 */
#include "platform/math.h"

#include <algorithm>
#include <cmath>
#include <iterator>  // Required for: std::begin/std::end on the matrix array

namespace platform {

namespace {

// Below this length a vector or quaternion has no usable direction and normalises to the default.
constexpr float MIN_LENGTH = 1e-12f;
// Above this cosine two unit quaternions are so close that slerp falls back to nlerp.
constexpr float SLERP_NLERP_COSINE = 0.9995f;

// Rotation matrix of a unit quaternion, r[row][col].
struct Rotation3 {
    float r[3][3];
};

// The formula holds only for unit quaternions, so callers normalise first. A quarter turn about y,
// (0, 0.707, 0, 0.707), gives a third column of (1, 0, 0): +z is carried to +x.
Rotation3 ToRotation3(Quaternion q) {
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {{{1 - 2 * (yy + zz), 2 * (xy - wz), 2 * (xz + wy)},
             {2 * (xy + wz), 1 - 2 * (xx + zz), 2 * (yz - wx)},
             {2 * (xz - wy), 2 * (yz + wx), 1 - 2 * (xx + yy)}}};
}

// Unit quaternion of an orthonormal rotation matrix.
Quaternion FromRotation3(const Rotation3& m) {
    const auto& r = m.r;
    // For a rotation matrix the trace equals 4w² - 1. Each branch below divides by s, four times
    // one component, so the branch is chosen to make that component large: s is then at least 2
    // and rounding errors are not blown up.
    const float trace = r[0][0] + r[1][1] + r[2][2];
    Quaternion q;
    if (trace > 0) {
        const float s = 2 * std::sqrt(trace + 1);
        q = {(r[2][1] - r[1][2]) / s, (r[0][2] - r[2][0]) / s, (r[1][0] - r[0][1]) / s, s / 4};
    } else if (r[0][0] > r[1][1] && r[0][0] > r[2][2]) {
        // A half turn about x has the diagonal 1, -1, -1 and so a trace of -1. Here s = 2 *
        // sqrt(4) = 4, which gives x = 1 and zero for the rest.
        const float s = 2 * std::sqrt(1 + r[0][0] - r[1][1] - r[2][2]);
        q = {s / 4, (r[0][1] + r[1][0]) / s, (r[0][2] + r[2][0]) / s, (r[2][1] - r[1][2]) / s};
    } else if (r[1][1] > r[2][2]) {
        const float s = 2 * std::sqrt(1 + r[1][1] - r[0][0] - r[2][2]);
        q = {(r[0][1] + r[1][0]) / s, s / 4, (r[1][2] + r[2][1]) / s, (r[0][2] - r[2][0]) / s};
    } else {
        const float s = 2 * std::sqrt(1 + r[2][2] - r[0][0] - r[1][1]);
        q = {(r[0][2] + r[2][0]) / s, (r[1][2] + r[2][1]) / s, s / 4, (r[1][0] - r[0][1]) / s};
    }
    return q.Normalized();
}

// Some unit vector perpendicular to the unit vector v.
Vector3 AnyPerpendicular(Vector3 v) {
    // The helper axis must not be nearly parallel to v, or the cross product would vanish. Once
    // |v.x| reaches 0.9, the y part of a unit vector is at most about 0.44, so Up() is far enough
    // away.
    const Vector3 other = std::fabs(v.x) < 0.9f ? Vector3::Right() : Vector3::Up();
    return Vector3::Cross(v, other).Normalized();
}

// Angle in degrees wrapped into [0, 360).
float WrapDegrees(float degrees) {
    // fmod keeps the sign of its input: 725 gives 5, but -30 stays -30 and needs the added turn to
    // become 330.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    // -1e-9 + 360 rounds to 360 in float.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

// Describes the same rotation as q. The interpolations use it to choose the shorter way round.
Quaternion Negated(Quaternion q) {
    return {-q.x, -q.y, -q.z, -q.w};
}

}  // namespace

// ---- Vector3 ----

Vector3 Vector3::Normalized() const {
    const float length = Magnitude();
    // Written as a negated comparison so that a NaN length also ends in Zero().
    if (!(length > MIN_LENGTH)) return Zero();
    return *this / length;
}

Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * math::Clamp01(t);
}

// Direction and length are interpolated separately. From (2, 0, 0) to (0, 4, 0) at t = 0.5 the
// direction turns 45 degrees and the length is 3, giving about (2.12, 2.12, 0).
Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    t = math::Clamp01(t);
    const float lengthA = a.Magnitude();
    const float lengthB = b.Magnitude();
    // With a zero end there is no arc; a straight line keeps the other end's direction.
    if (!(lengthA > MIN_LENGTH) || !(lengthB > MIN_LENGTH)) return Lerp(a, b, t);

    const Vector3 fromDir = a / lengthA;
    const Vector3 toDir = b / lengthB;
    const float cosine = Dot(fromDir, toDir);
    // The part of toDir at right angles to fromDir spans the plane of the arc.
    Vector3 across = toDir - fromDir * cosine;
    const float sine = across.Magnitude();
    const float length = math::Lerp(lengthA, lengthB, t);
    // The two directions are parallel here, so across is too short to normalise. If they point the
    // same way, only the length changes.
    if (sine < 1e-6f) {
        if (cosine > 0) return fromDir * length;
        // Opposite directions: every plane holds a half turn, so take any.
        across = AnyPerpendicular(fromDir);
    } else {
        across = across / sine;
    }
    // In the opposite case sine is about 0 and cosine about -1, so atan2 gives a half turn and the
    // formula below needs no special case.
    const float angle = std::atan2(sine, cosine) * t;
    return (fromDir * std::cos(angle) + across * std::sin(angle)) * length;
}

Vector3 Vector3::MoveTowards(Vector3 a, Vector3 b, float maxDelta) {
    const Vector3 delta = b - a;
    const float distance = delta.Magnitude();
    // Returning b itself makes the move end exactly on the target, without overshoot. A negative
    // maxDelta does not stop here and moves a away from b.
    if (distance <= maxDelta || !(distance > MIN_LENGTH)) return b;
    return a + delta * (maxDelta / distance);
}

float Vector3::Angle(Vector3 a, Vector3 b) {
    // atan2 keeps its precision near 0 and 180 degrees, where acos of the dot product does not.
    return std::atan2(Cross(a, b).Magnitude(), Dot(a, b)) * RAD2DEG;
}

// ---- Quaternion ----

Quaternion Quaternion::Euler(float x, float y, float z) {
    // Quaternions hold half angles. In the product below z is applied first, then x, then y, and
    // EulerAngles relies on the same order.
    const float hx = x * DEG2RAD / 2, hy = y * DEG2RAD / 2, hz = z * DEG2RAD / 2;
    const Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
    const Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
    const Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
    return qy * qx * qz;
}

Vector3 Quaternion::EulerAngles() const {
    // For R = Ry * Rx * Rz: r[1][2] = -sin x, (r[1][0], r[1][1]) = cos x * (sin z, cos z) and
    // (r[0][2], r[2][2]) = cos x * (sin y, cos y).
    const auto& r = ToRotation3(Normalized()).r;
    // The root is never negative, so x comes out between -90 and 90 before wrapping. Angles
    // therefore may not round-trip: Euler(120, 0, 0) reads back as about (60, 180, 180), which is
    // the same rotation.
    const float cosX = std::sqrt(r[1][0] * r[1][0] + r[1][1] * r[1][1]);
    const float x = std::atan2(-r[1][2], cosX);
    float y, z;
    if (cosX > 1e-4f) {
        y = std::atan2(r[0][2], r[2][2]);
        z = std::atan2(r[1][0], r[1][1]);
    } else {
        // Gimbal lock: only y - z (or y + z) is defined, so put all of it into y.
        y = std::atan2(-r[2][0], r[0][0]);
        z = 0;
    }
    return {WrapDegrees(x * RAD2DEG), WrapDegrees(y * RAD2DEG), WrapDegrees(z * RAD2DEG)};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    const Vector3 unit = axis.Normalized();
    // An exact comparison is enough, because Normalized returns exactly Zero() for an axis that is
    // too short.
    if (unit == Vector3::Zero()) return Identity();
    const float half = degrees * DEG2RAD / 2;
    const float s = std::sin(half);
    return {unit.x * s, unit.y * s, unit.z * s, std::cos(half)};
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    const Vector3 a = from.Normalized();
    const Vector3 b = to.Normalized();
    if (a == Vector3::Zero() || b == Vector3::Zero()) return Identity();
    const float cosine = Vector3::Dot(a, b);
    // For opposite vectors both the cross product and 1 + cosine vanish, leaving nothing to
    // normalise. Any perpendicular axis serves for the half turn, whose w is cos 90 = 0.
    if (cosine < -1 + 1e-6f) {
        const Vector3 axis = AnyPerpendicular(a);
        return {axis.x, axis.y, axis.z, 0};
    }
    // Half-way quaternion: (a x b, 1 + a.b) normalised is the rotation by the angle between them.
    const Vector3 axis = Vector3::Cross(a, b);
    // From +x to +y this is (0, 0, 1, 1) before normalising, which is 90 degrees about z.
    return Quaternion{axis.x, axis.y, axis.z, 1 + cosine}.Normalized();
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    const Vector3 f = forward.Normalized();
    if (f == Vector3::Zero()) return Identity();
    // up only has to lie off the line of f; it need not be unit length or at right angles. A zero
    // up gives a zero cross product and takes the fallback below.
    Vector3 right = Vector3::Cross(up, f);
    if (right.Magnitude() < 1e-6f) {
        // Looking straight along up: any roll is as good, take the shortest turn from +z.
        return FromToRotation(Vector3::Forward(), f);
    }
    right = right.Normalized();
    // Already unit length, since f and right are unit vectors at right angles. This replaces the
    // caller's up, so the matrix is orthonormal as FromRotation3 requires.
    const Vector3 trueUp = Vector3::Cross(f, right);
    // The rotation's columns are the images of +x, +y and +z.
    return FromRotation3(
        {{{right.x, trueUp.x, f.x}, {right.y, trueUp.y, f.y}, {right.z, trueUp.z, f.z}}});
}

Quaternion Quaternion::Inverse(Quaternion q) {
    // Dividing the conjugate by the squared length makes this a true inverse for non-unit input
    // too: (0, 0, 0, 2) gives w = 2 / 4 = 0.5, and the product of the two is 1.
    const float norm = Dot(q, q);
    if (!(norm > MIN_LENGTH * MIN_LENGTH)) return Identity();
    return {-q.x / norm, -q.y / norm, -q.z / norm, q.w / norm};
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // The rotation that leads from a to b. Taking |w| below measures it the short way round, so
    // the result lies in 0 to 180: a relative turn of 270 degrees reports 90.
    const Quaternion d = Inverse(a.Normalized()) * b.Normalized();
    const float sine = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return 2 * std::atan2(sine, std::fabs(d.w)) * RAD2DEG;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    t = math::Clamp01(t);
    a = a.Normalized();
    b = b.Normalized();
    float cosine = Dot(a, b);
    // q and -q are the same rotation; pick the sign that makes the arc the shorter one.
    if (cosine < 0) {
        b = Negated(b);
        cosine = -cosine;
    }
    // The weights below divide by sin(theta), which goes to zero as the ends meet. Past this
    // limit, with the rotations less than about 4 degrees apart, the straight blend is almost the
    // same.
    if (cosine > SLERP_NLERP_COSINE) return Nlerp(a, b, t);
    // This is the angle between the quaternions, half the angle of the rotation. The sign flip
    // above keeps it at 90 degrees or less.
    const float theta = std::acos(cosine);
    const float sine = std::sin(theta);
    const float wa = std::sin((1 - t) * theta) / sine;
    const float wb = std::sin(t * theta) / sine;
    return Quaternion{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z,
                      wa * a.w + wb * b.w}
        .Normalized();
}

Quaternion Quaternion::Nlerp(Quaternion a, Quaternion b, float t) {
    t = math::Clamp01(t);
    // Repeats the sign choice of Slerp because callers can come here directly. The inputs are not
    // normalised, so ends of unequal length shift the blend towards the longer one.
    if (Dot(a, b) < 0) b = Negated(b);
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
    const float angle = Angle(from, to);
    // The zero test matters when maxDegrees is negative, where the division below would otherwise
    // be by zero.
    if (angle <= maxDegrees || angle == 0) return to.Normalized();
    // With 90 degrees between the ends and a limit of 30, t is 1/3. A negative limit clamps to t =
    // 0 and stays at from.
    return Slerp(from, to, maxDegrees / angle);
}

Quaternion Quaternion::Normalized() const {
    const float length = std::sqrt(Dot(*this, *this));
    // A quaternion of no length describes no rotation, so it becomes the one that changes nothing.
    if (!(length > MIN_LENGTH)) return Identity();
    return {x / length, y / length, z / length, w / length};
}

// The order matters: (a * b) * v equals a * (b * v), so b turns the vector first.
Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3 operator*(Quaternion q, Vector3 v) {
    // v + 2w(u x v) + 2u x (u x v), with u the vector part of a unit quaternion.
    const Vector3 u{q.x, q.y, q.z};
    // For a quarter turn about z and v = (1, 0, 0), t is (0, 1.414, 0). The sum below is then (1,
    // 0, 0) + (0, 1, 0) + (-1, 0, 0) = (0, 1, 0). q is not normalised here, so a non-unit one
    // distorts the result.
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
}

// ---- Color ----

Color Color::Lerp(Color a, Color b, float t) {
    t = math::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// ---- Matrix4x4 ----

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion r, Vector3 s) {
    // Binding a reference to the member keeps the whole temporary matrix alive until the end of
    // the function.
    const auto& rot = ToRotation3(r.Normalized()).r;
    const float scale[3] = {s.x, s.y, s.z};
    Matrix4x4 result;
    for (int col = 0; col < 3; ++col) {
        // Scaling whole columns equals multiplying by the scale on the right, so a point is scaled
        // first, then rotated, then moved.
        for (int row = 0; row < 3; ++row) result.At(row, col) = rot[row][col] * scale[col];
        result.At(3, col) = 0;
    }
    result.At(0, 3) = t.x;
    result.At(1, 3) = t.y;
    result.At(2, 3) = t.z;
    result.At(3, 3) = 1;
    return result;
}

// The camera looks along -z, and after the division by w depth runs from -1 at the near plane to 1
// at the far plane. With planes 1 and 3 the depth row is (-2, -3): z = -1 gives -1 / 1 and z = -3
// gives 3 / 3. The angle is the vertical one, since only x is divided by aspect. aspect must not
// be zero, and the planes must differ.
Matrix4x4 Matrix4x4::Perspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
    const float focal = 1.0f / std::tan(fovDegrees * DEG2RAD / 2);
    const float depth = nearPlane - farPlane;
    Matrix4x4 result;
    std::fill(std::begin(result.m), std::end(result.m), 0.0f);
    result.At(0, 0) = focal / aspect;
    result.At(1, 1) = focal;
    result.At(2, 2) = (farPlane + nearPlane) / depth;
    result.At(2, 3) = 2 * farPlane * nearPlane / depth;
    // Puts -z into w, the distance in front of the camera, so that MultiplyPoint's division
    // shrinks far things.
    result.At(3, 2) = -1;
    return result;
}

Matrix4x4 Matrix4x4::Inverse() const {
    // Cofactor expansion in double: cheap at this size and keeps near-singular transforms usable.
    double a[16];
    for (int i = 0; i < 16; ++i) a[i] = m[i];
    double inv[16];
    // inv holds the signed cofactors, already transposed, until the division by the determinant at
    // the end. The same index formulas serve row and column storage, because the inverse of a
    // transpose is the transpose of the inverse.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];

    // Reuses the cofactors just computed, so they must be filled in before this line.
    const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Matrix4x4 result;
    if (det == 0 || !std::isfinite(det)) {
        // A matrix without an inverse yields all zeros, not an error, so everything it multiplies
        // collapses to zero.
        std::fill(std::begin(result.m), std::end(result.m), 0.0f);
        return result;
    }
    for (int i = 0; i < 16; ++i) result.m[i] = static_cast<float>(inv[i] / det);
    return result;
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    const Vector3 v = MultiplyPoint3x4(p);
    const float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
    // A point with w = 0 has no finite image, so it is returned undivided. For a matrix from TRS w
    // is 1 and the division changes nothing.
    if (w == 0) return v;
    return v / w;
}

// Skips the bottom row, so it suits transforms whose last row is 0, 0, 0, 1 and not projections.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    return {At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3),
            At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3),
            At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3)};
}

// Leaves out the translation column: a direction is turned and scaled but has no place to move.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z,
            At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
            At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
    Matrix4x4 result;
    for (int row = 0; row < 4; ++row) {
        for (int col = 0; col < 4; ++col) {
            float sum = 0;
            // Row of a times column of b, so the product applies b to a point before a.
            for (int k = 0; k < 4; ++k) sum += a.At(row, k) * b.At(k, col);
            result.At(row, col) = sum;
        }
    }
    return result;
}

// ---- math ----

bool math::Approximately(float a, float b) {
    // The tolerance grows with the larger value: about 0.01 at 1000. Below a size of 0.1 the fixed
    // 1e-6 takes over, so values near zero can still match. NaN matches nothing.
    const float scale = std::max(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) <= std::max(1e-5f * scale, 1e-6f);
}

}  // namespace platform
