// Cost of the engine core's per-frame work: component updates, routine resumes, tween steps.
// Each benchmark runs whole frames (Engine::Step) and reports the time per item, so the figures
// include the bookkeeping of the frame around the items, as the game pays it.
#include "engine/Engine.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr double kStep = 1.0 / 60.0;

// Per-item time: "per_item" is shown in seconds (e.g. 9.5n = 9.5 ns).
void ReportPerItem(benchmark::State& state, int64_t items) {
    state.SetItemsProcessed(state.iterations() * items);
    state.counters["per_item"] =
        benchmark::Counter(static_cast<double>(items),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// What a typical per-frame component does: read the frame time, change its own state.
class Ticker : public engine::Component {
    RUMBO_COMPONENT(Ticker, engine::Component)
public:
    float clock = 0;
    void Update() override { clock += engine::Time::deltaTime(); }
};

void BM_ComponentUpdate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Engine e;
    std::vector<Ticker*> tickers;
    for (int i = 0; i < n; ++i)
        tickers.push_back(e.CreateObject("Object")->AddComponent<Ticker>());
    e.Step(kStep); // Start calls out of the way
    for (auto _ : state)
        e.Step(kStep);
    benchmark::DoNotOptimize(tickers.front()->clock);
    ReportPerItem(state, n);
}
BENCHMARK(BM_ComponentUpdate)->Arg(10000);

// Routines live on a few hosts, so the frame's component passes stay out of the figure.
class RoutineHost : public engine::Component {
    RUMBO_COMPONENT(RoutineHost, engine::Component)
public:
    int64_t resumes = 0;
    engine::Routine EveryFrame() {
        while (true) {
            ++resumes;
            co_await engine::WaitForNextFrame{};
        }
    }
};

void BM_RoutineResume(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    constexpr int kHosts = 100;
    engine::Engine e;
    std::vector<RoutineHost*> hosts;
    for (int h = 0; h < kHosts; ++h)
        hosts.push_back(e.CreateObject("Host")->AddComponent<RoutineHost>());
    std::vector<engine::RoutineHandle> handles;
    for (int i = 0; i < n; ++i) {
        RoutineHost* host = hosts[static_cast<size_t>(i % kHosts)];
        handles.push_back(host->StartRoutine(host->EveryFrame()));
    }
    e.Step(kStep);
    for (auto _ : state)
        e.Step(kStep);
    benchmark::DoNotOptimize(hosts.front()->resumes);
    ReportPerItem(state, n);
}
BENCHMARK(BM_RoutineResume)->Arg(10000);

// A number tween per item, as for fades and the health bar.
void BM_TweenStepFloat(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Engine e;
    std::vector<float> values(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        engine::Tweens::Float(0, 1, 1e6f, [&values, i](float v) { values[static_cast<size_t>(i)] = v; });
    e.Step(kStep);
    for (auto _ : state)
        e.Step(kStep);
    benchmark::DoNotOptimize(values.data());
    ReportPerItem(state, n);
}
BENCHMARK(BM_TweenStepFloat)->Arg(10000);

// A move tween per object, as for dashes and knock-backs.
void BM_TweenStepMove(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Engine e;
    for (int i = 0; i < n; ++i)
        engine::Tweens::Move(e.CreateObject("Mover"), {10, 0, static_cast<float>(i)}, 1e6f);
    e.Step(kStep);
    for (auto _ : state)
        e.Step(kStep);
    ReportPerItem(state, n);
}
BENCHMARK(BM_TweenStepMove)->Arg(10000);

// Lookups over a scene of realistic size: a fight has about a thousand objects of a few
// components each, and the managers the bot and the game look up every frame sit near the end of
// the creation order (or are not loaded at all: the menu during a fight).
class Part : public engine::Component {
    RUMBO_COMPONENT(Part, engine::Component)
};
class Body : public engine::Component {
    RUMBO_COMPONENT(Body, engine::Component)
};
class Brain : public engine::Component {
    RUMBO_COMPONENT(Brain, engine::Component)
};
class Manager : public engine::Component {
    RUMBO_COMPONENT(Manager, engine::Component)
};
class Absent : public engine::Component {
    RUMBO_COMPONENT(Absent, engine::Component)
};

struct LookupScene {
    static constexpr int kObjects = 1000;
    engine::Engine e;
    engine::SceneObject* last = nullptr;
    LookupScene() {
        for (int i = 0; i < kObjects; ++i) {
            auto* o = e.CreateObject("Object");
            o->AddComponent<Part>();
            if (i % 2) o->AddComponent<Body>();
            if (i % 3) o->AddComponent<Brain>();
            // A few switched off, as pooled enemies and closed panels are.
            if (i % 10 == 0) o->SetActive(false);
            last = o;
        }
        last->AddComponent<Manager>();
        e.Step(kStep);
    }
};

void BM_FindFirstObjectOfType(benchmark::State& state) {
    LookupScene s;
    const bool present = state.range(0) != 0;
    for (auto _ : state) {
        engine::Component* c = present ? static_cast<engine::Component*>(s.e.FindFirstObjectOfType<Manager>())
                                       : s.e.FindFirstObjectOfType<Absent>();
        benchmark::DoNotOptimize(c);
    }
    state.SetLabel(present ? "on the last object" : "absent");
}
BENCHMARK(BM_FindFirstObjectOfType)->Arg(1)->Arg(0);

void BM_GetComponent(benchmark::State& state) {
    LookupScene s;
    engine::SceneObject* o = s.last; // Part, Body, Brain, Manager: the one asked for comes last
    for (auto _ : state) {
        Manager* m = o->GetComponent<Manager>();
        benchmark::DoNotOptimize(m);
    }
}
BENCHMARK(BM_GetComponent);

} // namespace

BENCHMARK_MAIN();
