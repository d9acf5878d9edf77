/*
 * Checks normals made in two ways: merged over the vertices that share a position, and derived
 * from the winding of the triangles.
 */
#include "platform/sdl/OutlineMesh.h"

#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

using platform::sdl::OutlineMesh;

TEST(OutlineMesh, HardCornersShareOneNormalSoTheShellStaysClosed) {
    auto box = engine::Mesh::Box({2, 2, 2});
    auto n = OutlineMesh::SmoothNormals(box->vertices, box->normals);
    ASSERT_EQ(n.size(), box->vertices.size());
    for (size_t i = 0; i < n.size(); ++i) {
        engine::Vector3 p = box->vertices[i];
        // A corner at (1, -1, 1) must give about (0.577, -0.577, 0.577), whichever of its three
        // faces the vertex belongs to.
        engine::Vector3 diagonal =
            engine::Vector3(p.x > 0 ? 1.f : -1.f, p.y > 0 ? 1.f : -1.f, p.z > 0 ? 1.f : -1.f).normalized();
        EXPECT_TRUE(n[i] == diagonal) << i;
    }
}

TEST(OutlineMesh, SmoothMeshesKeepTheirNormalsAndSeamsDoNotTilt) {
    auto sphere = engine::Mesh::Sphere(1, 16, 8);
    auto n = OutlineMesh::SmoothNormals(sphere->vertices, sphere->normals);
    for (size_t i = 0; i < n.size(); ++i)
        EXPECT_GT(engine::Vector3::Dot(n[i], sphere->vertices[i].normalized()), 0.999f);
    // A card seen from both sides: the normals cancel, each vertex keeps its own.
    std::vector<engine::Vector3> pos{{0, 0, 0}, {0, 0, 0}};
    // These two add up to zero, which has no direction to normalise, so a merged normal cannot be
    // used here.
    std::vector<engine::Vector3> nor{{0, 0, 1}, {0, 0, -1}};
    auto card = OutlineMesh::SmoothNormals(pos, nor);
    EXPECT_TRUE(card[0] == engine::Vector3(0, 0, 1));
    EXPECT_TRUE(card[1] == engine::Vector3(0, 0, -1));
    // Without normals each position still needs an entry: at() would throw if the result were
    // empty.
    EXPECT_TRUE(OutlineMesh::SmoothNormals(pos, {}).at(0) == engine::Vector3::zero());
}

TEST(OutlineMesh, FaceNormalsFollowTheEngineWinding) {
    auto box = engine::Mesh::Box();
    auto n = OutlineMesh::FaceNormals(box->vertices, box->triangles);
    for (size_t i = 0; i < n.size(); ++i)
        EXPECT_TRUE(n[i] == box->normals[i]) << i;
}
