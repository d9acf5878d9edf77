// Cost of one character move and one target sweep with 16, 256 and 4,096 characters in the world.
//
// The characters stand 2 m apart on a floor, as a crowd in a fight does, so a bigger crowd covers
// a bigger arena at the same density: the cost of an operation should then stay flat as the crowd
// grows. A few static boxes (walls and pillars) stand around them. The second argument picks the
// floor: 0 an endless plane, 1 a box (swept in closed form, as every upright box is), 2 the same box
// tilted by one degree (swept by Bullet's convex casts, as tilted boxes and meshes are).
//
// Move: each iteration moves the next character in turn by one frame of walking (4 m/s at 60 Hz),
// back and forth so the crowd stays in place.
// Sweep: the target detection's query, a 3 m sphere over 10 m from a character near the middle,
// turning a little each iteration, against the characters' layer; and the same sweep against an
// empty layer, which looks at every candidate and finds nothing.
// Idle frame: an engine frame in which nothing moves (the world's per-frame look at every collider).
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PlaneCollider.h"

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
        if (floor != 0) {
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

        for (int i = 0; i < count; ++i) {
            auto* o = e->CreateObject("Enemy");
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
    for (int floor : {0, 1, 2})
        for (int n : {16, 256, 4096})
            b->Args({n, floor});
}

BENCHMARK(BM_CharacterMove)->Apply(Crowds);
BENCHMARK(BM_SphereCastCrowd)->Apply(Crowds);
BENCHMARK(BM_SphereCastEmptyLayer)->Apply(Crowds);
BENCHMARK(BM_IdleFrame)->Args({16, 1})->Args({256, 1})->Args({4096, 1});

} // namespace

BENCHMARK_MAIN();
