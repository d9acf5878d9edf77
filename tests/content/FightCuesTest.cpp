// The cues beside the fight's rules as the fight's scenes build them (every environment's enemies
// with their warning marker and sound, the cues wired to the level's player and combat), and the
// difficulty and comfort settings the level is built with. What each cue does is tested on its
// own, in tests/feedback.
#include "FightLevel.h"

#include "engine/audio/AudioSource.h"
#include "engine/camera/CameraRig.h"
#include "engine/input/InputDevices.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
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

// An object without renderers passes for either value of on, because the loop then finds nothing
// that differs.
bool AllEnabled(engine::SceneObject* o, bool on) {
    for (auto* r : Renderers(o))
        if (r->enabled() != on) return false;
    return true;
}

// The warning is raised by hand on the first enemy and taken back through the combat's own event,
// with the marker read before, during and after. The second enemy is never warned and shows that a
// cue belongs to its own enemy alone.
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
        // The marker object is active even while nothing is shown. What hides it is the enabled
        // flag of its renderers, so checking activity alone would not tell a shown marker from a
        // hidden one.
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

// Wiring is checked by identity: each cue must point at the very player, combat, health and game
// of this level, not merely at some object of the right type. A cue left unwired gives null here
// and fails the comparison.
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

// The switch is handed over when the level is built, and the hit is then raised straight on the
// combat's event, so no enemy has to be in reach. The camera offset is asked for at the current
// game time, after one step has let the cues react.
TEST(FightCues, WithShakeSwitchedOffABlowMovesNoCamera) {
    FightLevel level("Environment1", 3, {{PlayOptions::kCameraShakeOffKey, 1}});
    level.Tap();
    level.combat()->OnHit.Invoke(level.enemies()[0]);
    level.Step();
    EXPECT_EQ(level.engine.GetService<engine::CameraRig>().ImpulseOffset(level.engine.time.time),
              Vector3::zero());
}

// Each row stores a difficulty number and lists the blow damage, the scale on the enemies' pause
// between attacks and the extra health expected from it. A larger blow goes with a shorter pause:
// stored 1 means 9 damage at half the pause, stored -1 means 3 damage at one and a half times the
// pause.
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
    // The last row stores 9, which is none of the three settings, and expects the same figures as
    // stored 0: damage 5, pause scale 1 and no extra health.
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
        // The blow is dealt through the combat's own event method, so the configured damage is
        // followed all the way to the player's health. With stored 1 the health must end 9 lower
        // than before.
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
        // A finger's first command would be a tap, and a tap starts the fight before the prompt
        // could be read. So touch is set directly on the device service, while the keys and the
        // pad announce themselves with a press that does not start anything.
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
        // The label is only compared when the hit button is among the drawn items. This flag makes
        // the test fail if the button is not drawn at all, instead of passing with nothing
        // compared.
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
        // Storing 1 under the move key marks that lesson as learnt, so the next step moves on to
        // the hit hint without the stick being touched.
        level.engine.store().SetInt(feedback::FightHints::kMoveKey, 1);
        level.Step();
        EXPECT_EQ(hints->label->text(), c.hit);
        // The hit lesson is still unlearnt at this point, so the counter text shows that an enemy
        // winding up takes precedence over the lesson in progress.
        level.enemies()[0]->SetAttack();
        level.Step();
        EXPECT_EQ(hints->label->text(), c.counter);

        // The panel is switched on by hand, so the loss tip can be read without the player having
        // to be beaten first.
        level.game()->levelFailedPanel->SetActive(true);
        level.Step();
        EXPECT_EQ(level.engine.Find("levelFailedHint")->GetComponent<engine::Text>()->text(), c.tip);
    }
}

TEST(FightCues, TheCounterAttackIsTaughtWhenAnEnemyFirstWindsUpNearbyWithTheKeyThatDoesIt) {
    // With the three earlier lessons stored as learnt, the counter-attack is the only one left to
    // teach, so a hint that appears below can only be that one.
    const std::vector<std::pair<std::string, int>> learnt = {{feedback::FightHints::kMoveKey, 1},
                                                             {feedback::FightHints::kHitKey, 1},
                                                             {feedback::FightHints::kCounterKey, 1}};
    // Places the enemy the given distance straight ahead of the player, along the direction the
    // player faces at that moment.
    auto standAt = [](FightLevel& level, EnemyScript* e, float distance) {
        const Vector3 p = level.player()->transform().position();
        e->transform().SetPosition(p + level.player()->transform().forward() * distance);
    };
    {
        FightLevel level("Environment1", 3, learnt);
        // The fight is started with a key rather than a tap because the hint depends on the device
        // in use: this puts the keyboard in hand, and the text can then name E.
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
        // The enemy is not warned a second time. Its first wind-up is still running, and bringing
        // it from 15 to 4 units away is what makes the hint appear.
        standAt(level, enemies[0], 4);
        level.Step();
        EXPECT_EQ(hints->shown(), feedback::FightHints::Hint::CounterAttack);
        EXPECT_EQ(hints->label->text(), "Up close: press E to counter-attack!");
        // The key it names is the one that does it.
        level.Script(R"({"do":"key","key":"e"})");
        level.Step(2);
        // Performing the counter-attack stores its lesson as learnt, which is why the hint is gone
        // in the same breath. The reward counts it as well, so a counter-attack is rewarded like a
        // shielded blow.
        EXPECT_EQ(level.engine.store().GetInt(feedback::FightHints::kCounterAttackKey), 1);
        EXPECT_EQ(hints->shown(), feedback::FightHints::Hint::None);
        EXPECT_EQ(level.engine.FindFirstObjectOfType<feedback::CounterReward>()->rewarded(), 1);
    }
    {
        // A finger has no counter-attack: nothing to teach.
        FightLevel level("Environment1", 3, learnt);
        level.Tap();
        auto* hints = level.engine.FindFirstObjectOfType<feedback::FightHints>();
        // At 3 units the enemy is nearer than the 4 that brought up the hint with the keys, so
        // distance cannot be why nothing shows here. The device is the only reason left.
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
    // The wait ends as soon as the enemy stops preparing, whatever the cause, or when the limit of
    // 2 runs out. Nothing is asserted here, so a caller that relies on the shield having worked
    // must check the health or the reward itself.
    level.RunUntil(2, [e] { return !e->IsPreparingAttack(); });
    return e;
}

// The reward is read at three moments: before the attack, one step after it was turned away, and a
// second later, when the label, the flash and the enemy's glow must all be back where they began.
TEST(FightCues, AShieldedAttackIsRewardedWithAPopAChimeAndAFlashThatAllFade) {
    FightLevel level("Environment1");
    level.Tap();
    auto* reward = level.engine.FindFirstObjectOfType<feedback::CounterReward>();
    ASSERT_NE(reward, nullptr);
    EXPECT_FALSE(reward->label->enabled());
    auto* skin = Renderers(level.enemies()[0]->sceneObject())[0];
    // The material is asked for anew on every call, so the glow is that of whichever material the
    // renderer holds at that moment. A material without an emission colour counts as black.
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
    // The flash has to show on the enemy's own renderer and not just in the cue's number, hence
    // the rise of more than 0.3 in green over the glow measured before the attack.
    EXPECT_GT(glowOf(skin).g, before.g + 0.3f);
    // The flash is kept per enemy: the second one did not attack and must read exactly 0.
    EXPECT_EQ(reward->FlashOf(level.enemies()[1]), 0);

    level.RunFor(1.0);
    EXPECT_FALSE(reward->label->enabled());
    EXPECT_EQ(reward->FlashOf(enemy), 0);
    const engine::Color after = glowOf(skin);
    EXPECT_FLOAT_EQ(after.r, before.r);
    EXPECT_FLOAT_EQ(after.g, before.g);
    EXPECT_FLOAT_EQ(after.b, before.b);
}

// The same fight is played twice from the same seed and with the same actions, once with the
// reward and once with it destroyed before the start. If the two end states are equal, the reward
// is pure show.
TEST(FightCues, TheCounterRewardChangesNothingInTheFight) {
    auto play = [](bool rewarded) {
        FightLevel level("Environment2", 11);
        if (!rewarded) level.engine.Destroy(level.engine.FindFirstObjectOfType<feedback::CounterReward>());
        level.Tap();
        ShieldAnAttack(level);
        level.RunFor(3);
        // The number drawn at the end stands for the state of the shared random generator. If the
        // reward had taken even one number from it, this draw would come from a different place in
        // the sequence, although health and positions might still agree. Values below 1048576 fit
        // a float exactly, so the cast loses nothing.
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
    // The floats are compared exactly, without tolerance, because two runs from one seed must
    // agree to the last bit. A differing number of enemies would fail too, as the vectors would
    // differ in length.
    EXPECT_EQ(play(true), play(false));
}

TEST(FightCues, TheLeftHandedLayoutSwapsTheStickAndTheButtons) {
    // Returns the left anchor of a control as a fraction of its parent: 0 is the left edge, 1 the
    // right. A name that matches none of the first three falls through to the counter button, so a
    // misspelt name reads that button instead of failing.
    auto anchorX = [](FightLevel& level, const char* name) {
        GameManager* g = level.game();
        const std::string n = name;
        // The casts give all four branches one common pointer type, which the conditional operator
        // needs since the controls are of different classes.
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
    // The same anchors are read with the option stored as 1: the stick goes from 0 to 1 and the
    // hit button from 1 to 0.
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
    // The largest 64-bit integer is the hardest case, since the label shows one more than the
    // count: adding 1 to it unheld would overflow.
    e.store().SetInt(GameManager::kLevelKey, std::numeric_limits<int64_t>::max());
    ASSERT_EQ(content::Start(e, {"MainMenu", ""}), "");
    e.Step(kFrame);
    // The count is held to kMaxCount and the label names the level after it, so both the menu and
    // the fight must show kMaxCount + 1.
    const std::string label = "LEVEL " + std::to_string(GameManager::kMaxCount + 1);
    auto textOf = [&](const char* name) {
        engine::SceneObject* o = e.Find(name);
        // A missing object yields a readable word, so the comparison fails with a clear message
        // instead of following a null pointer.
        return o ? o->GetComponent<engine::Text>()->text() : std::string("(none)");
    };
    EXPECT_EQ(textOf("nextLevelText"), label);
    e.GetService<engine::ScriptedInput>().Push(R"({"do":"click","target":"playButton"})");
    bool tipShown = false;
    // Steps until the fight's scene has its game manager, for at most 600 frames. The loading tip
    // exists only along the way, so it has to be caught inside this loop, and it is compared just
    // once, on the first frame it is active.
    for (int i = 0; i < 600 && !e.FindFirstObjectOfType<GameManager>(); ++i) {
        e.Step(kFrame);
        if (engine::SceneObject* tip = e.Find("loadingTip"); tip && tip->activeInHierarchy() && !tipShown) {
            // The expected tip is worked out from kMaxCount itself, not from the stored number, so
            // it matches only if the loading screen holds the count to the same limit.
            EXPECT_EQ(textOf("loadingTip"),
                      feedback::LoadingTip::TipFor(GameManager::kMaxCount, 0,
                                                   e.GetService<engine::InputDevices>().inUse()));
            tipShown = true;
        }
    }
    // Without this the test would pass even if the tip had never appeared, as its text is compared
    // only when it does.
    EXPECT_TRUE(tipShown);
    // The loop also ends when its frames run out, so the scene has to be confirmed before the
    // level text is read.
    ASSERT_NE(e.FindFirstObjectOfType<GameManager>(), nullptr);
    e.Step(kFrame);
    EXPECT_EQ(textOf("levelText"), label);
}

TEST(FightCues, LoadingTipsNameTheFightsOwnKeysAndATouchNoneAtAll) {
    using engine::InputKind;
    // The keys and pad buttons the tips name are the fight's own.
    FightLevel level("Environment1");
    // The expected names come from the buttons of a built level and not from written-out letters.
    // Changing a key on a button without changing the tip therefore fails here.
    const auto* counter = level.game()->counterButton.get();
    const auto* hit = level.game()->hitButton.get();
    for (InputKind device : {InputKind::Keyboard, InputKind::Gamepad}) {
        const auto& tips = feedback::LoadingTip::Tips(device);
        // The position in the list matters: the first tip must be the one about the counter and
        // the second the one about the dash, for the keyboard and the pad alike.
        EXPECT_NE(tips[0].find("press " + counter->shortcutLabel(device) + " to COUNTER"), std::string::npos);
        EXPECT_NE(tips[1].find("press " + hit->shortcutLabel(device) + " to dash"), std::string::npos);
    }
    for (const auto& tip : feedback::LoadingTip::Tips(InputKind::Touch))
        EXPECT_EQ(tip.find("W A S D"), std::string::npos);
}

} // namespace
} // namespace rumbo::contenttest
