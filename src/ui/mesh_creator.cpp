/*
 * Initialize fills shared arrays that SquareMesh copies into a new mesh per call, so changing one
 * mesh leaves the others alone.
 */
#include "ui/mesh_creator.h"

void MeshCreator::Initialize() {
    if (!isInitialize.Get()) return;
    using platform::Vector3;
    meshVertices.Get() = {Vector3{-5, 0, -5}, Vector3{5, 0, -5}, Vector3{-5, 0, 5},
                          Vector3{5, 0, 5}};
    // Both triangles wind so that (b - a) x (c - a) points up, agreeing with the normals.
    meshTriangles.Get() = {0, 2, 1, 2, 3, 1};
    meshNormals.Get().fill(Vector3::Up());
    meshUV.Get().fill(platform::Vector2{0, 0});
    isInitialize = false;
}

std::shared_ptr<const platform::Mesh> MeshCreator::SquareMesh() {
    auto mesh = std::make_shared<platform::Mesh>();
    const auto& vertices = meshVertices.Get();
    const auto& triangles = meshTriangles.Get();
    mesh->vertices.assign(vertices.begin(), vertices.end());
    mesh->triangles.assign(triangles.begin(), triangles.end());
    return mesh;
}
