// Animation phase cost for a full arena's worth of fighters: 256 rigs of 15 bones, each playing a
// 1D locomotion blend tree (three clips, so two are sampled at a time) with a varying parameter.
#include "engine/Engine.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/Animator.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

const char* kBones[15] = {"Hips",      "Spine",    "Chest",    "Neck",     "Head",
                          "LeftArm",   "LeftFore", "LeftHand", "RightArm", "RightFore",
                          "RightHand", "LeftLeg",  "LeftFoot", "RightLeg", "RightFoot"};
// Index into kBones of each bone's parent; -1 hangs the bone from the rig's root. A parent must
// come before its children, because Arena reads bones[kParent[b]] while it is still filling that
// array. LeftArm, index 5, has parent 2, the Chest.
const int kParent[15] = {-1, 0, 1, 2, 3, 2, 5, 6, 2, 8, 9, 0, 11, 0, 13};

// Builds a clip of five evenly spaced keys per bone that alternate between -swing and +swing. Keys
// 0 and 4 are equal, so the end of the cycle meets its start without a jump.
std::shared_ptr<AnimationClip> Cycle(const char* name, float length, float swing) {
    auto c = std::make_shared<AnimationClip>(name, length, true);
    for (int b = 0; b < 15; ++b)
        for (int k = 0; k <= 4; ++k) {
            float t = length * k / 4;
            // The factor b % 3 + 1 gives 1, 2 or 3: with swing 15 the Chest (b = 2) turns between
            // -45 and 45.
            float a = (k % 2 ? swing : -swing) * (b % 3 + 1);
            c->AddRotationKey(kBones[b], t, Vector3{a, a * 0.5f, 0});
        }
    for (int k = 0; k <= 4; ++k)
        c->AddPositionKey("Hips", length * k / 4, {0, 1 + (k % 2) * swing * 0.01f, 0});
    return c;
}

std::shared_ptr<AnimatorController> Locomotion() {
    auto c = std::make_shared<AnimatorController>("Fighter");
    c->AddFloat("InputMagnitude");
    c->AddBlendTree(
        "Locomotion", "InputMagnitude",
        {{Cycle("Idle", 2.0f, 2), 0}, {Cycle("Walk", 1.0f, 15), 0.5f}, {Cycle("Run", 0.7f, 30), 1}});
    return c;
}

// The pointers refer to components on objects made by e, so the caller keeps e alive while using
// them.
std::vector<Animator*> Arena(Engine& e, int rigs) {
    auto def = Locomotion(); // one definition for every fighter
    std::vector<Animator*> out;
    for (int r = 0; r < rigs; ++r) {
        SceneObject* root = e.CreateObject("Fighter" + std::to_string(r));
        SceneObject* bones[15];
        for (int b = 0; b < 15; ++b)
            bones[b] = e.CreateObject(kBones[b], kParent[b] < 0 ? root : bones[kParent[b]]);
        out.push_back(root->AddComponent<Animator>(def));
    }
    return out;
}

// The rig's index shifts its input, so the rigs sit at different points of the blend tree: rig 150
// at frame 0 asks for 50 / 99, about 0.51, just past Walk. The target climbs to 1 and drops back
// to 0 every 100 frames.
void SetInputs(std::vector<Animator*>& rigs, int frame) {
    for (size_t i = 0; i < rigs.size(); ++i)
        rigs[i]->SetFloat("InputMagnitude", static_cast<float>((i + frame) % 100) / 99.0f, 0.1f, 1 / 60.0f);
}

// The animation phase alone.
void BM_AnimationTick(benchmark::State& state) {
    Engine e;
    auto rigs = Arena(e, static_cast<int>(state.range(0)));
    auto& sys = e.GetService<AnimationSystem>();
    int frame = 0;
    for (auto _ : state) {
        // Runs inside the timed loop, so its cost is part of the figure.
        SetInputs(rigs, frame++);
        sys.Tick(1 / 60.0f, 1 / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["bones"] = static_cast<double>(state.range(0) * 15);
}
BENCHMARK(BM_AnimationTick)->Arg(256)->Unit(benchmark::kMicrosecond);

// A whole engine frame with those rigs, for scale.
void BM_EngineFrameWithRigs(benchmark::State& state) {
    Engine e;
    auto rigs = Arena(e, static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        SetInputs(rigs, frame++);
        e.Step(1 / 60.0);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EngineFrameWithRigs)->Arg(256)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
