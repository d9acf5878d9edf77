// One level played headless for a set number of frames, for a profiler to watch (perf record
// --call-graph dwarf bench/level_profile ...): the fight under way as in level_bench, without the
// benchmark's repeated set-up and tear-down in the samples.
//   level_profile [EnvironmentN] [stress enemies, 0: the standard group] [frames]
#include "content/Content.h"
#include "content/EnemyGroups.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/RunContext.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/input/ScriptedInput.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <time.h>

int main(int argc, char** argv) {
    const std::string environment = argc > 1 ? argv[1] : "Environment1";
    const int enemies = argc > 2 ? std::atoi(argv[2]) : 0;
    const int frames = argc > 3 ? std::atoi(argv[3]) : 3000;
    const double dt = 1.0 / 60.0;
    auto dir = std::filesystem::temp_directory_path() / "rumbo-level-profile";
    std::filesystem::create_directories(dir);
    engine::Log::Configure(dir / "rumbo.log", false);

    engine::Engine e;
    e.random.InitState(100);
    e.GetService<engine::RunContext>().Get<rumbo::content::StressGroups>().enemyCount = enemies;
    if (!std::getenv("RUMBO_PROFILE_POSES")) e.GetService<engine::AnimationSystem>().SetDrawn(false);
    rumbo::content::Start(e, {"", environment});
    for (int i = 0; i < 30; ++i)
        e.Step(dt);
    e.GetService<engine::ScriptedInput>().Push(R"({"do":"tap"})");
    for (int i = 0; i < 120; ++i)
        e.Step(dt);

    // Wall time, and the thread's own CPU time, which a machine busy with other work does not
    // inflate.
    const auto cpuNow = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
    };
    const double cpuStarted = cpuNow();
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i)
        e.Step(dt);
    const double us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started).count();
    const double cpu = cpuNow() - cpuStarted;
    std::printf("%s, %d stress enemies: %d frames, %.1f us/frame, %.1f us of CPU/frame\n",
                environment.c_str(), enemies, frames, us / frames, cpu / frames);
    return 0;
}
