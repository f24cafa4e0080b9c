/*
 * Builds the box, cylinder, sphere and plane meshes, one unit across and centred on the origin,
 * and converts game meshes to the same form. Each maker feeds vertices to a Builder, which settles
 * the winding of each triangle, and Finish then measures the radius and hands the mesh over.
 * BuiltInMesh shares one copy of each shape, while FromMesh makes a new mesh per call.
 */
#include "platform/draw/primitive_meshes.h"

#include <algorithm>
#include <cmath>

namespace platform::draw {

namespace {

// Builds a shape one triangle at a time, turning each so that its front faces away from the
// inside (given per triangle as a direction it must face).
class Builder {
  public:
    // Returns the new vertex's index, for Triangle and Quad. Position and texture coordinate are
    // pushed together so that one index serves both arrays.
    int Add(Vector3 p, Vector2 uv) {
        mesh_.vertices.push_back(p);
        mesh_.uvs.push_back(uv);
        return static_cast<int>(mesh_.vertices.size()) - 1;
    }
    void Triangle(int a, int b, int c, Vector3 outward) {
        const auto& v = mesh_.vertices;
        const Vector3 n = Vector3::Cross(v[b] - v[a], v[c] - v[a]);
        // A negative dot product means the normal points inwards, and swapping two corners
        // reverses it. Callers can therefore pass corners in either winding, as long as outward is
        // right.
        if (Vector3::Dot(n, outward) < 0) std::swap(b, c);
        mesh_.triangles.insert(mesh_.triangles.end(), {a, b, c});
    }
    // Two triangles over a quad given in order around its edge.
    void Quad(int a, int b, int c, int d, Vector3 outward) {
        Triangle(a, b, c, outward);
        Triangle(a, c, d, outward);
    }
    ShapeMesh Finish() {
        // The radius is the farthest vertex's distance from the origin, not from the shape's
        // middle. The mesh is moved out, so this must be the last call on a builder.
        for (const Vector3& p : mesh_.vertices)
            mesh_.radius = std::max(mesh_.radius, p.Magnitude());
        return std::move(mesh_);
    }

  private:
    ShapeMesh mesh_;
};

ShapeMesh MakeBox() {
    Builder b;
    // Each face: its normal and two axes spanning it.
    const Vector3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const Vector3& n : normals) {
        // u to the right and v downwards as seen from outside, the top face seen from -z.
        const Vector3 u =
            std::abs(n.y) > 0.5f ? Vector3{1, 0, 0} : Vector3::Cross(n, Vector3::Up());
        // The top face gets (0, 0, -1), which puts the texture's upper edge at +z; the bottom face
        // gets the opposite.
        const Vector3 v = std::abs(n.y) > 0.5f ? Vector3{0, 0, -n.y} : Vector3{0, -1, 0};
        const Vector3 c = n * 0.5f;
        // Each face has four vertices of its own, 24 in all, because faces meeting at a corner
        // need different texture coordinates there.
        const int i0 = b.Add(c - u * 0.5f - v * 0.5f, {0, 0});
        const int i1 = b.Add(c + u * 0.5f - v * 0.5f, {1, 0});
        const int i2 = b.Add(c + u * 0.5f + v * 0.5f, {1, 1});
        const int i3 = b.Add(c - u * 0.5f + v * 0.5f, {0, 1});
        b.Quad(i0, i1, i2, i3, n);
    }
    return b.Finish();
}

// Needs at least three sides: with two, p0 and p1 lie opposite each other and mid shrinks to about
// zero, leaving no outward direction.
ShapeMesh MakeCylinder(int sides) {
    Builder b;
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2 * PI * i / sides;
        const float a1 = 2 * PI * (i + 1) / sides;
        const Vector3 p0{0.5f * std::cos(a0), 0, 0.5f * std::sin(a0)};
        const Vector3 p1{0.5f * std::cos(a1), 0, 0.5f * std::sin(a1)};
        const float u0 = static_cast<float>(i) / sides;
        const float u1 = static_cast<float>(i + 1) / sides;
        const Vector3 up{0, 0.5f, 0};
        const Vector3 mid = (p0 + p1) * 0.5f;
        b.Quad(b.Add(p0 - up, {u0, 1}), b.Add(p1 - up, {u1, 1}), b.Add(p1 + up, {u1, 0}),
               b.Add(p0 + up, {u0, 0}), mid);
        // The caps, as fans around their centres.
        for (float y : {0.5f, -0.5f}) {
            const Vector3 centre{0, y, 0};
            // Maps the cap as a flat disc: the centre gets (0.5, 0.5) and the rim point at +x gets
            // (1, 0.5).
            auto cap = [&](Vector3 p) { return b.Add(p + centre, {p.x + 0.5f, 0.5f - p.z}); };
            b.Triangle(cap({}), cap(p0), cap(p1), {0, y, 0});
        }
    }
    return b.Finish();
}

ShapeMesh MakeSphere(int rings, int segments) {
    Builder b;
    auto at = [](float polar, float azimuth) {
        return Vector3{0.5f * std::sin(polar) * std::cos(azimuth), 0.5f * std::cos(polar),
                       0.5f * std::sin(polar) * std::sin(azimuth)};
    };
    for (int r = 0; r < rings; ++r) {
        const float t0 = PI * r / rings;
        const float t1 = PI * (r + 1) / rings;
        for (int s = 0; s < segments; ++s) {
            const float a0 = 2 * PI * s / segments;
            const float a1 = 2 * PI * (s + 1) / segments;
            const float u0 = static_cast<float>(s) / segments;
            const float u1 = static_cast<float>(s + 1) / segments;
            const float v0 = static_cast<float>(r) / rings;
            const float v1 = static_cast<float>(r + 1) / rings;
            // The sphere is centred on the origin, so the position of a patch's middle is also its
            // outward direction.
            const Vector3 outward = at((t0 + t1) / 2, (a0 + a1) / 2);
            const int i0 = b.Add(at(t0, a0), {u0, v0});
            const int i1 = b.Add(at(t0, a1), {u1, v0});
            const int i2 = b.Add(at(t1, a1), {u1, v1});
            const int i3 = b.Add(at(t1, a0), {u0, v1});
            // The rings at the poles are fans: one of each quad's triangles has no area.
            if (r != 0) b.Triangle(i0, i1, i2, outward);
            if (r != rings - 1) b.Triangle(i0, i2, i3, outward);
        }
    }
    return b.Finish();
}

ShapeMesh MakePlane() {
    Builder b;
    const int i0 = b.Add({-0.5f, 0, 0.5f}, {0, 0});
    const int i1 = b.Add({0.5f, 0, 0.5f}, {1, 0});
    const int i2 = b.Add({0.5f, 0, -0.5f}, {1, 1});
    const int i3 = b.Add({-0.5f, 0, -0.5f}, {0, 1});
    // The first three corners have edges (1, 0, 0) and (1, 0, -1) from i0, whose cross product (0,
    // 1, 0) already faces up, so nothing is swapped.
    b.Quad(i0, i1, i2, i3, Vector3::Up());
    return b.Finish();
}

}  // namespace

// The first call builds all the shapes, whichever kind it asks for, and later calls return
// references to the same objects.
const ShapeMesh& BuiltInMesh(MeshKind kind) {
    // Built once and never changed afterwards.
    static const ShapeMesh BOX = MakeBox();
    static const ShapeMesh CYLINDER = MakeCylinder(24);
    // This makes 440 triangles: 20 in each of the two pole rings and 40 in each of the ten
    // between.
    static const ShapeMesh SPHERE = MakeSphere(12, 20);
    static const ShapeMesh PLANE = MakePlane();
    static const ShapeMesh NONE;
    switch (kind) {
        case MeshKind::Box:
            return BOX;
        case MeshKind::Cylinder:
            return CYLINDER;
        case MeshKind::Sphere:
            return SPHERE;
        case MeshKind::Plane:
            return PLANE;
        case MeshKind::Custom:
            break;
    }
    return NONE;
}

// Copies positions and valid triangles, keeping their winding as given. It does not fill uvs, so
// don't index that by vertex here.
ShapeMesh FromMesh(const Mesh& mesh) {
    ShapeMesh out;
    out.vertices = mesh.vertices;
    const int n = static_cast<int>(mesh.vertices.size());
    // The bound drops an incomplete group at the end: seven indices give two triangles.
    for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        const int a = mesh.triangles[i], b = mesh.triangles[i + 1], c = mesh.triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;  // a broken index
        out.triangles.insert(out.triangles.end(), {a, b, c});
    }
    for (const Vector3& p : out.vertices) out.radius = std::max(out.radius, p.Magnitude());
    return out;
}

}  // namespace platform::draw
