#include "engine/animation/Animator.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Trace.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/render/TrailRenderer.h"

#include <gtest/gtest.h>

#include "TestNames.h"
#include "support/Frames.h"
#include <cmath>
#include <memory>
#include <vector>

using namespace engine;

namespace {

constexpr double kStep = 1.0 / 60.0;

// Records the animation events it receives, with the frame they arrived in.
class EventRecorder : public Component {
    RUMBO_COMPONENT(EventRecorder, Component)
public:
    struct Hit {
        std::string name;
        uint64_t frame;
        int arg;
    };
    std::vector<Hit> hits;
    void HitEvent() { hits.push_back({"HitEvent", Time::frameCount(), -1}); }
    void SetTrailParent(int type) { hits.push_back({"SetTrailParent", Time::frameCount(), type}); }
    RUMBO_MESSAGES(RUMBO_MESSAGE(EventRecorder, HitEvent), RUMBO_MESSAGE(EventRecorder, SetTrailParent))
};

// Notes which animator's event came when, in one list shared by several rigs.
class OrderRecorder : public Component {
    RUMBO_COMPONENT(OrderRecorder, Component)
public:
    std::vector<int>* log = nullptr;
    int id = 0;
    void SetTrailParent(int) { log->push_back(id); }
    RUMBO_MESSAGES(RUMBO_MESSAGE(OrderRecorder, SetTrailParent))
};

std::shared_ptr<AnimationClip> Clip(const char* name, float length, bool loop) {
    return std::make_shared<AnimationClip>(name, length, loop);
}

// A clip that holds the right hand at x = value (position keys at both ends).
std::shared_ptr<AnimationClip> HandAt(const char* name, float x, float length = 1, bool loop = true) {
    auto c = Clip(name, length, loop);
    c->AddPositionKey("RightHand", 0, {x, 0, 0});
    c->AddPositionKey("RightHand", length, {x, 0, 0});
    return c;
}

// Fighter with Hips > Spine > RightHand, an animator and an event recorder.
struct Rig {
    SceneObject* root;
    SceneObject* hand;
    Animator* animator;
    EventRecorder* recorder;
};

Rig MakeRig(Engine& e, std::shared_ptr<const AnimatorController> c) {
    SceneObject* root = e.CreateObject("Fighter");
    SceneObject* hips = e.CreateObject("Hips", root);
    SceneObject* spine = e.CreateObject("Spine", hips);
    SceneObject* hand = e.CreateObject("RightHand", spine);
    auto* rec = root->AddComponent<EventRecorder>();
    auto* anim = root->AddComponent<Animator>(std::move(c));
    return {root, hand, anim, rec};
}

void Steps(Engine& e, int n) {
    testsupport::FrameDriver(e).Step(n);
}

// Idle (loop) --AirKick--> Attack (0.5 s, once) --exit 1--> Idle; Attack --Dodge--> Dodge.
std::shared_ptr<AnimatorController> CombatController() {
    auto c = std::make_shared<AnimatorController>("Combat");
    c->AddFloat("InputMagnitude");
    c->AddTrigger("AirKick");
    c->AddTrigger("Dodge");
    c->AddState("Idle", HandAt("idle", 0));
    auto attack = HandAt("attack", 1, 0.5f, false);
    attack->AddEvent(0, "SetTrailParent", 3);
    attack->AddEvent(0.25f, "HitEvent");
    c->AddState("Attack", attack);
    c->AddState("Dodge", HandAt("dodge", 2, 0.5f, false));
    c->AddState("Player Dead", HandAt("dead", 3, 1, false));
    c->AddTransition("Idle", "Attack").If("AirKick");
    c->AddTransition("Attack", "Idle").ExitTime(1);
    c->AddTransition("Attack", "Dodge").If("Dodge");
    c->AddTransition("Dodge", "Idle").ExitTime(1);
    return c;
}

} // namespace

TEST(AnimatorParameters, DampedFloatFollowsTheSpringAndHoldsAtZeroDelta) {
    Engine e;
    auto c = std::make_shared<AnimatorController>("P");
    c->AddFloat("InputMagnitude");
    c->AddState("Idle", HandAt("idle", 0));
    Rig r = MakeRig(e, c);
    Animator& a = *r.animator;
    const float dt = static_cast<float>(kStep);

    // First step by hand: omega = 2 / 0.1 = 20, x = omega dt = 1/3,
    // decay = 1 / (1 + x + 0.48 x² + 0.235 x³) = 0.716656, out = 1 + (-1 - 1/3) × decay = 0.044459.
    a.SetFloat("InputMagnitude", 1, 0.1f, dt);
    EXPECT_NEAR(a.GetFloat("InputMagnitude"), 0.044459f, 1e-5);

    // dt 0 moves nothing, and the spring's speed is kept for the next real step.
    float before = a.GetFloat("InputMagnitude");
    a.SetFloat("InputMagnitude", 1, 0.1f, 0);
    EXPECT_EQ(a.GetFloat("InputMagnitude"), before);

    // Continuous solution at t = 0.1 s: 1 − (1 + ωt)e^(−ωt) = 1 − 3e^(−2) = 0.594; never above 1.
    float last = before;
    for (int i = 1; i < 6; ++i) {
        a.SetFloat("InputMagnitude", 1, 0.1f, dt);
        EXPECT_GE(a.GetFloat("InputMagnitude"), last);
        last = a.GetFloat("InputMagnitude");
    }
    EXPECT_NEAR(last, 0.594f, 0.01f);
    for (int i = 6; i < 60; ++i)
        a.SetFloat("InputMagnitude", 1, 0.1f, dt);
    EXPECT_NEAR(a.GetFloat("InputMagnitude"), 1.0f, 1e-4f);
    EXPECT_LE(a.GetFloat("InputMagnitude"), 1.0f);

    // A zero damping time sets it at once (the disabled-movement case).
    a.SetFloat("InputMagnitude", 0, 0, dt);
    EXPECT_EQ(a.GetFloat("InputMagnitude"), 0);
    a.SetFloat("InputMagnitude", 0.3f);
    EXPECT_EQ(a.GetFloat("InputMagnitude"), 0.3f);
}

TEST(AnimatorParameters, UnknownOrMistypedNamesWarnOnceAndChangeNothing) {
    Engine e;
    LogCapture log;
    auto c = CombatController();
    Rig r = MakeRig(e, c);
    for (int i = 0; i < 3; ++i)
        r.animator->SetFloat("Speed", 1);
    r.animator->SetBool("AirKick", true); // a trigger, not a bool
    EXPECT_EQ(log.Count("parameter 'Speed' does not exist"), 1);
    EXPECT_TRUE(log.Contains("parameter 'AirKick' is a trigger, not a bool"));
    EXPECT_FALSE(r.animator->IsTriggerSet("AirKick"));
    EXPECT_EQ(r.animator->GetFloat("Speed"), 0);
}

TEST(AnimatorParameters, IdsReachTheSameParametersAsNamesAndUnknownIdsWarnOnce) {
    Engine e;
    LogCapture log;
    auto c = CombatController();
    c->AddBool("Strafe");
    Rig r = MakeRig(e, c);
    Animator& a = *r.animator;
    constexpr int kInput = Animator::StringToHash("InputMagnitude");
    static_assert(kInput == AnimatorController::StringToHash("InputMagnitude"));
    EXPECT_NE(kInput, Animator::StringToHash("InputMagnitudf"));
    a.SetFloat(kInput, 0.75f);
    EXPECT_EQ(a.GetFloat("InputMagnitude"), 0.75f);
    a.SetFloat("InputMagnitude", 0.25f);
    EXPECT_EQ(a.GetFloat(kInput), 0.25f);
    // The damped form by id moves exactly as the one by name.
    Rig twin = MakeRig(e, c);
    twin.animator->SetFloat("InputMagnitude", 0.25f);
    for (int i = 0; i < 5; ++i) {
        a.SetFloat(kInput, 1, 0.2f, 1 / 60.0f);
        twin.animator->SetFloat("InputMagnitude", 1, 0.2f, 1 / 60.0f);
    }
    EXPECT_GT(a.GetFloat(kInput), 0.25f);
    EXPECT_EQ(a.GetFloat(kInput), twin.animator->GetFloat("InputMagnitude"));
    a.SetBool(Animator::StringToHash("Strafe"), true);
    EXPECT_TRUE(a.GetBool("Strafe"));
    for (int i = 0; i < 3; ++i)
        a.SetFloat(Animator::StringToHash("Speed"), 1);
    a.SetBool(Animator::StringToHash("AirKick"), true); // a trigger, not a bool
    EXPECT_EQ(log.Count(fmt::format("parameter '#{}' does not exist", Animator::StringToHash("Speed"))), 1);
    EXPECT_TRUE(log.Contains("parameter 'AirKick' is a trigger, not a bool"));
    EXPECT_FALSE(a.IsTriggerSet("AirKick"));
}

TEST(AnimatorTriggers, TakenTriggerIsConsumedAndAnUntakenOneStaysSet) {
    Engine e;
    Rig r = MakeRig(e, CombatController());
    Animator& a = *r.animator;
    Steps(e, 1);
    ASSERT_TRUE(a.IsInState("Idle"));

    // Idle has no way to "Dodge": the trigger waits.
    a.SetTrigger("Dodge");
    Steps(e, 5);
    EXPECT_TRUE(a.IsInState("Idle"));
    EXPECT_TRUE(a.IsTriggerSet("Dodge"));

    // "AirKick" is taken and consumed in the frame it was set; the stale "Dodge" fires from Attack
    // in the next frame.
    a.SetTrigger("AirKick");
    Steps(e, 1);
    EXPECT_TRUE(a.IsInState("Attack"));
    EXPECT_FALSE(a.IsTriggerSet("AirKick"));
    EXPECT_TRUE(a.IsTriggerSet("Dodge"));
    Steps(e, 1);
    EXPECT_TRUE(a.IsInState("Dodge"));
    EXPECT_FALSE(a.IsTriggerSet("Dodge"));

    // ResetTrigger withdraws a trigger before anything takes it.
    Steps(e, 40); // Dodge runs out back to Idle
    ASSERT_TRUE(a.IsInState("Idle"));
    a.SetTrigger("AirKick");
    a.ResetTrigger("AirKick");
    Steps(e, 1);
    EXPECT_TRUE(a.IsInState("Idle"));
}

TEST(AnimatorTriggers, SetTriggerAndPlayAreTraced) {
    Engine e;
    Rig r = MakeRig(e, CombatController());
    std::vector<nlohmann::json> records;
    int sink = Trace::AddSink([&](std::string_view ev, const nlohmann::json& f) {
        if (ev == "trigger") records.push_back(f);
    });
    r.animator->SetTrigger("AirKick");
    r.animator->Play("Player Dead");
    Trace::RemoveSink(sink);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], (nlohmann::json{{"object", "Fighter"}, {"name", "AirKick"}}));
    EXPECT_EQ(records[1], (nlohmann::json{{"object", "Fighter"}, {"name", "Player Dead"}}));
}

TEST(AnimatorStates, ExitTimeReturnsToIdleAfterTheClip) {
    Engine e;
    Rig r = MakeRig(e, CombatController());
    r.animator->SetTrigger("AirKick");
    Steps(e, 30); // frame 1 enters Attack and plays 1/60 s of it; frame 30 reaches 0.5 s
    EXPECT_TRUE(r.animator->IsInState("Attack"));
    EXPECT_NEAR(r.animator->normalizedTime(), 1.0f, 1e-4f);
    Steps(e, 1);
    EXPECT_TRUE(r.animator->IsInState("Idle"));
}

TEST(AnimatorStates, PlayByNameSwitchesAtOnceAndUnknownNamesChangeNothing) {
    Engine e;
    LogCapture log;
    Rig r = MakeRig(e, CombatController());
    Steps(e, 3);
    r.animator->Play("Player Dead");
    EXPECT_EQ(r.animator->currentStateName(), "Player Dead");
    EXPECT_EQ(r.animator->normalizedTime(), 0);
    Steps(e, 1);
    EXPECT_FLOAT_EQ(r.hand->transform().localPosition().x, 3);

    r.animator->Play("Flying");
    EXPECT_TRUE(log.Contains("state 'Flying' could not be found"));
    EXPECT_EQ(r.animator->currentStateName(), "Player Dead");

    r.animator->Play("Attack", 0.5f);
    EXPECT_TRUE(r.animator->IsInState("Attack"));
    EXPECT_FLOAT_EQ(r.animator->normalizedTime(), 0.5f);
}

namespace {
struct EventCase {
    float timeScale;
    bool loop;
    std::vector<uint64_t> frames; // frames in which HitEvent arrives within 150 frames
};
class AnimatorEventTiming : public ::testing::TestWithParam<EventCase> {};
} // namespace

TEST_P(AnimatorEventTiming, EventAtAnExactTimeFiresOnceInTheFrameThatReachesIt) {
    const EventCase& ec = GetParam();
    Engine e;
    auto c = std::make_shared<AnimatorController>("E");
    auto clip = HandAt("swing", 0, 1, ec.loop);
    clip->AddEvent(0.5f, "HitEvent");
    c->AddState("Swing", clip);
    Rig r = MakeRig(e, c);
    e.SetTimeScale(ec.timeScale);
    Steps(e, 150);
    std::vector<uint64_t> got;
    for (auto& h : r.recorder->hits)
        got.push_back(h.frame);
    EXPECT_EQ(got, ec.frames);
}

// The state plays from frame 1; at scale s the playhead after frame n is n × s / 60 seconds.
INSTANTIATE_TEST_SUITE_P(TimeScales, AnimatorEventTiming,
                         ::testing::Values(EventCase{1, false, {30}}, EventCase{0.5f, false, {60}},
                                           EventCase{0, false, {}}, EventCase{1, true, {30, 90, 150}},
                                           EventCase{0.5f, true, {60}}),
                         [](const ::testing::TestParamInfo<EventCase>& p) {
                             return std::string(p.param.loop ? "Looping" : "Once") + "Scale" +
                                    testnames::Number(p.param.timeScale);
                         });

TEST(AnimatorEvents, EventsAtTheStartAndWithAnIntArgumentReachTheComponents) {
    Engine e;
    Rig r = MakeRig(e, CombatController());
    Steps(e, 2);
    r.animator->SetTrigger("AirKick"); // set before frame 3's update, like an attack button
    Steps(e, 1);
    ASSERT_EQ(r.recorder->hits.size(), 1u);
    EXPECT_EQ(r.recorder->hits[0].name, "SetTrailParent");
    EXPECT_EQ(r.recorder->hits[0].arg, 3);
    EXPECT_EQ(r.recorder->hits[0].frame, 3u);
    // HitEvent at 0.25 s: Attack's playhead is k/60 after its k-th frame, so the 15th (frame 17).
    Steps(e, 20);
    ASSERT_EQ(r.recorder->hits.size(), 2u);
    EXPECT_EQ(r.recorder->hits[1].name, "HitEvent");
    EXPECT_EQ(r.recorder->hits[1].frame, 17u);
}

TEST(AnimatorEvents, AnEventNobodyTakesIsLogged) {
    Engine e;
    LogCapture log;
    auto c = std::make_shared<AnimatorController>("E");
    auto clip = HandAt("swing", 0, 1, false);
    clip->AddEvent(0.1f, "FootStep");
    c->AddState("Swing", clip);
    MakeRig(e, c);
    Steps(e, 10);
    EXPECT_TRUE(log.Contains("Message FootStep has no receiver on Fighter"));
}

TEST(AnimatorPose, BonesAreSceneNodesThatCarryWhatIsAttachedToThem) {
    Engine e;
    auto c = std::make_shared<AnimatorController>("Pose");
    auto clip = Clip("reach", 1, false);
    clip->AddPositionKey("RightHand", 0, {0, 0, 0});
    clip->AddPositionKey("RightHand", 1, {1, 0, 0});
    clip->AddRotationKey("Spine", 0, Vector3{0, 0, 0});
    clip->AddRotationKey("Spine", 1, Vector3{0, 90, 0});
    c->AddState("Reach", clip);
    Rig r = MakeRig(e, c);
    SceneObject* trail = e.CreateObject("Trail");
    trail->transform().SetPosition({0, 0, 1});
    trail->SetParent(r.hand); // keeps its world place

    Steps(e, 30); // playhead 0.5 s
    EXPECT_NEAR(r.hand->transform().localPosition().x, 0.5f, 1e-4f);
    EXPECT_NEAR(r.hand->parent()->transform().localEulerAngles().y, 45, 1e-2f);
    EXPECT_EQ(r.animator->GetBone("RightHand"), r.hand);
    // The trail rides on the hand: local (0, 0, 1) turned 45° about y from the hand's place.
    Vector3 expected = r.hand->transform().position() + Quaternion::Euler(0, 45, 0) * Vector3{0, 0, 1};
    EXPECT_EQ(trail->transform().position(), expected);
    // Hips has no curve: the animator leaves it alone.
    r.root->FindChild("Hips")->transform().SetLocalPosition({0, 2, 0});
    Steps(e, 1);
    EXPECT_EQ(r.root->FindChild("Hips")->transform().localPosition(), (Vector3{0, 2, 0}));
}

TEST(AnimatorPose, ABoneDestroyedMidPlayIsLeftAloneAndTheOthersStillMove) {
    // The animator learns of destroyed bones from the engine's count of destroyed objects, not by
    // testing every handle every frame: a bone that goes must drop out (no write to freed memory;
    // the sanitizer builds see one), and unrelated destroys must not silence the live bones.
    Engine e;
    auto c = std::make_shared<AnimatorController>("Pose");
    auto clip = Clip("sway", 1, true);
    clip->AddPositionKey("RightHand", 0, {0, 0, 0});
    clip->AddPositionKey("RightHand", 1, {1, 0, 0});
    clip->AddRotationKey("Spine", 0, Vector3{0, 0, 0});
    clip->AddRotationKey("Spine", 1, Vector3{0, 90, 0});
    c->AddState("Sway", clip);
    Rig r = MakeRig(e, c);
    SceneObject* spine = r.hand->parent();
    Steps(e, 6);
    e.Destroy(e.CreateObject("Bystander"));
    Steps(e, 6); // 0.2 s
    EXPECT_NEAR(r.hand->transform().localPosition().x, 0.2f, 1e-4f);
    e.Destroy(r.hand);
    Steps(e, 1);
    EXPECT_EQ(r.animator->GetBone("RightHand"), nullptr);
    Steps(e, 14); // 0.45 s
    EXPECT_NEAR(spine->transform().localEulerAngles().y, 40.5f, 1e-2f);
}

TEST(AnimatorPose, CrossfadeBlendsTheTwoStatesOverItsDuration) {
    Engine e;
    auto c = std::make_shared<AnimatorController>("Fade");
    c->AddTrigger("Go");
    c->AddState("A", HandAt("a", 0));
    c->AddState("B", HandAt("b", 1));
    c->AddTransition("A", "B").If("Go").Duration(0.25f);
    Rig r = MakeRig(e, c);
    Steps(e, 1);
    r.animator->SetTrigger("Go");
    Steps(e, 6); // 6/60 of 0.25 s faded in: weight 0.4
    EXPECT_TRUE(r.animator->isInTransition());
    EXPECT_NEAR(r.hand->transform().localPosition().x, 0.4f, 1e-4f);
    Steps(e, 9); // 15 frames = 0.25 s: done
    EXPECT_FALSE(r.animator->isInTransition());
    EXPECT_FLOAT_EQ(r.hand->transform().localPosition().x, 1);
}

TEST(AnimatorPose, BlendTreeWeighsItsClipsByTheParameter) {
    Engine e;
    auto c = std::make_shared<AnimatorController>("Enemy");
    c->AddFloat("StrafeDirection");
    // Left at -1, stand at 0, right at +1.
    c->AddBlendTree(
        "Strafe", "StrafeDirection",
        {{HandAt("right", 1, 0.8f), 1}, {HandAt("left", -1, 0.8f), -1}, {HandAt("stand", 0, 1.2f), 0}});
    Rig r = MakeRig(e, c);
    struct Row {
        float value, handX;
    };
    for (Row row : {Row{-1, -1}, Row{-0.25f, -0.25f}, Row{0.5f, 0.5f}, Row{1, 1}, Row{3, 1}, Row{-7, -1}}) {
        r.animator->SetFloat("StrafeDirection", row.value);
        Steps(e, 1);
        EXPECT_NEAR(r.hand->transform().localPosition().x, row.handX, 1e-5f) << "at " << row.value;
    }
}

TEST(AnimatorController, MistakesInTheDefinitionAreLoggedAndNeverFire) {
    Engine e;
    LogCapture log;
    auto c = std::make_shared<AnimatorController>("Broken");
    c->AddTrigger("Hit");
    c->AddState("Idle", HandAt("idle", 0));
    c->AddTransition("Idle", "Nowhere").If("Hit");
    c->AddAnyStateTransition("Idle").Greater("Hit", 1); // a trigger is not a number
    c->AddState("Idle", HandAt("again", 1));
    EXPECT_TRUE(log.Contains("to unknown state 'Nowhere'"));
    EXPECT_TRUE(log.Contains("cannot use trigger parameter 'Hit'"));
    EXPECT_TRUE(log.Contains("state 'Idle' is empty or declared twice"));
    Rig r = MakeRig(e, c);
    r.animator->SetTrigger("Hit");
    Steps(e, 3);
    EXPECT_TRUE(r.animator->IsInState("Idle"));
    EXPECT_TRUE(r.animator->IsTriggerSet("Hit"));
}

TEST(AnimatorSystem, OnlyEnabledAnimatorsOnActiveObjectsAdvance) {
    Engine e;
    Rig r = MakeRig(e, CombatController());
    auto& sys = e.GetService<AnimationSystem>();
    EXPECT_EQ(sys.count(), 1u);
    r.animator->SetEnabled(false);
    EXPECT_EQ(sys.count(), 0u);
    r.animator->SetTrigger("AirKick");
    Steps(e, 3);
    EXPECT_TRUE(r.animator->IsInState("Idle"));
    r.animator->SetEnabled(true);
    Steps(e, 1);
    EXPECT_TRUE(r.animator->IsInState("Attack"));
    e.Destroy(r.root);
    Steps(e, 1);
    EXPECT_EQ(sys.count(), 0u);
}

TEST(AnimatorSystem, AnimatorsTickInTheOrderTheyJoinedAfterOthersLeave) {
    Engine e;
    auto& sys = e.GetService<AnimationSystem>();
    std::vector<int> order;
    std::vector<Rig> rigs;
    for (int i = 0; i < 4; ++i) {
        rigs.push_back(MakeRig(e, CombatController()));
        auto* o = rigs.back().root->AddComponent<OrderRecorder>();
        o->log = &order;
        o->id = i;
    }
    rigs[1].animator->SetEnabled(false);
    rigs[1].animator->SetEnabled(true); // joins again, now last
    rigs[2].root->SetActive(false);
    EXPECT_EQ(sys.count(), 3u);
    for (Rig& r : rigs)
        r.animator->SetTrigger("AirKick");
    Steps(e, 1); // every attack sends SetTrailParent in its first frame
    EXPECT_EQ(order, (std::vector<int>{0, 3, 1}));
    rigs[2].root->SetActive(true);
    EXPECT_EQ(sys.count(), 4u);
}

// Headless, nothing draws: the bones stay where they are unless something below them reads them,
// and everything else an animator does is the same.
TEST(AnimatorPose, UndrawnPosesAreLeftOutButStatesAndEventsRunTheSame) {
    auto run = [](bool drawn, bool trail) {
        Engine e;
        e.GetService<AnimationSystem>().SetDrawn(drawn);
        Rig r = MakeRig(e, CombatController());
        SceneObject* trailObject = trail ? e.CreateObject("trail", r.hand) : nullptr;
        if (trailObject) trailObject->AddComponent<TrailRenderer>();
        Steps(e, 2);
        r.animator->SetTrigger("AirKick");
        std::vector<std::string> seen;
        float handX = 0;
        for (int i = 0; i < 40; ++i) {
            Steps(e, 1);
            seen.push_back(std::string(r.animator->currentStateName()));
            if (i == 10) handX = r.hand->transform().localPosition().x;
        }
        for (auto& h : r.recorder->hits)
            seen.push_back(h.name + "@" + std::to_string(h.frame));
        return std::make_pair(seen, handX);
    };
    auto [drawnSeen, drawnX] = run(true, false);
    auto [bareSeen, bareX] = run(false, false);
    auto [trailSeen, trailX] = run(false, true);
    EXPECT_EQ(bareSeen, drawnSeen);
    EXPECT_EQ(trailSeen, drawnSeen);
    EXPECT_FLOAT_EQ(drawnX, 1); // mid-attack
    EXPECT_FLOAT_EQ(bareX, 0);  // never posed
    EXPECT_FLOAT_EQ(trailX, 1); // posed for the trail on the hand
}

TEST(AnimatorPose, ATrailFindsTheAnimatorOfItsLimbAndLeavesItWhenDisabled) {
    Engine e;
    e.GetService<AnimationSystem>().SetDrawn(false);
    Rig r = MakeRig(e, CombatController());
    Rig other = MakeRig(e, CombatController());
    SceneObject* o = e.CreateObject("trail", r.hand);
    auto* trail = o->AddComponent<TrailRenderer>();
    EXPECT_EQ(Animator::PosingOf(o), r.animator);
    EXPECT_EQ(Animator::PosingOf(r.root), nullptr); // above the bones: not moved by the pose
    Steps(e, 1);
    EXPECT_EQ(r.animator->poseReaders(), 1);
    o->SetParent(other.hand, true);
    Steps(e, 1);
    EXPECT_EQ(r.animator->poseReaders(), 0);
    EXPECT_EQ(other.animator->poseReaders(), 1);
    trail->SetEnabled(false);
    EXPECT_EQ(other.animator->poseReaders(), 0);
}

TEST(AnimationClipTest, KeyRotationsFollowTheGreatArcClosely) {
    // Against a true slerp. The angle between two close rotations is 2 |q1 - q2| (radians) once
    // they are in the same hemisphere; an acos of their dot cannot resolve angles this small.
    auto angleBetween = [](Quaternion x, Quaternion y) {
        double sign = Quaternion::Dot(x, y) < 0 ? -1 : 1;
        double dx = x.x - sign * y.x, dy = x.y - sign * y.y, dz = x.z - sign * y.z, dw = x.w - sign * y.w;
        return 2 * std::sqrt(dx * dx + dy * dy + dz * dz + dw * dw) * 180 / 3.14159265358979;
    };
    struct Row {
        float keyAngle, bound;
    };
    for (Row row : {Row{0.5f, 0.001f}, Row{1.9f, 0.001f}, Row{1, 0.01f}, Row{30, 0.01f}, Row{90, 0.01f},
                    Row{120, 0.01f}, Row{179, 0.05f}})
        for (int i = 0; i <= 20; ++i) {
            float t = i / 20.0f;
            Quaternion a = Quaternion::Euler(10, 20, 0),
                       b = Quaternion::AngleAxis(row.keyAngle, Vector3{1, 2, 3}) * a;
            EXPECT_LT(angleBetween(AnimationClip::InterpolateRotation(a, b, t), Quaternion::Slerp(a, b, t)),
                      row.bound)
                << row.keyAngle << "° at t " << t;
        }
}

TEST(AnimationClipTest, TheKeyFoundLastGivesTheSameSamplesAsASearch) {
    AnimationClip clip("c", 2, true);
    // Uneven keys, two at the same time (a step), and times before the first and past the last.
    for (float t : {0.1f, 0.4f, 0.4f, 0.5f, 1.2f, 1.9f}) {
        clip.AddPositionKey("Hips", t, {t, t * t, -t});
        clip.AddRotationKey("Hips", t, Vector3{t * 40, t * 10, 0});
    }
    const BoneCurve& c = *clip.FindCurve("Hips");
    uint32_t posHint = 0, rotHint = 0;
    // Forward a frame at a time, then jumps back (a loop) and forward, and a stale hint.
    std::vector<float> times;
    for (int i = 0; i < 130; ++i)
        times.push_back(i / 60.0f);
    for (float t : {0.0f, 1.95f, 0.3f, 0.4f, 0.45f, 2.0f, 0.05f, 1.2f, 1.2f})
        times.push_back(t);
    // Bit for bit, not within the vector rules' tolerance.
    auto same3 = [](Vector3 x, Vector3 y) { return x.x == y.x && x.y == y.y && x.z == y.z; };
    auto same4 = [](Quaternion x, Quaternion y) {
        return x.x == y.x && x.y == y.y && x.z == y.z && x.w == y.w;
    };
    for (float t : times) {
        Vector3 p = AnimationClip::SamplePosition(c, t, {}),
                ph = AnimationClip::SamplePosition(c, t, {}, posHint);
        EXPECT_TRUE(same3(p, ph)) << t;
        Quaternion a, b, ah, bh;
        float f, fh;
        AnimationClip::LocateRotation(c, t, a, b, f);
        AnimationClip::LocateRotation(c, t, ah, bh, fh, rotHint);
        EXPECT_EQ(f, fh) << t;
        EXPECT_TRUE(same4(a, ah) && same4(b, bh)) << t;
    }
    uint32_t wild = 1000;
    EXPECT_TRUE(same3(AnimationClip::SamplePosition(c, 0.45f, {}, wild),
                      AnimationClip::SamplePosition(c, 0.45f, {})));
}
