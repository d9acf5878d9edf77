// The cues beside the fight's rules (warning marker and sound, off-screen arrows, see-through
// occluders, impact, shake, hit-stop, combo count, hints) and the difficulty and comfort settings,
// in a level as the game loads it.
#include "FightLevel.h"

#include "engine/audio/AudioSource.h"
#include "engine/camera/CameraRig.h"
#include "engine/input/InputDevices.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/PoseHold.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchField.h"
#include "engine/ui/UIDrawItem.h"
#include "engine/ui/UIEventSystem.h"
#include "feedback/AttackCue.h"
#include "feedback/ComboCounter.h"
#include "feedback/CounterReward.h"
#include "feedback/FightHints.h"
#include "feedback/HitFeedback.h"
#include "feedback/LoadingTip.h"
#include "feedback/OccluderFade.h"
#include "feedback/OffscreenArrows.h"
#include "game/PlayOptions.h"
#include "hud/PlayOptionRows.h"
#include "player/MovementInput.h"

#include <gtest/gtest.h>

#include <set>

namespace rumbo::contenttest {
namespace {

using engine::Vector3;

std::vector<engine::MeshRenderer*> Renderers(engine::SceneObject* o) {
    std::vector<engine::MeshRenderer*> out;
    o->GetComponentsInChildren<engine::MeshRenderer>(out, true);
    return out;
}

bool AllEnabled(engine::SceneObject* o, bool on) {
    for (auto* r : Renderers(o))
        if (r->enabled() != on) return false;
    return true;
}

TEST(FightCues, AWarnedEnemyShowsItsMarkerAndWindsUpAndNothingElseDoes) {
    for (const char* env : {"Environment1", "Environment2", "Environment3"}) {
        SCOPED_TRACE(env);
        FightLevel level(env);
        level.Tap();
        auto enemies = level.enemies();
        ASSERT_GE(enemies.size(), 2u);
        auto* cue = enemies[0]->GetComponent<feedback::AttackCue>();
        ASSERT_NE(cue, nullptr);
        ASSERT_TRUE(cue->marker);
        EXPECT_TRUE(cue->marker->activeInHierarchy());
        EXPECT_TRUE(AllEnabled(cue->marker.get(), false));

        enemies[0]->SetAttack();
        level.Step();
        EXPECT_TRUE(cue->showing());
        EXPECT_TRUE(AllEnabled(cue->marker.get(), true));
        EXPECT_TRUE(cue->windUp->isPlaying());
        EXPECT_TRUE(AllEnabled(enemies[1]->GetComponent<feedback::AttackCue>()->marker.get(), false));
        // The punch is still the enemy's own first sound.
        EXPECT_NE(enemies[0]->GetComponent<engine::AudioSource>(), cue->windUp.get());

        level.combat()->OnCounterAttack.Invoke(enemies[0]); // the attack is dropped
        level.Step();
        EXPECT_FALSE(cue->showing());
        EXPECT_TRUE(AllEnabled(cue->marker.get(), false));
    }
}

TEST(FightCues, AMarkerNearTheCameraKeepsItsSizeOnScreenInsteadOfCoveringTheView) {
    FightLevel level("Environment1");
    level.Tap();
    auto enemies = level.enemies();
    ASSERT_FALSE(enemies.empty());
    auto* cue = enemies[0]->GetComponent<feedback::AttackCue>();
    enemies[0]->SetAttack();
    level.Step();
    ASSERT_TRUE(cue->showing());
    const engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    auto sizeAt = [&](float distance) {
        Vector3 forward = cam->transform().forward();
        forward.y = 0;
        enemies[0]->transform().SetPosition(cam->transform().position() + forward.normalized() * distance);
        level.Step();
        return cue->marker->transform().localScale().x;
    };
    const float far = sizeAt(14);
    const float near = sizeAt(2.5f);
    // Beyond ten units it is drawn at its full size; at 2.5 units a quarter of that (pulse aside).
    EXPECT_LT(near, 0.45f * far);
    EXPECT_GT(near, 0.15f * far);
}

TEST(FightCues, AnArrowPointsAtAWarnedAttackerOutOfSight) {
    engine::Engine e;
    auto* o = e.CreateObject("cam");
    auto* cam = o->AddComponent<engine::Camera>();
    const engine::Vector2 screen{1280, 720};
    EXPECT_FALSE(feedback::OffscreenArrows::PlacementFor(*cam, {0, 0, 10}, screen)); // in sight

    auto right = feedback::OffscreenArrows::PlacementFor(*cam, {40, 0, 5}, screen);
    ASSERT_TRUE(right);
    EXPECT_NEAR(right->pixel.x, 1280 - feedback::OffscreenArrows::kEdgeMargin, 1);
    EXPECT_NEAR(right->degrees, -90, 8); // pointing right

    auto behind = feedback::OffscreenArrows::PlacementFor(*cam, {0, -1, -5}, screen);
    ASSERT_TRUE(behind);
    EXPECT_NEAR(behind->pixel.y, feedback::OffscreenArrows::kEdgeMargin, 1); // bottom edge
    EXPECT_NEAR(std::fabs(behind->degrees), 180, 1);                         // pointing down
}

TEST(FightCues, AnArrowShowsInTheLevelOnlyWhileTheAttackerIsOutOfSight) {
    FightLevel level("Environment2");
    level.Tap();
    auto* arrows = level.engine.FindFirstObjectOfType<feedback::OffscreenArrows>();
    ASSERT_NE(arrows, nullptr);
    ASSERT_FALSE(arrows->arrows.empty());
    EnemyScript* enemy = level.enemies()[0];
    enemy->SetAttack();
    // Behind the camera.
    const Vector3 eye = engine::Camera::main()->transform().position();
    const Vector3 back = engine::Camera::main()->transform().forward() * -3.0f;
    enemy->transform().SetPosition({eye.x + back.x, 0, eye.z + back.z});
    level.Step();
    EXPECT_TRUE(arrows->arrows[0]->enabled());
    enemy->StopMoving();
    level.combat()->OnCounterAttack.Invoke(enemy);
    level.Step();
    EXPECT_FALSE(arrows->arrows[0]->enabled());
}

TEST(FightCues, AnEnemyBetweenTheCameraAndThePlayerIsDrawnSeeThroughAndThenAsBefore) {
    FightLevel level("Environment1");
    level.Tap();
    level.RunFor(1.0);
    auto* fade = level.engine.FindFirstObjectOfType<feedback::OccluderFade>();
    ASSERT_NE(fade, nullptr);
    EnemyScript* enemy = level.enemies()[0];
    auto parts = Renderers(enemy->sceneObject());
    std::vector<engine::Color> before;
    for (auto* r : parts)
        before.push_back(r->sharedMaterial()->color());

    // Halfway along the line from the camera to the player.
    const Vector3 eye = engine::Camera::main()->transform().position();
    const Vector3 p = level.player()->transform().position();
    auto place = [&] { enemy->transform().SetPosition({(eye.x + p.x) / 2, p.y, (eye.z + p.z) / 2}); };
    for (int i = 0; i < 30; ++i) {
        place();
        level.Step();
    }
    EXPECT_NEAR(fade->AlphaOf(enemy), feedback::OccluderFade::kFadedAlpha, 1e-4);
    EXPECT_LT(parts[0]->sharedMaterial()->color().a, before[0].a);
    for (auto* r : Renderers(enemy->GetComponent<feedback::AttackCue>()->marker.get()))
        EXPECT_EQ(r->sharedMaterial()->color().a, 1); // the marker never fades

    enemy->transform().SetPosition(p + Vector3(6, 0, 6));
    level.RunFor(0.5);
    EXPECT_EQ(fade->AlphaOf(enemy), 1);
    for (size_t i = 0; i < parts.size(); ++i)
        EXPECT_EQ(parts[i]->sharedMaterial()->color(), before[i]);
}

TEST(FightCues, ALandedBlowFlashesShakesWithItsWeightAndHoldsThePairForSeventyMilliseconds) {
    FightLevel level("Environment1");
    level.Tap();
    auto* feedback = level.player()->GetComponent<feedback::HitFeedback>();
    ASSERT_NE(feedback, nullptr);
    auto enemies = level.enemies();
    EnemyScript* enemy = enemies[0];

    // Weight: an ordinary blow, a knock-out, the final blow.
    EXPECT_EQ(feedback->BlowStrength(*enemy), feedback::HitFeedback::kBlowShake);
    enemy->health = 1;
    EXPECT_EQ(feedback->BlowStrength(*enemy), feedback::HitFeedback::kKnockOutShake);
    enemy->health = 3;

    const double scale = level.engine.time.timeScale;
    const double gameTime = level.engine.time.time;
    level.combat()->OnHit.Invoke(enemy);
    auto& hold = level.engine.GetService<engine::PoseHold>();
    EXPECT_NE(hold.Held(*Renderers(enemy->sceneObject())[0]), nullptr);
    EXPECT_NE(hold.Held(*Renderers(level.player())[0]), nullptr);
    EXPECT_EQ(hold.Held(*Renderers(enemies[1]->sceneObject())[0]), nullptr);
    EXPECT_EQ(level.engine.time.timeScale, scale); // the game clock runs on
    // The flash plays at the contact point, in front of the enemy as the camera sees it.
    auto* flash = feedback->impact.get();
    EXPECT_TRUE(flash->isPlaying() || flash->particleCount() > 0);
    const Vector3 eye = engine::Camera::main()->transform().position();
    EXPECT_LT(Vector3::Distance(flash->transform().position(), eye),
              Vector3::Distance(enemy->transform().position() + Vector3::up() * 1.25f, eye));
    level.Step();
    EXPECT_GT(level.engine.GetService<engine::CameraRig>().ImpulseOffset(level.engine.time.time).magnitude(),
              0);
    EXPECT_GT(level.engine.time.time, gameTime);

    level.Step(3); // 67 ms after the blow: still held; at 83 ms: drawn as it is
    EXPECT_NE(hold.Held(*Renderers(enemy->sceneObject())[0]), nullptr);
    level.Step();
    EXPECT_EQ(hold.Held(*Renderers(enemy->sceneObject())[0]), nullptr);
}

TEST(FightCues, WithShakeSwitchedOffABlowMovesNoCamera) {
    FightLevel level("Environment1", 3, {{PlayOptions::kCameraShakeOffKey, 1}});
    level.Tap();
    level.combat()->OnHit.Invoke(level.enemies()[0]);
    level.Step();
    EXPECT_EQ(level.engine.GetService<engine::CameraRig>().ImpulseOffset(level.engine.time.time),
              Vector3::zero());
}

TEST(FightCues, TheComboCountsChainedLandedBlowsAndABlowTakenOrALapseEndsIt) {
    FightLevel level("Environment1");
    level.Tap();
    auto* combo = level.engine.FindFirstObjectOfType<feedback::ComboCounter>();
    ASSERT_NE(combo, nullptr);
    auto enemies = level.enemies();
    for (int i = 0; i < 3; ++i) {
        level.combat()->OnHit.Invoke(enemies[static_cast<size_t>(i) % enemies.size()]);
        level.RunFor(0.5);
    }
    EXPECT_EQ(combo->chain(), 3);
    EXPECT_EQ(combo->label->text(), "3 HITS");
    EXPECT_TRUE(combo->label->enabled());

    level.RunFor(1.5); // the window lapsed: gone once it has faded
    EXPECT_EQ(combo->chain(), 0);
    EXPECT_FALSE(combo->label->enabled());
    EXPECT_EQ(combo->best(), 3);

    level.combat()->OnHit.Invoke(enemies[0]);
    level.Step();
    level.combat()->OnHit.Invoke(enemies[1]);
    level.Step();
    EXPECT_EQ(combo->chain(), 2);
    level.combat()->DamageEvent();
    level.Step();
    EXPECT_EQ(combo->chain(), 0);
}

TEST(FightCues, HintsShowUntilDoneOnceAndStayLearnt) {
    {
        FightLevel level("Environment1");
        level.Tap();
        level.Step();
        auto* hints = level.engine.FindFirstObjectOfType<feedback::FightHints>();
        ASSERT_NE(hints, nullptr);
        EXPECT_EQ(hints->shown(), feedback::FightHints::Hint::Move);
        EXPECT_EQ(hints->label->text(), "Move with the stick"); // started by a touch

        level.Script(R"({"do":"stick","x":0,"y":1})");
        level.RunFor(0.6);
        level.Script(R"({"do":"stick","x":0,"y":0})");
        level.Step(2);
        EXPECT_EQ(level.engine.store().GetInt(feedback::FightHints::kMoveKey), 1);
        EXPECT_EQ(hints->shown(), feedback::FightHints::Hint::Hit);

        level.combat()->OnHit.Invoke(level.enemies()[0]);
        level.Step();
        EXPECT_EQ(level.engine.store().GetInt(feedback::FightHints::kHitKey), 1);
        EXPECT_EQ(hints->shown(), feedback::FightHints::Hint::None);
        EXPECT_FALSE(hints->label->enabled());

        level.enemies()[1]->SetAttack();
        level.Step();
        EXPECT_EQ(hints->shown(), feedback::FightHints::Hint::Counter);
        level.combat()->MyCounter();
        level.Step();
        EXPECT_EQ(level.engine.store().GetInt(feedback::FightHints::kCounterKey), 1);
        EXPECT_EQ(hints->shown(), feedback::FightHints::Hint::None);
    }
    {
        // A later fight on the same save: nothing to learn.
        FightLevel level("Environment2", 3,
                         {{feedback::FightHints::kMoveKey, 1},
                          {feedback::FightHints::kHitKey, 1},
                          {feedback::FightHints::kCounterKey, 1}});
        level.Tap();
        level.enemies()[0]->SetAttack();
        level.Step(2);
        EXPECT_EQ(level.engine.FindFirstObjectOfType<feedback::FightHints>()->shown(),
                  feedback::FightHints::Hint::None);
    }
    {
        // The bot is not the player: no hint, nothing stored.
        FightLevel level("Environment3");
        RunSettings::autoplay = true;
        level.Tap();
        level.combat()->OnHit.Invoke(level.enemies()[0]);
        level.Step(2);
        EXPECT_EQ(level.engine.FindFirstObjectOfType<feedback::FightHints>()->shown(),
                  feedback::FightHints::Hint::None);
        EXPECT_FALSE(level.engine.store().HasKey(feedback::FightHints::kHitKey));
    }
}

TEST(FightCues, DifficultyScalesTheBlowTakenTheEnemiesPauseAndTheirHitsNormalIsAsTuned) {
    struct Case {
        int stored;
        int damage;
        float pause;
        int extraHits;
    };
    std::vector<int32_t> normalHealth;
    for (const auto& e : FightLevel("Environment1").enemies())
        normalHealth.push_back(e->health);
    for (Case c : {Case{-1, 3, 1.5f, 0}, Case{0, 5, 1.0f, 0}, Case{1, 9, 0.5f, 3}, Case{9, 5, 1.0f, 0}}) {
        SCOPED_TRACE(c.stored);
        FightLevel level("Environment1", 3, {{PlayOptions::kDifficultyKey, c.stored}});
        EXPECT_EQ(level.combat()->enemyBlowDamage, c.damage);
        EXPECT_FLOAT_EQ(level.director()->attackPauseScale, c.pause);
        const auto enemies = level.enemies();
        ASSERT_EQ(enemies.size(), normalHealth.size());
        for (size_t i = 0; i < enemies.size(); ++i)
            EXPECT_EQ(enemies[i]->health, normalHealth[i] + c.extraHits);
        const int before = level.health()->currentHealth;
        level.Tap();
        level.combat()->DamageEvent();
        EXPECT_EQ(level.health()->currentHealth, before - c.damage);
    }
}

// What each device's player is told: a finger the on-screen buttons' names and no key badge
// anywhere; keys and a pad their own buttons, in the prompt, the hints, the badges and the loss tip.
TEST(FightCues, PromptsHintsBadgesAndTheLossTipSpeakTheDeviceInUse) {
    struct Case {
        const char* device;
        const char* use;   // a command that only says which device is in hand
        const char* start; // starts the fight with it
        const char* prompt;
        const char* badge;
        const char* move;
        const char* hit;
        const char* counter;
        const char* tip;
    } cases[] = {
        {"touch", nullptr, R"({"do":"tap","x":640,"y":690})", "TOUCH TO START", "", "Move with the stick",
         "Press HIT to strike the enemy you point at", "An enemy winds up: press COUNTER!",
         "See a \"!\"? Press COUNTER!"},
        {"keys", R"({"do":"key","key":"l"})", R"({"do":"key","key":"enter"})", "PRESS ENTER TO START", "J",
         "Move with W A S D", "Press J to HIT the enemy you point at",
         "An enemy winds up: press K to COUNTER!", "See a \"!\"? Press K to COUNTER!"},
        {"pad", R"({"do":"pad","button":"leftShoulder"})", R"({"do":"pad","button":"a"})", "PRESS A TO START",
         "X", "Move with the left stick", "Press X to HIT the enemy you point at",
         "An enemy winds up: press B to COUNTER!", "See a \"!\"? Press B to COUNTER!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        FightLevel level("Environment1");
        if (c.use)
            level.Script(c.use);
        else
            level.engine.GetService<engine::InputDevices>().SetInUse(engine::InputKind::Touch);
        level.Step(2);
        EXPECT_EQ(level.engine.Find("gameStartTextCaption")->GetComponent<engine::Text>()->text(), c.prompt);
        level.Script(c.start);
        level.Step(3);
        ASSERT_TRUE(level.game()->hasStarted());

        auto* hints = level.engine.FindFirstObjectOfType<feedback::FightHints>();
        std::vector<engine::UIDrawItem> items;
        level.engine.GetService<engine::UIEventSystem>().CollectDrawItems(items);
        bool sawHit = false;
        for (const auto& it : items) {
            if (it.object && it.object->name == "hitButton" && it.kind == engine::UIDrawItem::Kind::Image) {
                EXPECT_EQ(it.shortcutLabel, c.badge);
                sawHit = true;
            }
            // A finger sees no badge of a key or a pad anywhere.
            if (std::string(c.device) == "touch") {
                EXPECT_EQ(it.shortcutLabel, "") << it.object->name;
            }
        }
        EXPECT_TRUE(sawHit);
        EXPECT_EQ(hints->label->text(), c.move);
        level.engine.store().SetInt(feedback::FightHints::kMoveKey, 1);
        level.Step();
        EXPECT_EQ(hints->label->text(), c.hit);
        level.enemies()[0]->SetAttack();
        level.Step();
        EXPECT_EQ(hints->label->text(), c.counter);

        level.game()->levelFailedPanel->SetActive(true);
        level.Step();
        EXPECT_EQ(level.engine.Find("levelFailedHint")->GetComponent<engine::Text>()->text(), c.tip);
    }
}

TEST(FightCues, TheCounterAttackIsTaughtWhenAnEnemyFirstWindsUpNearbyWithTheKeyThatDoesIt) {
    const std::vector<std::pair<std::string, int>> learnt = {{feedback::FightHints::kMoveKey, 1},
                                                             {feedback::FightHints::kHitKey, 1},
                                                             {feedback::FightHints::kCounterKey, 1}};
    auto standAt = [](FightLevel& level, EnemyScript* e, float distance) {
        const Vector3 p = level.player()->transform().position();
        e->transform().SetPosition(p + level.player()->transform().forward() * distance);
    };
    {
        FightLevel level("Environment1", 3, learnt);
        level.Script(R"({"do":"key","key":"enter"})");
        level.Step(3);
        ASSERT_TRUE(level.game()->hasStarted());
        auto* hints = level.engine.FindFirstObjectOfType<feedback::FightHints>();
        auto enemies = level.enemies();
        standAt(level, enemies[0], 15); // far off: nothing to counter-attack yet
        enemies[0]->SetAttack();
        level.Step();
        EXPECT_EQ(hints->shown(), feedback::FightHints::Hint::None);
        enemies[0]->StopMoving();
        standAt(level, enemies[0], 4);
        level.Step();
        EXPECT_EQ(hints->shown(), feedback::FightHints::Hint::CounterAttack);
        EXPECT_EQ(hints->label->text(), "Up close: press E to counter-attack!");
        // The key it names is the one that does it.
        level.Script(R"({"do":"key","key":"e"})");
        level.Step(2);
        EXPECT_EQ(level.engine.store().GetInt(feedback::FightHints::kCounterAttackKey), 1);
        EXPECT_EQ(hints->shown(), feedback::FightHints::Hint::None);
        EXPECT_EQ(level.engine.FindFirstObjectOfType<feedback::CounterReward>()->rewarded(), 1);
    }
    {
        // A finger has no counter-attack: nothing to teach.
        FightLevel level("Environment1", 3, learnt);
        level.Tap();
        auto* hints = level.engine.FindFirstObjectOfType<feedback::FightHints>();
        standAt(level, level.enemies()[0], 3);
        level.enemies()[0]->SetAttack();
        level.Step();
        EXPECT_EQ(hints->shown(), feedback::FightHints::Hint::None);
    }
}

// A warned enemy stepped in next to the player, the shield raised as it comes: the attack is turned
// away. Returns that enemy.
EnemyScript* ShieldAnAttack(FightLevel& level) {
    EnemyScript* e = level.enemies()[0];
    const Vector3 p = level.player()->transform().position();
    e->transform().SetPosition(p + level.player()->transform().forward() * 3.0f);
    e->SetAttack();
    level.combat()->MyCounter();
    level.RunUntil(2, [e] { return !e->IsPreparingAttack(); });
    return e;
}

TEST(FightCues, AShieldedAttackIsRewardedWithAPopAChimeAndAFlashThatAllFade) {
    FightLevel level("Environment1");
    level.Tap();
    auto* reward = level.engine.FindFirstObjectOfType<feedback::CounterReward>();
    ASSERT_NE(reward, nullptr);
    EXPECT_FALSE(reward->label->enabled());
    auto* skin = Renderers(level.enemies()[0]->sceneObject())[0];
    const auto glowOf = [](engine::MeshRenderer* r) {
        return r->sharedMaterial()->HasProperty("_EmissionColor")
                   ? r->sharedMaterial()->GetColor("_EmissionColor")
                   : engine::Color::black();
    };
    const engine::Color before = glowOf(skin);
    const int health = level.health()->currentHealth;

    EnemyScript* enemy = ShieldAnAttack(level);
    level.Step();
    EXPECT_EQ(level.health()->currentHealth, health); // turned away, not taken
    EXPECT_EQ(reward->rewarded(), 1);
    EXPECT_TRUE(reward->label->enabled());
    EXPECT_EQ(reward->label->text(), "COUNTER!");
    EXPECT_TRUE(reward->sound->isPlaying());
    EXPECT_GT(reward->FlashOf(enemy), 0.5f);
    EXPECT_GT(glowOf(skin).g, before.g + 0.3f);
    EXPECT_EQ(reward->FlashOf(level.enemies()[1]), 0);

    level.RunFor(1.0);
    EXPECT_FALSE(reward->label->enabled());
    EXPECT_EQ(reward->FlashOf(enemy), 0);
    const engine::Color after = glowOf(skin);
    EXPECT_FLOAT_EQ(after.r, before.r);
    EXPECT_FLOAT_EQ(after.g, before.g);
    EXPECT_FLOAT_EQ(after.b, before.b);
}

TEST(FightCues, TheCounterRewardChangesNothingInTheFight) {
    auto play = [](bool rewarded) {
        FightLevel level("Environment2", 11);
        if (!rewarded) level.engine.Destroy(level.engine.FindFirstObjectOfType<feedback::CounterReward>());
        level.Tap();
        ShieldAnAttack(level);
        level.RunFor(3);
        std::vector<float> state{static_cast<float>(level.health()->currentHealth),
                                 static_cast<float>(level.engine.time.time),
                                 static_cast<float>(level.engine.random.Range(0, 1 << 20))};
        for (const Vector3& v : {level.player()->transform().position()})
            state.insert(state.end(), {v.x, v.y, v.z});
        for (EnemyScript* e : level.enemies()) {
            const Vector3 v = e->transform().position();
            state.insert(state.end(), {v.x, v.y, v.z, static_cast<float>(e->IsPreparingAttack())});
        }
        return state;
    };
    EXPECT_EQ(play(true), play(false));
}

TEST(FightCues, TheLeftHandedLayoutSwapsTheStickAndTheButtons) {
    auto anchorX = [](FightLevel& level, const char* name) {
        GameManager* g = level.game();
        const std::string n = name;
        engine::Component* c = n == "joystick"    ? static_cast<engine::Component*>(g->joystick.get())
                               : n == "touch"     ? static_cast<engine::Component*>(g->touch.get())
                               : n == "hitButton" ? static_cast<engine::Component*>(g->hitButton.get())
                                                  : static_cast<engine::Component*>(g->counterButton.get());
        return c->GetComponent<engine::RectTransform>()->anchorMin.x;
    };
    {
        FightLevel right("Environment1");
        EXPECT_EQ(anchorX(right, "joystick"), 0);
        EXPECT_EQ(anchorX(right, "hitButton"), 1);
    }
    FightLevel left("Environment1", 3, {{PlayOptions::kLeftHandedKey, 1}});
    EXPECT_EQ(anchorX(left, "joystick"), 1);
    EXPECT_EQ(anchorX(left, "hitButton"), 0);
    EXPECT_EQ(anchorX(left, "counterButton"), 0);
    EXPECT_EQ(anchorX(left, "touch"), 0);
}

TEST(FightCues, TheSettingsRowsCycleAndStoreTheirChoice) {
    FightLevel level("Environment1");
    auto* rows = level.engine.CreateObject("rows")->AddComponent<hud::PlayOptionRows>();
    rows->CycleDifficulty();
    EXPECT_EQ(PlayOptions::GetDifficulty(), PlayOptions::Difficulty::Hard);
    rows->CycleDifficulty();
    EXPECT_EQ(PlayOptions::GetDifficulty(), PlayOptions::Difficulty::Easy);
    rows->ToggleShake();
    EXPECT_EQ(level.engine.store().GetInt(PlayOptions::kCameraShakeOffKey), 1);
    rows->ToggleHand();
    EXPECT_TRUE(PlayOptions::LeftHanded());
    rows->ToggleHand();
    EXPECT_FALSE(PlayOptions::LeftHanded());
}

TEST(FightCues, LoadingTipsGoRoundWithoutTheGamesRandomNumbersInTheWordsOfEachDevice) {
    using engine::InputKind;
    for (InputKind device : {InputKind::Touch, InputKind::Keyboard, InputKind::Gamepad}) {
        const auto& tips = feedback::LoadingTip::Tips(device);
        EXPECT_EQ(tips.size(), feedback::LoadingTip::Tips(InputKind::Touch).size());
        std::set<std::string> seen;
        for (int i = 0; i < static_cast<int>(tips.size()); ++i)
            seen.insert(feedback::LoadingTip::TipFor(4, i, device));
        EXPECT_EQ(seen.size(), tips.size());
        EXPECT_EQ(feedback::LoadingTip::TipFor(0, 1, device), feedback::LoadingTip::TipFor(1, 0, device));
        EXPECT_FALSE(feedback::LoadingTip::TipFor(-3, 0, device).empty());
    }
    // The keys and pad buttons the tips name are the fight's own.
    FightLevel level("Environment1");
    const auto* counter = level.game()->counterButton.get();
    const auto* hit = level.game()->hitButton.get();
    for (InputKind device : {InputKind::Keyboard, InputKind::Gamepad}) {
        const auto& tips = feedback::LoadingTip::Tips(device);
        EXPECT_NE(tips[0].find("press " + counter->shortcutLabel(device) + " to COUNTER"), std::string::npos);
        EXPECT_NE(tips[1].find("press " + hit->shortcutLabel(device) + " to dash"), std::string::npos);
    }
    for (const auto& tip : feedback::LoadingTip::Tips(InputKind::Touch))
        EXPECT_EQ(tip.find("W A S D"), std::string::npos);
}

} // namespace
} // namespace rumbo::contenttest
