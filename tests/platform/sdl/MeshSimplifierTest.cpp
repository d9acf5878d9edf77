/*
 * Builds a sphere, a box and a damaged copy, and checks that clustering returns either a valid,
 * still round mesh with fewer triangles or an empty result.
 */
#include "platform/sdl/MeshSimplifier.h"

#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

using platform::sdl::MeshSimplifier;

TEST(MeshSimplifier, ACoarseSphereKeepsItsShapeWithAFractionOfTheTriangles) {
    auto sphere = engine::Mesh::Sphere(0.5f, 20, 14);
    ASSERT_GE(sphere->triangleCount(), MeshSimplifier::kMinTriangles);
    auto coarse = MeshSimplifier::Cluster(*sphere, 7);
    ASSERT_TRUE(coarse);
    EXPECT_TRUE(coarse->IsValid());
    // The coarse mesh may keep two thirds at most: 300 triangles in allow 200 out. Multiplying
    // both sides avoids the rounding of an integer division.
    EXPECT_LE(coarse->triangleCount() * 3, sphere->triangleCount() * 2);
    EXPECT_GT(coarse->triangleCount(), 40u);
    // Still round: every corner near the surface, every face turned outwards (the engine's winding).
    for (auto& v : coarse->vertices)
        EXPECT_NEAR(v.magnitude(), 0.5f, 0.5f / 7 + 1e-4f);
    for (size_t t = 0; t < coarse->triangles.size(); t += 3) {
        auto a = coarse->vertices[coarse->triangles[t]], b = coarse->vertices[coarse->triangles[t + 1]],
             c = coarse->vertices[coarse->triangles[t + 2]];
        auto face = engine::Vector3::Cross(b - a, c - a);
        // The sphere is centred on the origin, so the middle of a face also points outwards from
        // it.
        EXPECT_GT(engine::Vector3::Dot(face, (a + b + c) / 3.0f), 0) << "triangle " << t / 3;
    }
    auto b0 = sphere->bounds(), b1 = coarse->bounds();
    EXPECT_NEAR(b1.size().y, b0.size().y, 0.5f / 7 * 2);
}

TEST(MeshSimplifier, LeavesSmallOrBrokenMeshesAlone) {
    EXPECT_FALSE(MeshSimplifier::Cluster(*engine::Mesh::Box(), 7)); // 12 triangles: its corners matter
    auto broken = engine::Mesh::Sphere(0.5f, 20, 14);
    auto copy = std::make_shared<engine::Mesh>(*broken);
    // The bad index goes into the copy only. The later cases need the sphere intact, so that the
    // grid size alone can make them fail.
    copy->triangles.push_back(9999);
    copy->triangles.push_back(0);
    copy->triangles.push_back(1);
    EXPECT_FALSE(MeshSimplifier::Cluster(*copy, 7));
    // A grid so fine that nothing merges gains nothing.
    EXPECT_FALSE(MeshSimplifier::Cluster(*broken, 400));
    EXPECT_FALSE(MeshSimplifier::Cluster(*broken, 1));
}
