// Whole-level frame cost (the Time column is per frame), headless and unpaced: the GamePlay scene with an
// environment, the fight started by a scripted touch, the enemies circling and attacking and the director
// logging its count to the log file every frame, as in a real run. Standard groups and stress groups.
#include "content/Content.h"
#include "content/EnemyGroups.h"
#include "enemies/EnemyScript.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/RunContext.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/input/ScriptedInput.h"
#include "game/MenuManager.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

constexpr double kDt = 1.0 / 60.0;

void ConfigureLogOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    auto dir = std::filesystem::temp_directory_path() / "rumbo-level-bench";
    std::filesystem::create_directories(dir);
    engine::Log::Configure(dir / "rumbo.log", false);
}

// Loads a level and plays its first seconds so the fight is under way before timing starts.
std::unique_ptr<engine::Engine> StartLevel(const std::string& environment, uint64_t seed, int stressEnemies) {
    auto e = std::make_unique<engine::Engine>();
    e->random.InitState(seed);
    e->GetService<engine::RunContext>().Get<rumbo::content::StressGroups>().enemyCount = stressEnemies;
    // As in the headless run: nothing draws the bones.
    e->GetService<engine::AnimationSystem>().SetDrawn(false);
    rumbo::content::Start(*e, {"", environment});
    for (int i = 0; i < 30; ++i)
        e->Step(kDt);
    e->GetService<engine::ScriptedInput>().Push(R"({"do":"tap"})");
    for (int i = 0; i < 120; ++i)
        e->Step(kDt);
    return e;
}

void RunLevel(benchmark::State& state, int stressEnemies) {
    ConfigureLogOnce();
    const char* envs[] = {"Environment1", "Environment2", "Environment3"};
    int round = 0;
    int64_t frames = 0;
    size_t enemies = 0;
    while (state.KeepRunningBatch(600)) {
        state.PauseTiming();
        auto e = StartLevel(envs[round % 3], 100 + round, stressEnemies);
        enemies = e->FindObjectsOfType<rumbo::EnemyScript>().size();
        ++round;
        state.ResumeTiming();
        for (int i = 0; i < 600; ++i)
            e->Step(kDt);
        frames += 600;
        state.PauseTiming();
        e.reset();
        state.ResumeTiming();
    }
    state.counters["enemies"] = static_cast<double>(enemies);
    state.counters["frames_per_s"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void BM_StandardLevel(benchmark::State& state) {
    RunLevel(state, 0);
}
void BM_StressLevel(benchmark::State& state) {
    RunLevel(state, static_cast<int>(state.range(0)));
}

} // namespace

BENCHMARK(BM_StandardLevel)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_StressLevel)
    ->Arg(4)
    ->Arg(16)
    ->Arg(64)
    ->Arg(256)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);
BENCHMARK_MAIN();
