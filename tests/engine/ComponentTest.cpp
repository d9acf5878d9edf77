// Life points of a component, checked call by call with a recording component.
#include "Recorder.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"

#include <gtest/gtest.h>

using enginetest::Journal;
using enginetest::kStep;
using enginetest::Recorder;
using Calls = std::vector<std::string>;

TEST(ComponentLife, AwakeAndOnEnableAtOnceThenStartBeforeTheFirstUpdate) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    engine::Engine e;
    auto* o = e.CreateObject("A");
    o->AddComponent<Recorder>(&j, "A");
    EXPECT_EQ(j.Of("A"), (Calls{"Awake", "OnEnable"}));
    e.Step(kStep);
    EXPECT_EQ(j.Of("A"), (Calls{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
    j.Clear();
    e.Step(kStep);
    EXPECT_EQ(j.Of("A"), (Calls{"Update", "LateUpdate"}));
}

TEST(ComponentLife, InactiveObjectGetsNothingUntilActivatedAndNoPerFrameCallsWhileInactive) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    engine::Engine e;
    auto* o = e.CreateObject("A");
    o->SetActive(false);
    o->AddComponent<Recorder>(&j, "A");
    e.Step(kStep);
    e.Step(kStep);
    EXPECT_TRUE(j.calls.empty());

    o->SetActive(true);
    EXPECT_EQ(j.Of("A"), (Calls{"Awake", "OnEnable"}));
    e.Step(kStep);
    o->SetActive(false);
    j.Clear();
    e.Step(kStep);
    e.Step(kStep);
    EXPECT_TRUE(j.calls.empty());

    // Coming back: OnEnable again, but Awake and Start only ever once.
    o->SetActive(true);
    e.Step(kStep);
    EXPECT_EQ(j.Of("A"), (Calls{"OnEnable", "Update", "LateUpdate"}));
}

TEST(ComponentLife, ParentDeactivationSilencesTheChildren) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    engine::Engine e;
    auto* parent = e.CreateObject("P");
    auto* child = e.CreateObject("C", parent);
    child->AddComponent<Recorder>(&j, "C");
    e.Step(kStep);
    parent->SetActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    j.Clear();
    e.Step(kStep);
    EXPECT_EQ(j.calls, (Calls{}));
    parent->SetActive(true);
    e.Step(kStep);
    EXPECT_EQ(j.Of("C"), (Calls{"OnEnable", "Update", "LateUpdate"}));
}

TEST(ComponentLife, DisabledComponentOnActiveObjectIsAwokenButNotStartedOrUpdated) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    engine::Engine e;
    auto* o = e.CreateObject("A");
    o->SetActive(false);
    auto* r = o->AddComponent<Recorder>(&j, "A");
    r->SetEnabled(false);
    o->SetActive(true); // Awake even though disabled; nothing else
    e.Step(kStep);
    e.Step(kStep);
    EXPECT_EQ(j.Of("A"), (Calls{"Awake"}));

    r->SetEnabled(true);
    e.Step(kStep);
    EXPECT_EQ(j.Of("A"), (Calls{"Awake", "OnEnable", "Start", "Update", "LateUpdate"}));
}

TEST(ComponentLife, TogglingEnabledPairsOnEnableWithOnDisableAndStartsOnce) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    engine::Engine e;
    auto* r = e.CreateObject("A")->AddComponent<Recorder>(&j, "A");
    e.Step(kStep);
    j.Clear();
    r->SetEnabled(false);
    r->SetEnabled(false); // no second OnDisable
    e.Step(kStep);
    r->SetEnabled(true);
    e.Step(kStep);
    EXPECT_EQ(j.Of("A"), (Calls{"OnDisable", "OnEnable", "Update", "LateUpdate"}));
    EXPECT_TRUE(r->isActiveAndEnabled());
}

TEST(ComponentLife, ComponentAddedDuringUpdateStartsBeforeItsFirstLateUpdate) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    engine::Engine e;
    auto* host = e.CreateObject("Host");
    auto* other = e.CreateObject("Other");
    auto* a = host->AddComponent<Recorder>(&j, "A");
    e.Step(kStep);
    a->onUpdate = [&](Recorder& self) {
        other->AddComponent<Recorder>(&j, "B");
        self.onUpdate = nullptr;
    };
    j.Clear();
    e.Step(kStep);
    // B missed this frame's Update phase; Start still comes before its first per-frame call.
    EXPECT_EQ(j.Of("B"), (Calls{"Awake", "OnEnable", "Start", "LateUpdate"}));
    j.Clear();
    e.Step(kStep);
    EXPECT_EQ(j.Of("B"), (Calls{"Update", "LateUpdate"}));
}

TEST(ComponentLife, EnabledAfterTheUpdatePhaseStartsBeforeLateUpdate) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    engine::Engine e;
    auto* late = e.CreateObject("L")->AddComponent<Recorder>(&j, "L");
    late->SetEnabled(false);
    e.Step(kStep);
    // Switched on from the routine/tween part of the frame, i.e. after Update.
    e.AddHook(engine::Phase::Animation, [&] { late->SetEnabled(true); });
    j.Clear();
    e.Step(kStep);
    EXPECT_EQ(j.Of("L"), (Calls{"OnEnable", "Start", "LateUpdate"}));
}

TEST(ComponentLife, AwakeThatDeactivatesItsObjectGetsNoOnEnableOrStart) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    engine::Engine e;
    // The hook has to be in place before Awake, so the object waits inactive until it is set.
    auto* o2 = e.CreateObject("B");
    o2->SetActive(false);
    auto* b = o2->AddComponent<Recorder>(&j, "B");
    b->onAwake = [](Recorder& self) { self.sceneObject()->SetActive(false); };
    o2->SetActive(true);
    e.Step(kStep);
    EXPECT_EQ(j.Of("B"), (Calls{"Awake"}));
    EXPECT_FALSE(o2->activeSelf());
}

TEST(ComponentLife, DestroyingOneComponentLeavesTheObjectAndItsOtherComponents) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    engine::Engine e;
    auto* o = e.CreateObject("A");
    auto* a = o->AddComponent<Recorder>(&j, "A");
    o->AddComponent<Recorder>(&j, "B");
    e.Step(kStep);
    engine::Ref<Recorder> ra(a);
    e.Destroy(a);
    j.Clear();
    e.Step(kStep);
    // Still called in the frame of the destroy; gone at its end.
    EXPECT_EQ(j.Of("A"), (Calls{"Update", "LateUpdate", "OnDisable", "OnDestroy"}));
    EXPECT_EQ(ra, nullptr);
    EXPECT_EQ(o->components().size(), 1u);
    j.Clear();
    e.Step(kStep);
    EXPECT_EQ(j.Of("A"), (Calls{}));
    EXPECT_EQ(j.Of("B"), (Calls{"Update", "LateUpdate"}));
}

TEST(ComponentLife, DestroyedWhileStillWaitingForItsStart) {
    // Disabled since Awake, so Start is still pending when the destroy takes effect.
    Journal j;
    engine::Engine e;
    auto* o = e.CreateObject("A");
    o->AddComponent<Recorder>(&j, "A")->SetEnabled(false);
    auto* lone = e.CreateObject("B")->AddComponent<Recorder>(&j, "B");
    lone->SetEnabled(false);
    e.Destroy(o);
    e.Destroy(lone);
    e.Step(kStep);
    e.Step(kStep);
    EXPECT_EQ(j.Of("A"), (Calls{"Awake", "OnEnable", "OnDisable", "OnDestroy"}));
    EXPECT_EQ(j.Of("B"), (Calls{"Awake", "OnEnable", "OnDisable", "OnDestroy"}));
}

TEST(ComponentLife, NeverActiveComponentGetsNoOnDestroy) {
    Journal j; // outlives the engine, whose shutdown still writes to it
    engine::Engine e;
    auto* o = e.CreateObject("A");
    o->SetActive(false);
    o->AddComponent<Recorder>(&j, "A");
    e.Destroy(o);
    e.Step(kStep);
    EXPECT_TRUE(j.calls.empty());
}

TEST(ComponentLife, EngineShutdownDisablesAndDestroysEverything) {
    Journal j;
    {
        engine::Engine e;
        e.CreateObject("A")->AddComponent<Recorder>(&j, "A");
        e.Step(kStep);
        j.Clear();
    }
    EXPECT_EQ(j.Of("A"), (Calls{"OnDisable", "OnDestroy"}));
}

// ---- delayed calls by name ----

namespace {
class Pinger : public engine::Component {
    RUMBO_COMPONENT(Pinger, engine::Component)
public:
    std::vector<uint64_t> pings; // frames in which Ping ran
    void Ping() { pings.push_back(engine::Time::frameCount()); }
    RUMBO_MESSAGES(RUMBO_MESSAGE(Pinger, Ping))
};
} // namespace

TEST(ComponentInvoke, FallsDueOnScaledTime) {
    struct Case {
        float timeScale;
        float delay;
        std::vector<uint64_t> expected;
    };
    // 0.5 s at 60 frames per second is frame 30; at half speed frame 60; paused, never.
    // A delay of 0 still waits for the next frame.
    for (const Case& c : {Case{1, 0.5f, {30}}, Case{0.5f, 0.5f, {60}}, Case{0, 0.5f, {}}, Case{1, 0, {1}}}) {
        SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << " delay " << c.delay);
        engine::Engine e;
        e.SetTimeScale(c.timeScale);
        auto* p = e.CreateObject("P")->AddComponent<Pinger>();
        p->Invoke("Ping", c.delay);
        EXPECT_TRUE(p->IsInvoking("Ping"));
        for (int i = 0; i < 90; ++i)
            e.Step(kStep);
        EXPECT_EQ(p->pings, c.expected);
    }
}

namespace {
// Asks for a call with no delay from inside its own Update, once, in the frame `askIn`.
class UpdatePinger : public engine::Component {
    RUMBO_COMPONENT(UpdatePinger, engine::Component)
public:
    uint64_t askIn = 3;
    std::vector<uint64_t> pings;
    void Update() override {
        if (engine::Time::frameCount() == askIn) Invoke("Ping", 0);
    }
    void Ping() { pings.push_back(engine::Time::frameCount()); }
    RUMBO_MESSAGES(RUMBO_MESSAGE(UpdatePinger, Ping))
};
} // namespace

TEST(ComponentInvoke, ADelayOfZeroAskedInUpdateFallsDueNextFrameNotInTheSameOne) {
    // Delayed calls fall due after Update in the frame order; a call asked for no delay during
    // Update waits for the next frame, as one asked before any frame does.
    engine::Engine e;
    auto* p = e.CreateObject("P")->AddComponent<UpdatePinger>();
    for (int i = 0; i < 6; ++i)
        e.Step(kStep);
    EXPECT_EQ(p->pings, (std::vector<uint64_t>{4}));
}

TEST(ComponentInvoke, CancelledDestroyedAndUnknownCallsDoNothingHarmful) {
    engine::Engine e;
    engine::LogCapture log;
    auto* p = e.CreateObject("P")->AddComponent<Pinger>();
    p->Invoke("Ping", 0.1f);
    p->CancelInvoke("Ping");
    EXPECT_FALSE(p->IsInvoking("Ping"));

    auto* doomed = e.CreateObject("D")->AddComponent<Pinger>();
    doomed->Invoke("Ping", 0.1f);
    e.Destroy(doomed->sceneObject());

    p->Invoke("Pong", 0.1f);
    for (int i = 0; i < 20; ++i)
        e.Step(kStep);
    EXPECT_TRUE(p->pings.empty());
    EXPECT_EQ(log.Count("Trying to invoke Pong on P"), 1);
}
