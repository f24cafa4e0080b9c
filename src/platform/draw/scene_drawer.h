#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/draw/draw_list.h"
#include "platform/draw/primitive_meshes.h"

namespace platform {
class Camera;
class Device;
}  // namespace platform

namespace platform::draw {

class ColorGrading;

// Turns a device's scene into a draw list once a frame: the main camera's view of the mesh and
// sprite renderers, then every canvas of the interface on top.
//
// The 3D scene is drawn back to front without a depth buffer. Planes are the floor and its
// decals: they come first, the one furthest from the camera first, and planes at the same
// distance in the order their objects were made. All other triangles follow, sorted by the
// depth of their centres. Meshes are flat-shaded by a light from above; sprites are unlit and
// seen from both sides. Triangles facing away from the camera, lying behind it or outside the
// screen are left out; those crossing the near plane are cut at it.
class SceneDrawer {
  public:
    // The light: the direction it shines in (world space) and the share of light everywhere.
    Vector3 lightDirection{-0.35f, -1.0f, 0.45f};
    float ambient = 0.5f;

    // Builds the frame's list from the device's current state.
    const DrawList& Build(Device& device);
    // The list the last Build made.
    const DrawList& list() const { return list_; }

  private:
    struct WorldTriangle {
        Vertex v[3];
        bool floor;  // floors draw before everything else
        float key;   // larger draws earlier
        int texture;
    };

    void DrawWorld(Device& device, const Camera& camera, const ColorGrading* grade);
    void DrawInterface(Device& device);
    // A texture as the grade makes it (cached while the source lives).
    TexturePtr Graded(const TexturePtr& texture, const ColorGrading& grade);
    // A custom mesh as a shape (cached while the mesh lives).
    const ShapeMesh& Shape(const std::shared_ptr<const Mesh>& mesh);

    DrawList list_;
    std::vector<WorldTriangle> triangles_;
    std::vector<int> order_;
    std::vector<TexturePtr> frameTextures_;
    struct GradedEntry {
        std::weak_ptr<const Texture> source;
        TexturePtr graded;
        uint64_t settings = 0;
    };
    std::unordered_map<const Texture*, GradedEntry> graded_;
    struct ShapeEntry {
        std::weak_ptr<const Mesh> source;
        ShapeMesh shape;
    };
    std::unordered_map<const Mesh*, ShapeEntry> shapes_;
};

}  // namespace platform::draw
