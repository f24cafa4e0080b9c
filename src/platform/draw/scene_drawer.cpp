/*
 * Turns a device's scene into a draw list by painter's ordering. Build picks the camera and its
 * colour grade, then DrawWorld moves meshes and sprites into view space, cuts and projects their
 * triangles into triangles_, sorts them through order_ and hands them to the list; the interface
 * is added after that. Graded textures and converted custom meshes are cached between frames under
 * their source's address, and entries whose source has died are dropped at the end of Build.
 */
#include "platform/draw/scene_drawer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/camera.h"
#include "platform/device.h"
#include "platform/draw/color_grading.h"
#include "platform/render.h"
#include "platform/std_compat.h"

namespace platform::draw {

namespace {

// A corner in view space (x right, y up, z the depth in front of the camera).
struct ViewVertex {
    Vector3 p;
    Vector2 uv;
};

ViewVertex Lerp(const ViewVertex& a, const ViewVertex& b, float t) {
    return {a.p + (b.p - a.p) * t, a.uv + (b.uv - a.uv) * t};
}

// Cuts a triangle at the near plane: 0, 3 or 4 corners remain in front of it.
int ClipNear(const ViewVertex in[3], float nearZ, ViewVertex out[4]) {
    // Walks the three edges, keeping each corner in front and adding a point where an edge crosses
    // the plane, so the winding order survives. One corner behind leaves 4 corners and two behind
    // leave 3. An edge from depth 0.5 to 1.5 with the plane at 1 is cut at t = 0.5.
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const ViewVertex& a = in[i];
        const ViewVertex& b = in[(i + 1) % 3];
        const bool aIn = a.p.z >= nearZ;
        const bool bIn = b.p.z >= nearZ;
        if (aIn) out[n++] = a;
        if (aIn != bIn) out[n++] = Lerp(a, b, (nearZ - a.p.z) / (b.p.z - a.p.z));
    }
    return n;
}

// Projects view-space points to the screen the way Camera::WorldToScreenPoint does.
struct Projector {
    // sx and sy are half the view's width and height at depth 1. With sx = 1 and width 800, a
    // point at x = 1 and depth 2 lands at (0.5 + 1) * 0.5 * 800 = 600.
    float sx, sy, width, height;

    Vector2 operator()(Vector3 p) const {
        return {(p.x / (p.z * sx) + 1) * 0.5f * width, (1 - p.y / (p.z * sy)) * 0.5f * height};
    }
};

// True only when all corners lie beyond the same edge, so a large triangle that covers the screen
// with its corners outside is kept.
bool OffScreen(const Vector2 s[], int n, float w, float h) {
    bool left = true, right = true, above = true, below = true;
    for (int i = 0; i < n; ++i) {
        left = left && s[i].x < 0;
        right = right && s[i].x > w;
        above = above && s[i].y < 0;
        below = below && s[i].y > h;
    }
    return left || right || above || below;
}

Color Shaded(Color c, float light) {
    return {c.r * light, c.g * light, c.b * light, c.a};
}

// Mixes the exact bits of the settings into one number that Graded compares. A new setting that
// changes the graded colours must be mixed in here too, or cached textures would stay stale. The
// tint's alpha is left out because grading keeps the source alpha.
uint64_t GradeKey(const ColorGrading& g) {
    uint64_t k = platform::compat::BitCast<uint32_t>(g.saturation);
    k = k * 1000003u ^ platform::compat::BitCast<uint32_t>(g.contrast);
    k = k * 1000003u ^ platform::compat::BitCast<uint32_t>(g.tint.r);
    k = k * 1000003u ^ platform::compat::BitCast<uint32_t>(g.tint.g);
    k = k * 1000003u ^ platform::compat::BitCast<uint32_t>(g.tint.b);
    return k;
}

}  // namespace

const DrawList& SceneDrawer::Build(Device& device) {
    Device::Scope scope(device);
    const Application& app = device.application;
    const Camera* camera = Camera::main();
    const ColorGrading* grade = nullptr;
    if (camera) {
        grade = camera->gameObject().GetComponent<ColorGrading>();
        if (grade && !grade->enabled) grade = nullptr;
    }
    Color background = camera ? camera->backgroundColor : Color::Black();
    if (grade) background = grade->Apply(background);
    list_.Clear(app.screenWidth, app.screenHeight, background);
    if (camera) DrawWorld(device, *camera, grade);
    // Counted after the scene and before the interface, so it must stay between the two calls;
    // without a camera it is 0.
    list_.worldCommands = static_cast<int>(list_.commands.size());
    DrawInterface(device);
    // Textures no longer in use leave the caches.
    std::erase_if(graded_, [](const auto& e) { return e.second.source.expired(); });
    std::erase_if(shapes_, [](const auto& e) { return e.second.source.expired(); });
    return list_;
}

TexturePtr SceneDrawer::Graded(const TexturePtr& texture, const ColorGrading& grade) {
    const uint64_t key = GradeKey(grade);
    GradedEntry& e = graded_[texture.get()];
    // An address can be reused after a texture dies, so the weak pointer confirms that the entry
    // belongs to this very texture. A new entry has an empty source and fails the same test. While
    // nothing changes the same pointer is returned, which lets SameFrame see equal frames.
    if (e.source.lock() != texture || e.settings != key || !e.graded) {
        e.source = texture;
        e.graded = std::make_shared<const Texture>(grade.Apply(*texture));
        e.settings = key;
    }
    return e.graded;
}

const ShapeMesh& SceneDrawer::Shape(const std::shared_ptr<const Mesh>& mesh) {
    ShapeEntry& e = shapes_[mesh.get()];
    // References into an unordered_map survive later insertions, and entries are erased only after
    // drawing, so the returned shape stays valid for the whole of DrawWorld.
    if (e.source.lock() != mesh) {
        e.source = mesh;
        e.shape = FromMesh(*mesh);
    }
    return e.shape;
}

void SceneDrawer::DrawWorld(Device& device, const Camera& camera, const ColorGrading* grade) {
    triangles_.clear();
    frameTextures_.clear();
    const Application& app = device.application;
    const float width = static_cast<float>(app.screenWidth);
    const float height = static_cast<float>(app.screenHeight);
    const float t = std::tan(camera.fieldOfView * 0.5f * DEG2RAD);
    const Projector project{t * camera.aspect(), t, width, height};
    // The lower bound keeps depths above zero, as the projector divides by them.
    const float nearZ = std::max(1e-4f, camera.nearClipPlane);
    const float farZ = camera.farClipPlane;

    const Quaternion camRotation = camera.transform().rotation();
    const Matrix4x4 worldToView =
        Matrix4x4::TRS(camera.transform().position(), camRotation, Vector3::One()).Inverse();
    // Normals are worked out in view space, so the direction to the light is turned into that
    // space as well.
    const Vector3 toLight =
        (Quaternion::Inverse(camRotation) * (lightDirection * -1.0f)).Normalized();

    auto textureIndex = [&](TexturePtr texture) {
        if (!texture) return -1;
        if (grade) texture = Graded(texture, *grade);
        frameTextures_.push_back(std::move(texture));
        return static_cast<int>(frameTextures_.size()) - 1;
    };

    // Adds a triangle in view space (cut at the near plane, projected, culled off screen).
    auto emit = [&](const ViewVertex tri[3], Color color, int texture, float floorDistance) {
        ViewVertex clipped[4];
        const int n = ClipNear(tri, nearZ, clipped);
        if (n < 3) return;
        Vector2 screen[4];
        for (int i = 0; i < n; ++i) screen[i] = project(clipped[i].p);
        if (OffScreen(screen, n, width, height)) return;
        // Splits the remaining polygon into a fan: four corners give triangles 0, 1, 2 and 0, 2,
        // 3, each with its own mean depth.
        for (int k = 1; k + 1 < n; ++k) {
            const int idx[3] = {0, k, k + 1};
            WorldTriangle w;
            float depth = 0;
            for (int j = 0; j < 3; ++j) {
                w.v[j].position = screen[idx[j]];
                w.v[j].uv = clipped[idx[j]].uv;
                SetVertexColor(w.v[j], color);
                depth += clipped[idx[j]].p.z;
            }
            w.floor = floorDistance >= 0;
            w.key = w.floor ? floorDistance : depth / 3;
            w.texture = texture;
            triangles_.push_back(w);
        }
    };

    for (MeshRenderer* r : device.FindObjectsOfType<MeshRenderer>()) {
        if (!r->enabled || !r->material || r->IsDestroying()) continue;
        const ShapeMesh* shape = nullptr;
        if (r->mesh == MeshKind::Custom) {
            if (!r->customMesh) continue;
            shape = &Shape(r->customMesh);
        } else {
            shape = &BuiltInMesh(r->mesh);
        }
        const Transform& tr = r->transform();
        const Matrix4x4 toView = worldToView * tr.localToWorldMatrix();
        // The whole mesh behind the camera or past the far plane: nothing to do.
        const Vector3 scale = tr.lossyScale();
        // The largest axis scale makes the sphere hold the mesh at any rotation: radius 0.5 with
        // scale (2, 1, 1) reaches 1. The far plane is tested for whole meshes here, so one that
        // straddles it is drawn in full.
        const float reach =
            shape->radius * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});
        const Vector3 centre = toView.MultiplyPoint3x4(Vector3::Zero());
        if (centre.z + reach < nearZ || centre.z - reach > farZ) continue;

        Color base = r->material->color;
        if (grade) base = grade->Apply(base);
        const int texture = textureIndex(r->material->texture);
        const bool floor = r->mesh == MeshKind::Plane;
        const bool mappedFromAbove = shape->uvs.size() != shape->vertices.size();
        const auto& tris = shape->triangles;
        for (size_t i = 0; i + 2 < tris.size(); i += 3) {
            ViewVertex v[3];
            for (int j = 0; j < 3; ++j) {
                const int k = tris[i + j];
                const Vector3 local = shape->vertices[k];
                v[j].p = toView.MultiplyPoint3x4(local);
                v[j].uv = mappedFromAbove ? Vector2{local.x + 0.5f, 0.5f - local.z} : shape->uvs[k];
            }
            const Vector3 normal = Vector3::Cross(v[1].p - v[0].p, v[2].p - v[0].p);
            // The camera sits at the origin, so a negative product means the normal points back
            // towards it. Skipping zero also drops triangles without area, which keeps the
            // normal's length above zero for the division below.
            const float facing = Vector3::Dot(normal, v[0].p);
            if (facing >= 0) continue;  // its back is turned to the camera
            const Vector3 n = normal.Normalized();
            // With ambient 0.5, a face whose product with the light is 0.6 gets 0.8, and one
            // turned away gets 0.5.
            const float light = ambient + (1 - ambient) * std::max(0.0f, Vector3::Dot(n, toLight));
            // The distance from the camera to the triangle's plane, equal for both halves of a
            // floor: facing -6 with a normal of length 2 gives 3. The -1 marks other meshes as not
            // floor.
            const float floorDistance = floor ? -facing / normal.Magnitude() : -1.0f;
            emit(v, Shaded(base, light), texture, floorDistance);
        }
    }

    for (SpriteRenderer* s : device.FindObjectsOfType<SpriteRenderer>()) {
        if (!s->enabled || !s->sprite || s->IsDestroying()) continue;  // no sprite, no picture
        const Matrix4x4 toView = worldToView * s->transform().localToWorldMatrix();
        const float hw = s->size.x / 2, hh = s->size.y / 2;
        const ViewVertex corners[4] = {
            {toView.MultiplyPoint3x4({-hw, hh, 0}), {0, 0}},
            {toView.MultiplyPoint3x4({hw, hh, 0}), {1, 0}},
            {toView.MultiplyPoint3x4({hw, -hh, 0}), {1, 1}},
            {toView.MultiplyPoint3x4({-hw, -hh, 0}), {0, 1}},
        };
        Color color = s->color;
        if (grade) color = grade->Apply(color);
        const int texture = textureIndex(s->sprite->texture);
        const ViewVertex first[3] = {corners[0], corners[1], corners[2]};
        const ViewVertex second[3] = {corners[0], corners[2], corners[3]};
        emit(first, color, texture, -1);
        emit(second, color, texture, -1);
    }

    order_.resize(triangles_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
    // Stability matters: floors with equal keys keep the order they were added in, so a decal
    // stays on top of the floor found before it.
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        const WorldTriangle& x = triangles_[a];
        const WorldTriangle& y = triangles_[b];
        if (x.floor != y.floor) return x.floor;
        return x.key > y.key;
    });
    const TexturePtr none;
    for (int i : order_) {
        const WorldTriangle& w = triangles_[i];
        list_.AddTriangle(w.v[0], w.v[1], w.v[2],
                          w.texture >= 0 ? frameTextures_[w.texture] : none);
    }
}

}  // namespace platform::draw
