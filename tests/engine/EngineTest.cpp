// The frame: phase order, the clock, destroys at the end of the frame, and the searches.
#include "Recorder.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using enginetest::Journal;
using enginetest::kStep;
using enginetest::Recorder;
using Calls = std::vector<std::string>;

namespace {

// Writes one entry per phase it takes part in.
class PhaseProbe : public engine::Component {
    RUMBO_COMPONENT(PhaseProbe, engine::Component)
public:
    Journal* journal = nullptr;
    void Update() override { journal->Add("Update"); }
    void LateUpdate() override { journal->Add("LateUpdate"); }
    void Ping() { journal->Add("Invoke"); }
    engine::Routine EveryFrame() {
        for (;;) {
            journal->Add("Routine");
            co_await engine::WaitForNextFrame{};
        }
    }
    RUMBO_MESSAGES(RUMBO_MESSAGE(PhaseProbe, Ping))
};

} // namespace

TEST(EngineFrame, PhasesRunInTheDocumentedOrder) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    Journal scratch;
    engine::Engine e;
    e.SetBuildList({{"Extra", [&](engine::Scene&) { j.Add("SceneBuilt"); }}});
    e.AddHook(engine::Phase::Input, [&] { j.Add("Input"); });
    e.AddHook(engine::Phase::Animation, [&] { j.Add("Animation"); });
    e.AddHook(engine::Phase::Camera, [&] { j.Add("Camera"); });
    e.AddHook(engine::Phase::EndOfFrame, [&] { j.Add("Draw"); });

    auto* probe = e.CreateObject("Probe")->AddComponent<PhaseProbe>();
    probe->journal = &j;
    auto* victim = e.CreateObject("Victim")->AddComponent<Recorder>(&scratch, "V");
    victim->onDestroy = [&](Recorder&) { j.Add("Destroyed"); };
    e.Step(kStep);

    // Everything below is set up between frames and shows up in the next one.
    auto routine = probe->StartRoutine(probe->EveryFrame());
    engine::Tweens::Float(0, 1, 10, [&](float) { j.Add("Tween"); });
    probe->Invoke("Ping", 0);
    e.mainThread.Post([&] { j.Add("MainThread"); });
    e.Destroy(victim->sceneObject());
    e.LoadScene("Extra", engine::LoadSceneMode::Additive);
    j.Clear();
    e.Step(kStep);

    EXPECT_EQ(j.calls, (Calls{"MainThread", "Input", "Update", "Tween", "Routine", "Invoke", "Animation",
                              "LateUpdate", "Camera", "Destroyed", "SceneBuilt", "Draw"}));
    routine.Stop();
}

TEST(EngineFrame, ClockScalesCapsAndRefusesBadFrameTimes) {
    engine::Engine e;
    e.Step(kStep);
    EXPECT_EQ(e.time.frameCount, 1u);
    EXPECT_FLOAT_EQ(e.time.deltaTime, static_cast<float>(kStep));

    e.SetTimeScale(0.5f);
    e.Step(kStep);
    EXPECT_FLOAT_EQ(e.time.deltaTime, static_cast<float>(kStep * 0.5));
    EXPECT_FLOAT_EQ(e.time.unscaledDeltaTime, static_cast<float>(kStep));
    EXPECT_NEAR(e.time.time, kStep * 1.5, 1e-6);
    EXPECT_NEAR(e.time.unscaledTime, kStep * 2, 1e-6);

    e.SetTimeScale(0);
    e.Step(kStep);
    EXPECT_EQ(e.time.deltaTime, 0.0f);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);

    e.SetTimeScale(1);
    const double before = e.time.unscaledTime;
    for (double bad : {std::nan(""), -1.0, std::numeric_limits<double>::infinity()}) {
        e.Step(bad);
        EXPECT_EQ(e.time.unscaledDeltaTime, 0.0f);
    }
    EXPECT_EQ(e.time.unscaledTime, before);
    e.Step(5.0); // a stall becomes one capped frame
    EXPECT_FLOAT_EQ(e.time.deltaTime, e.options.maximumDeltaTime);
    EXPECT_EQ(e.time.frameCount, 7u);
}

TEST(EngineFrame, BadTimeScaleIsRefusedWithAWarning) {
    engine::Engine e;
    engine::LogCapture log;
    e.SetTimeScale(0.25f);
    e.SetTimeScale(-1);
    e.SetTimeScale(std::nanf(""));
    EXPECT_EQ(e.time.timeScale, 0.25f);
    EXPECT_EQ(log.Count("Ignoring time scale"), 2);
}

TEST(EngineFrame, HooksAddedByHooksDoNotBreakTheFrame) {
    engine::Engine e;
    int late = 0;
    e.AddHook(engine::Phase::Input, [&] {
        // Growing the list this hook is being called from.
        for (int i = 0; i < 16; ++i)
            e.AddHook(engine::Phase::Input, [&] { ++late; });
    });
    e.Step(kStep);
    e.Step(kStep);
    EXPECT_GT(late, 0);
}

// ---- destroys ----

TEST(EngineDestroy, TakesEffectAtTheEndOfTheFrame) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    engine::Engine e;
    auto* parent = e.CreateObject("Parent");
    auto* child = e.CreateObject("Child", parent);
    auto* pr = parent->AddComponent<Recorder>(&j, "P");
    child->AddComponent<Recorder>(&j, "C");
    engine::Ref<engine::SceneObject> refParent(parent), refChild(child);
    engine::Ref<Recorder> refComp(pr);
    e.Step(kStep);

    pr->onUpdate = [&](Recorder& self) {
        e.Destroy(self.sceneObject());
        e.Destroy(self.sceneObject()); // twice is once
        // Still usable for the rest of the frame.
        self.sceneObject()->transform().SetPosition({1, 2, 3});
        self.sceneObject()->name = "StillHere";
    };
    j.Clear();
    e.Step(kStep);
    EXPECT_EQ(refParent, nullptr);
    EXPECT_EQ(refChild, nullptr);
    EXPECT_EQ(refComp, nullptr);
    EXPECT_FALSE(refParent);
    // Parent first; every OnDisable before any OnDestroy; the late calls of the frame still came.
    EXPECT_EQ(j.calls, (Calls{"P:Update", "C:Update", "P:LateUpdate", "C:LateUpdate", "P:OnDisable",
                              "C:OnDisable", "P:OnDestroy", "C:OnDestroy"}));
    EXPECT_EQ(e.ObjectCount(), 0u);
    EXPECT_EQ(e.Find("StillHere"), nullptr);
}

TEST(EngineDestroy, DestroysRequestedByOnDestroyAreCarriedOutSafely) {
    // A's OnDestroy asks for C, which goes anyway with its parent B in the same pass.
    Journal j; // outlives the engine, whose shutdown still writes to it
    engine::Engine e;
    auto* a = e.CreateObject("A");
    auto* b = e.CreateObject("B");
    auto* c = e.CreateObject("C", b);
    auto* ra = a->AddComponent<Recorder>(&j, "A");
    auto* rc = c->AddComponent<Recorder>(&j, "C");
    ra->onDestroy = [&](Recorder&) { e.Destroy(c); };
    // And C's OnDestroy asks for one of its own object's components.
    rc->onDestroy = [&](Recorder& self) { e.Destroy(&self); };
    auto* d = e.CreateObject("D");
    auto* rd = d->AddComponent<Recorder>(&j, "D");
    rd->onDestroy = [&](Recorder& self) {
        e.Destroy(e.CreateObject("Spawned"));
        // Growing the component list of the object being taken down.
        for (int i = 0; i < 8; ++i)
            self.sceneObject()->AddComponent<Recorder>(&j, "Late");
    };
    e.Step(kStep);
    e.Destroy(a);
    e.Destroy(b);
    e.Destroy(d);
    e.Step(kStep);
    EXPECT_EQ(j.Count("C:OnDestroy"), 1);
    EXPECT_EQ(j.Count("Late:OnDestroy"), 8);
    EXPECT_EQ(e.ObjectCount(), 0u);
}

// ---- searches ----

namespace {
class Marker : public engine::Component {
    RUMBO_COMPONENT(Marker, engine::Component)
};
class OtherMarker : public engine::Component {
    RUMBO_COMPONENT(OtherMarker, engine::Component)
};
} // namespace

TEST(EngineSearch, FirstObjectOfTypeSkipsInactiveObjectsButFindsDisabledComponents) {
    engine::Engine e;
    auto* hidden = e.CreateObject("Hidden");
    hidden->AddComponent<Marker>();
    hidden->SetActive(false);
    auto* underHidden = e.CreateObject("UnderHidden", hidden);
    underHidden->AddComponent<Marker>();
    auto* off = e.CreateObject("Off")->AddComponent<Marker>();
    off->SetEnabled(false);
    e.CreateObject("Later")->AddComponent<Marker>();

    EXPECT_EQ(e.FindFirstObjectOfType<Marker>(), off);
    EXPECT_EQ(e.FindObjectsOfType<Marker>().size(), 2u);
    EXPECT_EQ(e.FindFirstObjectOfType<OtherMarker>(), nullptr);

    // Survivors are searched too.
    auto* keeper = e.CreateObject("Keeper");
    auto* kept = keeper->AddComponent<OtherMarker>();
    e.DontDestroyOnLoad(keeper);
    EXPECT_EQ(e.FindFirstObjectOfType<OtherMarker>(), kept);

    // An object on its way out is no longer found.
    e.Destroy(off->sceneObject());
    EXPECT_EQ(e.FindFirstObjectOfType<Marker>()->sceneObject()->name, "Later");
}

TEST(EngineSearch, FindByNameSeesOnlyActiveObjects) {
    engine::Engine e;
    auto* a = e.CreateObject("Name");
    auto* b = e.CreateObject("Name");
    a->SetActive(false);
    EXPECT_EQ(e.Find("Name"), b);
    EXPECT_EQ(e.Find("Missing"), nullptr);
}

namespace {
struct CountingService {
    explicit CountingService(engine::Engine&) { ++made; }
    static inline int made = 0;
};
} // namespace

TEST(EngineServices, MadeOnceOnFirstUse) {
    engine::Engine e;
    CountingService::made = 0;
    EXPECT_EQ(e.FindService<CountingService>(), nullptr);
    auto& s1 = e.GetService<CountingService>();
    auto& s2 = e.GetService<CountingService>();
    EXPECT_EQ(&s1, &s2);
    EXPECT_EQ(e.FindService<CountingService>(), &s1);
    EXPECT_EQ(CountingService::made, 1);
}
