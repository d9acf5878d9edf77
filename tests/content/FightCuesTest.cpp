// The cues beside the fight's rules (warning marker and sound, off-screen arrows, see-through
// occluders, impact, shake, hit-stop, combo count, hints) and the difficulty and comfort settings,
// in a level as the game loads it.
#include "FightLevel.h"

#include "content/AttackCue.h"
#include "content/ComboCounter.h"
#include "content/FightHints.h"
#include "content/HitFeedback.h"
#include "content/LoadingTip.h"
#include "content/OccluderFade.h"
#include "content/OffscreenArrows.h"
#include "content/PlayOptionRows.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/CameraRig.h"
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
#include "game/PlayOptions.h"
#include "player/MovementInput.h"

#include <gtest/gtest.h>

#include <limits>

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
        auto* cue = enemies[0]->GetComponent<content::AttackCue>();
        ASSERT_NE(cue, nullptr);
        ASSERT_TRUE(cue->marker);
        EXPECT_TRUE(cue->marker->activeInHierarchy());
        EXPECT_TRUE(AllEnabled(cue->marker.get(), false));

        enemies[0]->SetAttack();
        level.Step();
        EXPECT_TRUE(cue->showing());
        EXPECT_TRUE(AllEnabled(cue->marker.get(), true));
        EXPECT_TRUE(cue->windUp->isPlaying());
        EXPECT_TRUE(AllEnabled(enemies[1]->GetComponent<content::AttackCue>()->marker.get(), false));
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
    auto* cue = enemies[0]->GetComponent<content::AttackCue>();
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
    EXPECT_FALSE(content::OffscreenArrows::PlacementFor(*cam, {0, 0, 10}, screen)); // in sight

    auto right = content::OffscreenArrows::PlacementFor(*cam, {40, 0, 5}, screen);
    ASSERT_TRUE(right);
    EXPECT_NEAR(right->pixel.x, 1280 - content::OffscreenArrows::kEdgeMargin, 1);
    EXPECT_NEAR(right->degrees, -90, 8); // pointing right

    auto behind = content::OffscreenArrows::PlacementFor(*cam, {0, -1, -5}, screen);
    ASSERT_TRUE(behind);
    EXPECT_NEAR(behind->pixel.y, content::OffscreenArrows::kEdgeMargin, 1); // bottom edge
    EXPECT_NEAR(std::fabs(behind->degrees), 180, 1);                        // pointing down
}

TEST(FightCues, AnArrowShowsInTheLevelOnlyWhileTheAttackerIsOutOfSight) {
    FightLevel level("Environment2");
    level.Tap();
    auto* arrows = level.engine.FindFirstObjectOfType<content::OffscreenArrows>();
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
    auto* fade = level.engine.FindFirstObjectOfType<content::OccluderFade>();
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
    EXPECT_NEAR(fade->AlphaOf(enemy), content::OccluderFade::kFadedAlpha, 1e-4);
    EXPECT_LT(parts[0]->sharedMaterial()->color().a, before[0].a);
    for (auto* r : Renderers(enemy->GetComponent<content::AttackCue>()->marker.get()))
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
    auto* feedback = level.player()->GetComponent<content::HitFeedback>();
    ASSERT_NE(feedback, nullptr);
    auto enemies = level.enemies();
    EnemyScript* enemy = enemies[0];

    // Weight: an ordinary blow, a knock-out, the final blow.
    EXPECT_EQ(feedback->BlowStrength(*enemy), content::HitFeedback::kBlowShake);
    enemy->health = 1;
    EXPECT_EQ(feedback->BlowStrength(*enemy), content::HitFeedback::kKnockOutShake);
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
    auto* combo = level.engine.FindFirstObjectOfType<content::ComboCounter>();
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
        auto* hints = level.engine.FindFirstObjectOfType<content::FightHints>();
        ASSERT_NE(hints, nullptr);
        EXPECT_EQ(hints->shown(), content::FightHints::Hint::Move);
        EXPECT_EQ(hints->label->text(), content::FightHints::TextOf(content::FightHints::Hint::Move));

        level.Script(R"({"do":"stick","x":0,"y":1})");
        level.RunFor(0.6);
        level.Script(R"({"do":"stick","x":0,"y":0})");
        level.Step(2);
        EXPECT_EQ(level.engine.store().GetInt(content::FightHints::kMoveKey), 1);
        EXPECT_EQ(hints->shown(), content::FightHints::Hint::Hit);

        level.combat()->OnHit.Invoke(level.enemies()[0]);
        level.Step();
        EXPECT_EQ(level.engine.store().GetInt(content::FightHints::kHitKey), 1);
        EXPECT_EQ(hints->shown(), content::FightHints::Hint::None);
        EXPECT_FALSE(hints->label->enabled());

        level.enemies()[1]->SetAttack();
        level.Step();
        EXPECT_EQ(hints->shown(), content::FightHints::Hint::Counter);
        level.combat()->MyCounter();
        level.Step();
        EXPECT_EQ(level.engine.store().GetInt(content::FightHints::kCounterKey), 1);
        EXPECT_EQ(hints->shown(), content::FightHints::Hint::None);
    }
    {
        // A later fight on the same save: nothing to learn.
        FightLevel level("Environment2", 3,
                         {{content::FightHints::kMoveKey, 1},
                          {content::FightHints::kHitKey, 1},
                          {content::FightHints::kCounterKey, 1}});
        level.Tap();
        level.enemies()[0]->SetAttack();
        level.Step(2);
        EXPECT_EQ(level.engine.FindFirstObjectOfType<content::FightHints>()->shown(),
                  content::FightHints::Hint::None);
    }
    {
        // The bot is not the player: no hint, nothing stored.
        FightLevel level("Environment3");
        RunSettings::autoplay = true;
        level.Tap();
        level.combat()->OnHit.Invoke(level.enemies()[0]);
        level.Step(2);
        EXPECT_EQ(level.engine.FindFirstObjectOfType<content::FightHints>()->shown(),
                  content::FightHints::Hint::None);
        EXPECT_FALSE(level.engine.store().HasKey(content::FightHints::kHitKey));
    }
}

TEST(FightCues, DifficultyScalesTheBlowTakenAndTheEnemiesPauseNormalIsAsTuned) {
    struct Case {
        int stored;
        int damage;
        float pause;
    };
    for (Case c : {Case{-1, 3, 1.5f}, Case{0, 5, 1.0f}, Case{1, 7, 0.65f}, Case{9, 5, 1.0f}}) {
        SCOPED_TRACE(c.stored);
        FightLevel level("Environment1", 3, {{PlayOptions::kDifficultyKey, c.stored}});
        EXPECT_EQ(level.combat()->enemyBlowDamage, c.damage);
        EXPECT_FLOAT_EQ(level.director()->attackPauseScale, c.pause);
        const int before = level.health()->currentHealth;
        level.Tap();
        level.combat()->DamageEvent();
        EXPECT_EQ(level.health()->currentHealth, before - c.damage);
    }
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
    auto* rows = level.engine.CreateObject("rows")->AddComponent<content::PlayOptionRows>();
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

TEST(FightCues, LoadingTipsGoRoundWithoutTheGamesRandomNumbers) {
    const auto& tips = content::LoadingTip::Tips();
    std::set<std::string> seen;
    for (int i = 0; i < static_cast<int>(tips.size()); ++i)
        seen.insert(content::LoadingTip::TipFor(4, i));
    EXPECT_EQ(seen.size(), tips.size());
    EXPECT_EQ(content::LoadingTip::TipFor(0, 1), content::LoadingTip::TipFor(1, 0));
    EXPECT_FALSE(content::LoadingTip::TipFor(-3, 0).empty());
}

// A save another build or program wrote may hold any integer (a REAL of 1e300 reads as the
// largest): the menu, the loading tip and the fight all read it held to what the game counts.
TEST(FightCues, AStoredLevelBeyondWhatTheGameCountsReadsAlikeOnTheMenuTheTipAndTheFight) {
    FightLevel::Switches switches;
    engine::Engine e;
    e.store().SetInt(GameManager::kLevelKey, std::numeric_limits<int64_t>::max());
    ASSERT_EQ(content::Start(e, {"MainMenu", ""}), "");
    e.Step(kFrame);
    const std::string label = "LEVEL " + std::to_string(GameManager::kMaxCount + 1);
    auto textOf = [&](const char* name) {
        engine::SceneObject* o = e.Find(name);
        return o ? o->GetComponent<engine::Text>()->text() : std::string("(none)");
    };
    EXPECT_EQ(textOf("nextLevelText"), label);
    e.GetService<engine::ScriptedInput>().Push(R"({"do":"click","target":"playButton"})");
    bool tipShown = false;
    for (int i = 0; i < 600 && !e.FindFirstObjectOfType<GameManager>(); ++i) {
        e.Step(kFrame);
        if (engine::SceneObject* tip = e.Find("loadingTip"); tip && tip->activeInHierarchy() && !tipShown) {
            EXPECT_EQ(textOf("loadingTip"), content::LoadingTip::TipFor(GameManager::kMaxCount, 0));
            tipShown = true;
        }
    }
    EXPECT_TRUE(tipShown);
    ASSERT_NE(e.FindFirstObjectOfType<GameManager>(), nullptr);
    e.Step(kFrame);
    EXPECT_EQ(textOf("levelText"), label);
}

} // namespace
} // namespace rumbo::contenttest
