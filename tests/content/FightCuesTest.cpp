// The cues beside the fight's rules as the fight's scenes build them (every environment's enemies
// with their warning marker and sound, the cues wired to the level's player and combat), and the
// difficulty and comfort settings the level is built with. What each cue does is tested on its
// own, in tests/feedback.
#include "FightLevel.h"

#include "engine/audio/AudioSource.h"
#include "engine/camera/CameraRig.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchField.h"
#include "feedback/AttackCue.h"
#include "feedback/ComboCounter.h"
#include "feedback/FightHints.h"
#include "feedback/HitFeedback.h"
#include "feedback/LoadingTip.h"
#include "feedback/OccluderFade.h"
#include "feedback/OffscreenArrows.h"
#include "game/GameManager.h"
#include "game/PlayOptions.h"
#include "player/MovementInput.h"

#include <gtest/gtest.h>

#include <limits>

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

TEST(FightCues, TheFightsCuesAreWiredToItsPlayerItsCombatAndItsInterface) {
    FightLevel level("Environment1");
    level.Tap(); // the fight's interface shows
    CombatScript* combat = level.combat();
    auto& e = level.engine;
    auto* arrows = e.FindFirstObjectOfType<feedback::OffscreenArrows>();
    ASSERT_NE(arrows, nullptr);
    EXPECT_FALSE(arrows->arrows.empty());
    auto* fade = e.FindFirstObjectOfType<feedback::OccluderFade>();
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->player.get(), level.player());
    auto* hit = level.player()->GetComponent<feedback::HitFeedback>();
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->combat.get(), combat);
    EXPECT_TRUE(hit->shake && hit->impact);
    auto* combo = e.FindFirstObjectOfType<feedback::ComboCounter>();
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->combat.get(), combat);
    EXPECT_EQ(combo->health.get(), level.health());
    auto* hints = e.FindFirstObjectOfType<feedback::FightHints>();
    ASSERT_NE(hints, nullptr);
    EXPECT_EQ(hints->game.get(), level.game());
    EXPECT_EQ(hints->combat.get(), combat);
    EXPECT_EQ(hints->health.get(), level.health());
    EXPECT_EQ(hints->movement.get(), level.player()->GetComponent<MovementInput>());
    EXPECT_TRUE(hints->label && hints->backing);
}

TEST(FightCues, WithShakeSwitchedOffABlowMovesNoCamera) {
    FightLevel level("Environment1", 3, {{PlayOptions::kCameraShakeOffKey, 1}});
    level.Tap();
    level.combat()->OnHit.Invoke(level.enemies()[0]);
    level.Step();
    EXPECT_EQ(level.engine.GetService<engine::CameraRig>().ImpulseOffset(level.engine.time.time),
              Vector3::zero());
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
            EXPECT_EQ(textOf("loadingTip"), feedback::LoadingTip::TipFor(GameManager::kMaxCount, 0));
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
