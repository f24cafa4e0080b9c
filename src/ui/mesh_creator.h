#pragma once

#include <array>
#include <memory>

#include "platform/device_static.h"
#include "platform/math.h"
#include "platform/render.h"

// The data of a flat 10 x 10 square facing up, kept per device and filled once by Initialize.
class MeshCreator {
  public:
    static inline platform::DeviceStatic<std::array<platform::Vector3, 4>> meshVertices;
    static inline platform::DeviceStatic<std::array<int, 6>> meshTriangles;
    static inline platform::DeviceStatic<std::array<platform::Vector3, 4>> meshNormals;
    static inline platform::DeviceStatic<std::array<platform::Vector2, 4>> meshUV;
    // True until the data is filled.
    static inline platform::DeviceStatic<bool> isInitialize{true};

    // Fills the square's data, once: later calls change nothing.
    static void Initialize();
    // The square as a mesh for a renderer (after Initialize; an empty square before).
    static std::shared_ptr<const platform::Mesh> SquareMesh();
};
