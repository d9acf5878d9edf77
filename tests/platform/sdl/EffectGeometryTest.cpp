/*
 * Checks the vertices and indices built for billboards, stretched particles, ribbons and trails as
 * seen from a given view. The Add calls append to the same two lists, so a call that must draw
 * nothing is checked by the vertex count staying put. A particle costs 4 vertices and 6 indices; a
 * ribbon has 2 vertices for each point and 6 indices for each gap, so 3 points give 6 and 12. The
 * later tests take their input from a live engine, whose objects must be placed or stepped before
 * the geometry is built.
 */
#include "platform/sdl/EffectGeometry.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/TrailRenderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

using platform::sdl::EffectGeometry;

namespace {

// The view stands at z = -10 with its axes along +x, +y and +z, so a quad facing it has constant z
// and its width and height can be read from x and y.
EffectGeometry::View LookingForward() {
    return {{0, 0, -10}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
}

glm::vec3 P(const EffectGeometry::Vertex& v) {
    return {v.x, v.y, v.z};
}

} // namespace

TEST(EffectGeometry, BillboardsFaceTheViewerAtTheirSize) {
    EffectGeometry g;
    g.AddBillboard(LookingForward(), {1, 2, 3}, 0.5f, engine::Color(1, 0.5f, 0, 0.8f));
    ASSERT_EQ(g.vertices.size(), 4u);
    ASSERT_EQ(g.indices.size(), 6u);
    glm::vec3 a = P(g.vertices[0]), b = P(g.vertices[1]), c = P(g.vertices[2]);
    // The normal's sign depends on the winding, so only the size of its z part is compared.
    glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    EXPECT_NEAR(std::fabs(n.z), 1, 1e-5f); // flat to the view
    // The size is the full side of the quad, not half of it.
    EXPECT_NEAR(glm::length(b - a), 0.5f, 1e-5f);
    // The mean of the four corners is the centre, which must be the particle's own position.
    glm::vec3 mid(0);
    for (auto& v : g.vertices)
        mid += P(v) * 0.25f;
    EXPECT_NEAR(glm::length(mid - glm::vec3(1, 2, 3)), 0, 1e-5f);
    // Nothing for particles that cannot show.
    g.AddBillboard(LookingForward(), {0, 0, 0}, 0, engine::Color::white());
    // Each of these three calls has one disqualifying value, in turn zero size, a NaN position and
    // zero alpha, with the other arguments valid.
    g.AddBillboard(LookingForward(), {std::nanf(""), 0, 0}, 1, engine::Color::white());
    g.AddBillboard(LookingForward(), {0, 0, 0}, 1, engine::Color(1, 1, 1, 0));
    EXPECT_EQ(g.vertices.size(), 4u);
}

TEST(EffectGeometry, StretchedParticlesLieAlongTheirMotion) {
    EffectGeometry g;
    // Speed 4, length scale 2 and size 0.2 give a quad 1.6 long in x and 0.2 wide in y.
    g.AddStretched(LookingForward(), {0, 0, 0}, {4, 0, 0}, 0.2f, 2, engine::Color::white());
    ASSERT_EQ(g.vertices.size(), 4u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (auto& v : g.vertices) {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    EXPECT_NEAR(maxX - minX, 4 * 2 * 0.2f, 1e-4f); // speed x lengthScale x size
    EXPECT_NEAR(maxY - minY, 0.2f, 1e-4f);
}

TEST(EffectGeometry, ParticlesOfALocalSystemFollowTheirObject) {
    engine::Engine e;
    auto* o = e.CreateObject("Punch");
    o->transform().SetPosition({5, 0, 0});
    auto* ps = o->AddComponent<engine::ParticleSystem>();
    ps->simulationSpace = engine::ParticleSimulationSpace::Local;
    // Without speed and with a point shape the particles sit at the local origin, so x = 5 can
    // only come from the object's placement.
    ps->startSpeed = 0;
    ps->startSize = 0.3f;
    ps->shape = engine::ParticleShape::Point;
    ps->Emit(3);
    ASSERT_EQ(ps->particleCount(), 3);
    EffectGeometry g;
    g.AddParticles(LookingForward(), *ps, o->GetComponent<engine::ParticleSystemRenderer>(),
                   glm::translate(glm::mat4(1), glm::vec3(5, 0, 0)));
    ASSERT_EQ(g.vertices.size(), 12u);
    for (auto& v : g.vertices)
        EXPECT_NEAR(v.x, 5, 0.2f);
}

TEST(EffectGeometry, RibbonsNarrowAlongTheirWidthsAndTrailsReachTheirObject) {
    EffectGeometry g;
    std::vector<glm::vec3> pts{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    // The first point has no width and no alpha, yet it still gets its pair of vertices.
    g.AddRibbon(LookingForward(), pts, {0.0f, 0.5f, 1.0f},
                {engine::Color(1, 1, 1, 0), engine::Color::white(), engine::Color::white()});
    ASSERT_EQ(g.vertices.size(), 6u);
    ASSERT_EQ(g.indices.size(), 12u);
    // Vertices 2i and 2i + 1 are the two sides of point i, so their distance is the width there:
    // 0, 0.5, 1.
    for (int i = 0; i < 3; ++i) {
        float w = glm::length(P(g.vertices[size_t(i) * 2 + 1]) - P(g.vertices[size_t(i) * 2]));
        EXPECT_NEAR(w, 0.5f * float(i), 1e-5f);
    }
    EXPECT_FLOAT_EQ(g.vertices[0].u, 0);
    EXPECT_FLOAT_EQ(g.vertices[4].u, 1);
    // A ribbon of fewer than two points, or of mismatched lists, adds nothing.
    g.AddRibbon(LookingForward(), {{0, 0, 0}}, {1}, {engine::Color::white()});
    g.AddRibbon(LookingForward(), pts, {1, 1}, {engine::Color::white()});
    EXPECT_EQ(g.vertices.size(), 6u);

    engine::Engine e;
    auto* hand = e.CreateObject("Hand");
    auto* trail = hand->AddComponent<engine::TrailRenderer>();
    trail->time = 1;
    trail->minVertexDistance = 0.01f;
    // Steps of 0.5 are far above the minimum vertex distance, and five frames are far shorter than
    // the trail's one second, so no point expires.
    for (int i = 0; i < 5; ++i) {
        hand->transform().SetPosition({float(i) * 0.5f, 1, 0});
        e.Step(1.0 / 60);
    }
    // No frame follows this move. The last step saw the hand at x = 2, so AddTrail itself must
    // carry the ribbon on to x = 3.
    hand->transform().SetPosition({3, 1, 0}); // moved since the last point was laid
    EffectGeometry t;
    t.AddTrail(LookingForward(), *trail, e.time.time);
    ASSERT_GE(t.vertices.size(), 4u);
    glm::vec3 head = (P(t.vertices[t.vertices.size() - 1]) + P(t.vertices[t.vertices.size() - 2])) * 0.5f;
    EXPECT_NEAR(head.x, 3, 1e-4f);
}
