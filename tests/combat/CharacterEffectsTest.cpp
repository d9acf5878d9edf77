// The punch effect, the attack trail and the expression keys.
#include "combat/AttackTrailController.h"
#include "combat/CharacterSkinController.h"
#include "combat/ParticleSystemScript.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Trace.h"
#include "engine/animation/Animator.h"
#include "engine/input/InputDevices.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TrailRenderer.h"
#include "game/RunSettings.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using engine::Vector2;
using engine::Vector3;
using testsupport::kFrame;

// The script fades the punch effect's material by its age, and Alpha() reads that fade back.
// Lifetime (1 s) is set longer than the emission duration (0.5 s), so a fade timed by the wrong
// one would show up in the tests.
struct PunchEffect {
    engine::Engine e;
    engine::ParticleSystem* particles = nullptr;
    rumbo::ParticleSystemScript* effect = nullptr;

    PunchEffect() {
        auto* o = e.CreateObject("punchParticle");
        particles = o->AddComponent<engine::ParticleSystem>();
        particles->playOnAwake = false;
        particles->looping = false;
        particles->duration = 0.5f;
        particles->startLifetime = 1.0f;
        effect = o->AddComponent<rumbo::ParticleSystemScript>();
        // One frame is run so that the script has been through its first frame before a test asks
        // it to play.
        e.Step(kFrame);
    }
    float Alpha() {
        return effect->sceneObject()->GetComponent<engine::ParticleSystemRenderer>()->material()->color().a;
    }
    void Step() { testsupport::FrameDriver(e).Step(); }
    void Run(double s) { testsupport::FrameDriver(e).RunFor(s); }
};

// An in-exponential fade keeps 1 - 2^(10(t-1)) of the opacity: about 0.97 at t = 0.5 and 0.5 at t
// = 0.9, hence the limits 0.9 and 0.6. At 1.05 s the lifetime is over and alpha must be exactly 0.
TEST(PunchEffect, PlaysAtThePointAndFadesOverItsLifetimeEndingSteeply) {
    PunchEffect p;
    p.effect->PlayParticleAtPosition({1, 2, 3});
    EXPECT_EQ(p.effect->transform().position(), Vector3(1, 2, 3));
    EXPECT_TRUE(p.particles->isPlaying());
    p.Run(0.5);
    EXPECT_GT(p.Alpha(), 0.9f) << "in-exponential: still nearly opaque halfway";
    p.Run(0.4);
    EXPECT_LT(p.Alpha(), 0.6f);
    p.Run(0.15);
    EXPECT_FLOAT_EQ(p.Alpha(), 0);
}

TEST(PunchEffect, ASecondPunchMovesRestartsAndFadesFromItsOwnStart) {
    PunchEffect p;
    p.effect->PlayParticleAtPosition({1, 0, 0});
    p.Run(0.9);
    ASSERT_LT(p.Alpha(), 0.6f);
    p.effect->PlayParticleAtPosition({0, 0, 5});
    p.Step();
    EXPECT_EQ(p.effect->transform().position(), Vector3(0, 0, 5));
    EXPECT_GT(p.Alpha(), 0.99f);
    // 1.4 s after the first punch its fade would have reached 0, so a high alpha here shows that
    // only the second punch drives the material.
    p.Run(0.5); // the first fade has ended; the second is halfway
    EXPECT_GT(p.Alpha(), 0.9f);
}

TEST(AttackTrail, LimbCodesPickTheLimbAndKeepTheWorldPlacement) {
    engine::Engine e;
    auto* body = e.CreateObject("Body");
    auto make = [&](const char* n, Vector3 p) {
        auto* o = e.CreateObject(n, body);
        o->transform().SetPosition(p);
        return o;
    };
    auto* rh = make("rightHand", {1, 1, 0});
    auto* lh = make("leftHand", {-1, 1, 0});
    auto* rf = make("rightFoot", {0.3f, 0, 0});
    auto* lf = make("leftFoot", {-0.3f, 0, 0});
    // The trail starts outside the body's hierarchy and away from the limbs, so a reparenting that
    // kept the local position instead of the world one would visibly move it.
    auto* trailObject = e.CreateObject("Trail");
    trailObject->transform().SetPosition({5, 5, 5});
    auto* controller = body->AddComponent<rumbo::AttackTrailController>();
    controller->trail = trailObject->AddComponent<engine::TrailRenderer>();
    controller->rightHand = rh;
    controller->leftHand = lh;
    controller->rightFoot = rf;
    controller->leftFoot = lf;

    // Codes 2 and 3 both mean the right foot, and 4 and -1 both end at the left foot.
    const std::pair<int, engine::SceneObject*> cases[] = {{0, rh}, {1, lh}, {2, rf},
                                                          {3, rf}, {4, lf}, {-1, lf}};
    for (auto [code, limb] : cases) {
        // The clips reach it through an animation event with an int parameter.
        body->SendMessage("SetTrailParent", code);
        EXPECT_EQ(trailObject->parent(), limb) << "limb code " << code;
        EXPECT_EQ(trailObject->transform().position(), Vector3(5, 5, 5));
    }
    // The trail hangs on the left foot after the last case, so raising the right foot must not
    // carry it. Once reparented, the foot's step of 1 along z takes it from (5, 5, 5) to (5, 5,
    // 6).
    rf->transform().SetPosition({0.3f, 1, 0});
    body->SendMessage("SetTrailParent", 2);
    rf->transform().Translate({0, 0, 1});
    EXPECT_EQ(trailObject->transform().position(), Vector3(5, 5, 6)) << "rides the new limb";
}

// A character with an expression controller and, optionally, two tagged eyes. Fired triggers are
// collected from the engine's trace, so tests can check their names and order without an animation
// graph.
struct SkinnedCharacter {
    engine::Engine e;
    engine::SceneObject* body = nullptr;
    engine::MeshRenderer* bodyRenderer = nullptr;
    engine::MeshRenderer* leftEye = nullptr;
    engine::MeshRenderer* rightEye = nullptr;
    std::vector<std::string> triggers;
    int sink = 0;

    explicit SkinnedCharacter(bool withEyes = true) {
        // The expression keys work only with this flag on. It belongs to the run settings, not to
        // this engine, so it is set again for each character.
        rumbo::RunSettings::Current().dev = true;
        // The sink captures this fixture by pointer, so it must be removed before the trigger list
        // is destroyed.
        sink = engine::Trace::AddSink([this](std::string_view ev, const nlohmann::json& f) {
            if (ev == "trigger") triggers.push_back(f.value("name", ""));
        });
        body = e.CreateObject("Character");
        body->AddComponent<engine::Animator>();
        bodyRenderer = body->AddComponent<engine::MeshRenderer>();
        // Body and eyes start on one material on purpose: an expression written to it directly
        // would shift the body's texture as well.
        auto shared = std::make_shared<engine::Material>();
        bodyRenderer->SetSharedMaterial(shared);
        if (withEyes) {
            for (auto** eye : {&leftEye, &rightEye}) {
                auto* o = e.CreateObject("Eye", body);
                o->tag = "PlayerEyes";
                *eye = o->AddComponent<engine::MeshRenderer>();
                (*eye)->SetSharedMaterial(shared); // shared with the body until one asks for its own
            }
        }
        // Added after the eyes exist and are tagged, so they can be found when the controller sets
        // itself up in the frame below.
        body->AddComponent<rumbo::CharacterSkinController>();
        e.Step(kFrame);
    }
    // Runs before the members are destroyed, so nothing traced during the engine's teardown
    // reaches the list.
    ~SkinnedCharacter() { engine::Trace::RemoveSink(sink); }
    // All keys go down before one frame is stepped, so they arrive together. The second frame
    // takes the releases, leaving the keys up for the next press.
    void Press(std::initializer_list<engine::Key> keys) {
        auto& devices = e.GetService<engine::InputDevices>();
        for (auto k : keys)
            devices.QueueKey(k, true);
        e.Step(kFrame);
        for (auto k : keys)
            devices.QueueKey(k, false);
        e.Step(kFrame);
    }
    // Reads through sharedMaterial() because asking for the renderer's own material would create
    // one and spoil the hasOwnMaterial() checks.
    static Vector2 Offset(engine::MeshRenderer* r) {
        return r->sharedMaterial()->GetTextureOffset("_MainTex");
    }
};

TEST(Expressions, EachKeyShowsItsExpressionAndFiresItsTrigger) {
    SkinnedCharacter c;
    // Digit1 comes last so that its zero offset is a real return from the "dead" face and not just
    // the starting value.
    const std::tuple<engine::Key, Vector2, const char*> cases[] = {
        {engine::Key::Digit2, {0.66f, 0}, "angry"},
        {engine::Key::Digit3, {0.33f, 0}, "happy"},
        {engine::Key::Digit4, {0.33f, 0.66f}, "dead"},
        {engine::Key::Digit1, {0, 0}, "normal"},
    };
    for (auto [key, offset, trigger] : cases) {
        // Cleared each time, so the comparison below also fails if a key fires twice or fires an
        // extra trigger.
        c.triggers.clear();
        c.Press({key});
        EXPECT_EQ(SkinnedCharacter::Offset(c.leftEye), offset) << trigger;
        EXPECT_EQ(SkinnedCharacter::Offset(c.rightEye), offset) << trigger;
        EXPECT_EQ(c.triggers, (std::vector<std::string>{trigger}));
    }
    EXPECT_EQ(SkinnedCharacter::Offset(c.bodyRenderer), Vector2(0, 0))
        << "the body's material is not the eyes'";
    EXPECT_FALSE(c.bodyRenderer->hasOwnMaterial());
}

TEST(Expressions, TwoKeysInOneFrameApplyInKeyOrder) {
    SkinnedCharacter c;
    // Queued as 3 then 2, the reverse of the expected result, so the order cannot come from the
    // queue.
    c.Press({engine::Key::Digit3, engine::Key::Digit2});
    EXPECT_EQ(SkinnedCharacter::Offset(c.leftEye), Vector2(0.33f, 0)) << "happy, key 3, is applied last";
    EXPECT_EQ(c.triggers, (std::vector<std::string>{"angry", "happy"}));
}

TEST(Expressions, WithoutEyesOnlyTheTriggersFire) {
    // Both eye pointers stay null here, so only the triggers and the body can be checked.
    SkinnedCharacter c(/*withEyes=*/false);
    c.Press({engine::Key::Digit4});
    EXPECT_EQ(c.triggers, (std::vector<std::string>{"dead"}));
    EXPECT_FALSE(c.bodyRenderer->hasOwnMaterial());
}

TEST(Expressions, KeysAreADevelopmentFacility) {
    SkinnedCharacter c;
    // Turned off after the controller's first frame, which shows the flag is obeyed when a key is
    // pressed and not only at setup.
    rumbo::RunSettings::Current().dev = false;
    c.Press({engine::Key::Digit2});
    EXPECT_TRUE(c.triggers.empty());
    EXPECT_EQ(SkinnedCharacter::Offset(c.leftEye), Vector2(0, 0));
}

TEST(Skins, TheLookWornDyesTheOutfitAndLightsTheEyesAndTheFirstPutsTheCharacterBack) {
    engine::Engine e;
    engine::LogCapture log;
    engine::SceneObject* body = e.CreateObject("Character");
    body->AddComponent<engine::Animator>();
    auto jacket = std::make_shared<engine::Material>();
    jacket->SetColor({0.1f, 0.2f, 0.8f, 1});
    // Both textures are plain white, so the checks tell them apart by identity, not by content.
    auto own = engine::Texture::Deferred("own", 4, 4, engine::Color::white(), nullptr);
    auto dye = engine::Texture::Deferred("dye", 4, 4, engine::Color::white(), nullptr);
    jacket->SetTexture("_MainTex", own);
    body->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(jacket);
    engine::SceneObject* eyeObject = e.CreateObject("Eye", body);
    eyeObject->tag = rumbo::CharacterSkinController::kEyesTag;
    auto* eye = eyeObject->AddComponent<engine::MeshRenderer>();
    eye->SetSharedMaterial(std::make_shared<engine::Material>());
    auto* skin = body->AddComponent<rumbo::CharacterSkinController>();
    skin->albedoList = {own, dye};
    skin->eyeColors = {engine::Color::black(), {0.2f, 0.8f, 1, 1}};
    // Pairs the jacket's material with the shade it takes when dyed. Its own colour is in no list,
    // so returning to look 0 depends on the controller having kept it before the first dye.
    skin->outfit = {{jacket, {0.7f, 0.7f, 0.7f, 1}}};
    // Set before the first frame, which must put the look on without a call to Wear.
    skin->body = 1; // as a save that bought the second look
    e.Step(kFrame);
    EXPECT_EQ(jacket->mainTexture(), dye);
    EXPECT_EQ(jacket->color(), engine::Color(0.7f, 0.7f, 0.7f, 1)) << "the dye's shade, not the own colour";

    // The two indices are independent: body look 0 restores texture and colour while eye colour 1
    // is lit.
    skin->Wear(0, 1);
    EXPECT_EQ(jacket->mainTexture(), own);
    EXPECT_EQ(jacket->color(), engine::Color(0.1f, 0.2f, 0.8f, 1));
    EXPECT_EQ(eye->sharedMaterial()->GetColor("_EmissionColor"), engine::Color(0.2f, 0.8f, 1, 1));

    // Each list has two entries, so the valid indices are 0 and 1. Each bad index is logged once,
    // and the worn eye index stays 1.
    skin->Wear(2, 5); // beyond both lists: said, and nothing changes
    EXPECT_EQ(log.Count("no body texture at index 2"), 1);
    EXPECT_EQ(log.Count("no eye colour at index 5"), 1);
    EXPECT_EQ(jacket->mainTexture(), own);
    EXPECT_EQ(skin->eyes, 1);
}

TEST(Skins, TheFirstLookTouchesNothing) {
    SkinnedCharacter c;
    auto* skin = c.body->GetComponent<rumbo::CharacterSkinController>();
    EXPECT_EQ(skin->body, 0);
    EXPECT_FALSE(c.leftEye->hasOwnMaterial());
    EXPECT_FALSE(c.bodyRenderer->hasOwnMaterial());
    // Even writing black would add the property, so its absence shows that no eye colour was
    // written at all.
    EXPECT_FALSE(c.bodyRenderer->sharedMaterial()->HasProperty("_EmissionColor"));
}

} // namespace
