// Cost of one character move and one target sweep with 16, 256 and 4,096 characters in the world.
//
// The characters stand 2 m apart on a floor, as a crowd in a fight does, so a bigger crowd covers
// a bigger arena at the same density: the cost of an operation should then stay flat as the crowd
// grows. A few static boxes (walls and pillars) stand around them. The second argument picks the
// floor: 0 an endless plane, 1 a box (swept as an upright box), 2 the same box tilted by one degree
// (swept in its own frame, its edges rounded as Bullet's are), 3 a bumpy triangle mesh of 2 m
// squares (swept triangle by triangle among those its grid finds near the sweep). Like the
// level, the crowd stands under one parent object.
//
// Move: each iteration moves the next character in turn by one frame of walking (4 m/s at 60 Hz),
// back and forth so the crowd stays in place.
// Sweep: the target detection's query, a 3 m sphere over 10 m from a character near the middle,
// turning a little each iteration, against the characters' layer; and the same sweep against an
// empty layer, which looks at every candidate and finds nothing.
// Idle frame: an engine frame in which nothing moves (the world's per-frame look at every collider).
// Static sweep: one capsule sweep against one tilted box or one mesh, in closed form and by
// Bullet's convex cast, from random places around the shape to random places near it.
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/StaticWorld.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using engine::Vector3;

constexpr int kCrowdLayer = 8;
constexpr float kSpacing = 2.0f;

struct Arena {
    std::unique_ptr<engine::Engine> e;
    std::vector<engine::CharacterController*> crowd;
    Vector3 middle;

    Arena(int count, int floor) {
        engine::Log::SetConsole(false);
        e = std::make_unique<engine::Engine>();
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
        const float extent = side * kSpacing;
        auto* ground = e->CreateObject("Ground");
        if (floor == 3) {
            Terrain(ground, extent + 20);
        } else if (floor != 0) {
            ground->transform().SetPosition({extent / 2, -0.5f, extent / 2});
            if (floor == 2) ground->transform().SetRotation(engine::Quaternion::Euler(1, 0, 0));
            ground->AddComponent<engine::BoxCollider>()->SetSize({extent + 20, 1, extent + 20});
        } else {
            ground->AddComponent<engine::PlaneCollider>();
        }
        // Four walls round the arena and four pillars inside it.
        const float c = extent / 2;
        const Vector3 walls[4][2] = {{{c, 1.5f, -2}, {extent + 4, 3, 0.5f}},
                                     {{c, 1.5f, extent + 2}, {extent + 4, 3, 0.5f}},
                                     {{-2, 1.5f, c}, {0.5f, 3, extent + 4}},
                                     {{extent + 2, 1.5f, c}, {0.5f, 3, extent + 4}}};
        for (const auto& w : walls)
            Box(w[0], w[1]);
        for (int i = 0; i < 4; ++i)
            Box({c + ((i & 1) ? 3.0f : -3.0f) + 1, 1.5f, c + ((i & 2) ? 3.0f : -3.0f) + 1}, {0.6f, 3, 0.6f});

        auto* group = e->CreateObject("Crowd");
        for (int i = 0; i < count; ++i) {
            auto* o = e->CreateObject("Enemy", group);
            o->layer = kCrowdLayer;
            o->transform().SetPosition({(i % side) * kSpacing, 0.3f, (i / side) * kSpacing});
            auto* cc = o->AddComponent<engine::CharacterController>();
            cc->center = {0, 1, 0};
            cc->Move({0, -1, 0}); // settle on the floor
            crowd.push_back(cc);
        }
        middle = crowd[static_cast<size_t>(count / 2)]->transform().position() + Vector3{0, 1, 0};
        e->Step(1.0 / 60);
    }

    // Squares of 2 m, each two triangles, their corners up to 5 cm above or below y = 0.
    static void Terrain(engine::SceneObject* o, float size) {
        const int n = static_cast<int>(std::ceil(size / 2));
        std::vector<Vector3> vertices;
        std::vector<int> triangles;
        for (int z = 0; z <= n; ++z)
            for (int x = 0; x <= n; ++x)
                vertices.push_back({x * 2.0f - 10, 0.05f * std::sin(x * 1.7f + z * 0.9f), z * 2.0f - 10});
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                const int i = z * (n + 1) + x;
                triangles.insert(triangles.end(), {i, i + n + 1, i + 1, i + 1, i + n + 1, i + n + 2});
            }
        o->AddComponent<engine::MeshCollider>()->SetMesh(std::move(vertices), std::move(triangles));
    }

    void Box(Vector3 centre, Vector3 size) {
        auto* o = e->CreateObject("Wall");
        o->transform().SetPosition(centre);
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
    }
};

void BM_CharacterMove(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const float stepLength = 4.0f / 60;
    size_t i = 0;
    uint64_t round = 0;
    for (auto _ : state) {
        auto* cc = arena.crowd[i];
        // Every character walks a little diagonal and back, alternating each round.
        const float s = (round & 1) ? -stepLength : stepLength;
        benchmark::DoNotOptimize(cc->Move({s * 0.8f, 0, s * 0.6f}));
        if (++i == arena.crowd.size()) {
            i = 0;
            ++round;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void Sweep(benchmark::State& state, uint32_t mask) {
    Arena arena(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    float angle = 0;
    int hits = 0;
    for (auto _ : state) {
        angle += 0.37f;
        engine::RaycastHit hit;
        hits += engine::Physics::SphereCast(arena.middle, 3, {std::sin(angle), 0, std::cos(angle)}, hit, 10,
                                            mask);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

void BM_SphereCastCrowd(benchmark::State& state) {
    Sweep(state, engine::Physics::LayerBit(kCrowdLayer));
}
void BM_SphereCastEmptyLayer(benchmark::State& state) {
    Sweep(state, engine::Physics::LayerBit(kCrowdLayer + 1));
}

// An engine frame with nobody moving: what the world's once-a-frame look at every collider costs.
void BM_IdleFrame(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
        arena.e->Step(1.0 / 60);
    state.SetItemsProcessed(state.iterations());
}

void Crowds(benchmark::internal::Benchmark* b) {
    b->ArgNames({"movers", "floor"});
    for (int floor : {0, 1, 2, 3})
        for (int n : {16, 256, 4096})
            b->Args({n, floor});
}

// One shape of a level's kind: a cliff slab leaning 4° (13 × 12 × 6 m), or a 20 × 20 m patch of
// bumpy ground (200 triangles).
struct OneShape {
    engine::Engine e;
    engine::physics::StaticWorld statics;
    int id = -1;
    Vector3 centre;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;

    explicit OneShape(bool mesh) {
        engine::Log::SetConsole(false);
        auto* o = e.CreateObject("Shape");
        engine::physics::StaticShape shape;
        if (mesh) {
            for (int z = 0; z <= 10; ++z)
                for (int x = 0; x <= 10; ++x)
                    vertices.push_back({x * 2.0f - 10, 0.3f * std::sin(x * 1.7f + z * 0.9f), z * 2.0f - 10});
            for (int z = 0; z < 10; ++z)
                for (int x = 0; x < 10; ++x) {
                    const int i = z * 11 + x;
                    triangles.insert(triangles.end(), {i, i + 11, i + 1, i + 1, i + 11, i + 12});
                }
            auto* m = o->AddComponent<engine::MeshCollider>();
            m->SetMesh(vertices, triangles);
            shape.kind = engine::physics::StaticShape::Kind::Mesh;
            shape.vertices = &m->vertices();
            shape.triangles = &m->triangles();
            id = statics.Add(m, shape);
        } else {
            o->transform().SetRotation(engine::Quaternion::Euler(0, 30, 4));
            auto* b = o->AddComponent<engine::BoxCollider>();
            b->SetSize({13, 12, 6});
            shape.kind = engine::physics::StaticShape::Kind::Box;
            shape.size = {13, 12, 6};
            id = statics.Add(b, shape);
        }
    }
};

void StaticSweep(benchmark::State& state, bool bullet) {
    OneShape s(state.range(0) == 1);
    engine::RandomGenerator rng(7);
    // Capsules walking about the shape, a frame's step or a fall: over the ground, or around the
    // slab from just inside it to a few metres out (its corners are 9.4 m from its centre).
    std::vector<std::pair<Vector3, Vector3>> sweeps;
    for (int i = 0; i < 256; ++i) {
        const float a = rng.Range(0.0f, 6.2831853f), y = rng.Range(0.5f, 3.0f);
        const float r = state.range(0) == 1 ? rng.Range(0.0f, 8.0f) : rng.Range(4.0f, 10.0f);
        const Vector3 from{r * std::sin(a), y, r * std::cos(a)};
        const Vector3 delta = i % 2 ? Vector3{rng.Range(-0.1f, 0.1f), 0, rng.Range(-0.1f, 0.1f)}
                                    : Vector3{0, -rng.Range(0.1f, 2.0f), 0};
        sweeps.push_back({from, delta});
    }
    size_t i = 0;
    int hits = 0;
    for (auto _ : state) {
        const auto& [from, delta] = sweeps[i++ % sweeps.size()];
        engine::physics::StaticHit hit;
        hits += bullet ? s.statics.SweepBullet(s.id, 0.58f, 0.5f, from, delta, hit)
                       : s.statics.Sweep(s.id, 0.58f, 0.5f, from, delta, hit);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
void BM_StaticSweepClosedForm(benchmark::State& state) {
    StaticSweep(state, false);
}
void BM_StaticSweepBullet(benchmark::State& state) {
    StaticSweep(state, true);
}

BENCHMARK(BM_CharacterMove)->Apply(Crowds);
BENCHMARK(BM_SphereCastCrowd)->Apply(Crowds);
BENCHMARK(BM_SphereCastEmptyLayer)->Apply(Crowds);
BENCHMARK(BM_IdleFrame)->Args({16, 1})->Args({256, 1})->Args({4096, 1});
BENCHMARK(BM_StaticSweepClosedForm)->ArgName("mesh")->Arg(0)->Arg(1);
BENCHMARK(BM_StaticSweepBullet)->ArgName("mesh")->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
