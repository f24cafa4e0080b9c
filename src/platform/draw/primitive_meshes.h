#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/render.h"

namespace platform::draw {

// A mesh ready to draw: positions, a texture coordinate per position (may be empty: the drawer
// then maps the texture from above, u along x and v against z) and three indices per triangle.
// A triangle's front is the side that (v1 - v0) x (v2 - v0) points to; only fronts are drawn.
struct ShapeMesh {
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    std::vector<int> triangles;
    // Radius of a sphere about the origin that holds every vertex.
    float radius = 0;
};

// The built-in shapes. Each fits the unit cube centred on the object's origin, so the object's
// scale is the shape's size:
//   Box       1 x 1 x 1, every face showing the whole texture;
//   Cylinder  diameter 1 along x and z, height 1 along y, 24 sides, with caps;
//   Sphere    diameter 1, 12 rings of 20 segments;
//   Plane     1 x 1 on x and z, facing up (+y), the texture's top edge towards +z.
// Custom draws none (see FromMesh).
const ShapeMesh& BuiltInMesh(MeshKind kind);

// A custom mesh as a shape (no texture coordinates of its own).
ShapeMesh FromMesh(const Mesh& mesh);

}  // namespace platform::draw
