#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/behaviour.h"
#include "platform/math.h"

namespace platform {

// An RGBA image, 8 bits per channel, rows from the top.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // 0xAABBGGRR
};
using TexturePtr = std::shared_ptr<const Texture>;

// A picture for a sprite renderer or a UI image: a texture (or none for a plain colour).
struct Sprite {
    std::string name;
    TexturePtr texture;
};
using SpritePtr = std::shared_ptr<const Sprite>;

struct Material {
    std::string name;
    Color color = Color::White();
    TexturePtr texture;
};
using MaterialPtr = std::shared_ptr<const Material>;

enum class MeshKind { Box, Cylinder, Sphere, Plane, Custom };

struct Mesh {
    std::vector<Vector3> vertices;
    std::vector<int> triangles;  // three indices each
};

// Draws a mesh with a material.
class MeshRenderer : public Component {
  public:
    bool enabled = true;
    MeshKind mesh = MeshKind::Box;
    std::shared_ptr<const Mesh> customMesh;
    MaterialPtr material;
};

// Draws a sprite as a quad facing the object's -z.
class SpriteRenderer : public Component {
  public:
    bool enabled = true;
    SpritePtr sprite;
    Color color = Color::White();
    Vector2 size = {1, 1};
};

}  // namespace platform
