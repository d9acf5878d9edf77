/*
 * Loads real levels through FightLevel and checks them twice over: as the scenes stand after
 * loading, then as they behave once the player touches, drags, pauses, hits or is hit. The
 * FightLevel constructor has already stepped two frames, so Start calls are done before the first
 * assertion. Combat and movement are disabled until the first touch, which is why the tests of
 * play call Tap before anything else. Scripted input is only queued, so frames must be stepped
 * before its effect is read. Each level gets a seed, which keeps the choice of group and the order
 * of attacks repeatable.
 */
#include "FightLevel.h"

#include "combat/AttackTrailController.h"
#include "combat/CharacterSkinController.h"
#include "combat/EnemyDetection.h"
#include "combat/ParticleSystemScript.h"
#include "content/EnemyGroups.h"
#include "content/FightTuning.h"
#include "content/Sounds.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/OrbitCamera.h"
#include "engine/input/PlayerInput.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TouchField.h"
#include "game/DamageScreenController.h"
#include "player/FixRotations.h"
#include "player/FollowPlayerRoot.h"
#include "player/MovementInput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace rumbo::contenttest {
namespace {

using engine::SceneObject;
using engine::Vector3;
namespace T = content::FightTuning;

// The order matters: the index plus one is the number in the name of the environment's groups, so
// index 1, "Environment2", goes with "enemyLevels2[".
const std::string kEnvironments[] = {"Environment1", "Environment2", "Environment3"};

// Joins the three lists in order, active groups and inactive ones alike. Repeated entries are
// kept, so one object referenced nine times comes back nine times, which the stress test depends
// on. The pointers are borrowed and last only as long as the level.
std::vector<engine::SceneObject*> AllGroups(const GameManager& g) {
    std::vector<engine::SceneObject*> out;
    for (auto* list : {&g.enemyLevels1, &g.enemyLevels2, &g.enemyLevels3})
        for (auto& r : *list)
            out.push_back(r.get());
    return out;
}

TEST(FightScene, EachEnvironmentGetsOneOfItsOwnGroupsAndItsLook) {
    const std::map<std::string, std::string> skies{
        {"Environment1", "dojoSky"}, {"Environment2", "rooftopSky"}, {"Environment3", "canyonSky"}};
    // Nine levels are built in all, three seeds for each environment, so that a rule which holds
    // for one lucky choice of group is not enough to pass.
    for (int env = 0; env < 3; ++env)
        for (uint64_t seed : {1u, 2u, 7u}) {
            SCOPED_TRACE(kEnvironments[env] + " seed " + std::to_string(seed));
            FightLevel level(kEnvironments[env], seed);
            GameManager* g = level.game();
            ASSERT_NE(g, nullptr);
            int active = 0;
            SceneObject* chosen = nullptr;
            for (SceneObject* group : AllGroups(*g))
                if (group->activeSelf()) {
                    ++active;
                    chosen = group;
                }
            // Fatal, because with no active group chosen would still be null and the next lines
            // read through it.
            ASSERT_EQ(active, 1);
            // rfind with position 0 can match only at the start of the name, so this asks for a
            // prefix. The opening bracket belongs to it: the number must end there, and a group of
            // another environment fails.
            EXPECT_EQ(chosen->name.rfind("enemyLevels" + std::to_string(env + 1) + "[", 0), 0u)
                << chosen->name;
            ASSERT_TRUE(g->enemyManager);
            // The manager the game holds must sit on the chosen group itself. One taken from an
            // inactive group would drive enemies that are not in the fight.
            EXPECT_EQ(g->enemyManager->sceneObject(), chosen);
            const size_t n = level.enemies().size();
            EXPECT_GE(n, 2u);
            EXPECT_LE(n, 6u);
            // The environment dresses the scene the front-end draws: "GamePlay", the active one.
            EXPECT_EQ(level.engine.activeScene()->name(), "GamePlay");
            ASSERT_TRUE(engine::RenderSettings::Active().skybox);
            EXPECT_EQ(engine::RenderSettings::Active().skybox->name, skies.at(kEnvironments[env]));
        }
}

TEST(FightScene, AStressLevelBuildsOneCrowdThatEveryGroupEntryShows) {
    // The hook runs inside the constructor before either scene is loaded, so the count of 40 is in
    // place when the groups are built. Setting it after construction would be too late.
    FightLevel level("Environment2", 5, {}, [](engine::Engine& e) {
        e.GetService<engine::RunContext>().Get<content::StressGroups>().enemyCount = 40;
    });
    GameManager* g = level.game();
    ASSERT_NE(g, nullptr);
    std::vector<SceneObject*> groups = AllGroups(*g);
    // Three lists of three entries. They must all hold the same object, so whichever entry the
    // game picks shows the one crowd.
    ASSERT_EQ(groups.size(), 9u);
    for (SceneObject* group : groups)
        EXPECT_EQ(group, groups[0]);
    EXPECT_TRUE(groups[0]->activeSelf());
    // The manager's list and a search of the loaded scenes must agree. Enemies built beside the
    // list would raise only the second count.
    EXPECT_EQ(level.enemies().size(), 40u);
    EXPECT_EQ(level.engine.FindObjectsOfType<EnemyScript>().size(), 40u);
}

TEST(FightScene, EveryReferenceIsSetAndNamedAsItsField) {
    FightLevel level("Environment2");
    GameManager* g = level.game();
    ASSERT_NE(g, nullptr);
    // Takes the reference to test for null and the object whose name must equal the field. A
    // component passes its scene object as the third argument, because the name belongs to the
    // object; a reference to a scene object passes itself twice. The ASSERT leaves only the
    // lambda, so a failure here does not stop the remaining checks.
    auto named = [](const std::string& field, const engine::Object* ref, const SceneObject* o) {
        SCOPED_TRACE(field);
        ASSERT_NE(ref, nullptr) << field << " is none";
        EXPECT_EQ(o->name, field);
    };
    named("joystick", g->joystick.get(), g->joystick->sceneObject());
    named("touch", g->touch.get(), g->touch->sceneObject());
    named("hitButton", g->hitButton.get(), g->hitButton->sceneObject());
    named("counterButton", g->counterButton.get(), g->counterButton->sceneObject());
    named("gamePlayCamera", g->gamePlayCamera.get(), g->gamePlayCamera.get());
    named("mainMenuCamera", g->mainMenuCamera.get(), g->mainMenuCamera.get());
    named("gameplayUI", g->gameplayUI.get(), g->gameplayUI.get());
    named("playerUI", g->playerUI.get(), g->playerUI.get());
    named("pauseUI", g->pauseUI.get(), g->pauseUI.get());
    named("gameStartText", g->gameStartText.get(), g->gameStartText.get());
    named("coinsText", g->coinsText.get(), g->coinsText->sceneObject());
    named("animateCoins", g->animateCoins.get(), g->animateCoins.get());
    named("levelCompletePanel", g->levelCompletePanel.get(), g->levelCompletePanel.get());
    named("levelFailedPanel", g->levelFailedPanel.get(), g->levelFailedPanel.get());
    named("levelText", g->levelText.get(), g->levelText->sceneObject());
    named("damageScreen", g->damageScreen.get(), g->damageScreen->sceneObject());
    EXPECT_TRUE(g->combatScript && g->movementInput && g->fixRotations && g->buttonClick && g->enemyManager);
    for (auto* list : {&g->enemyLevels1, &g->enemyLevels2, &g->enemyLevels3})
        ASSERT_EQ(list->size(), 3u);

    CombatScript* c = level.combat();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sceneObject()->name, "Player");
    named("punchPosition", c->punchPosition.get(), c->punchPosition.get());
    named("punchParticle", c->punchParticle.get(), c->punchParticle->sceneObject());
    named("lastHitCamera", c->lastHitCamera.get(), c->lastHitCamera.get());
    named("lastHitFocusObject", c->lastHitFocusObject.get(), c->lastHitFocusObject.get());
    named("playerCover", c->playerCover.get(), c->playerCover.get());
    ASSERT_TRUE(c->sheildSound);
    // The combat plays the player's first audio source as the hit sound.
    auto* first = c->sceneObject()->GetComponent<engine::AudioSource>();
    EXPECT_EQ(first->clip, content::Sounds::Hit());
    // The shield needs a source of its own: the first one carries the hit clip checked just above.
    EXPECT_NE(c->sheildSound.get(), first);
    EXPECT_GT(c->attackCooldown, 0);

    PlayerHealth* h = level.health();
    named("healthBar", h->healthBar.get(), h->healthBar->sceneObject());
    EXPECT_TRUE(h->damageSound);
    auto* fix = level.engine.FindFirstObjectOfType<FixRotations>();
    auto* follow = level.engine.FindFirstObjectOfType<FollowPlayerRoot>();
    ASSERT_TRUE(fix && follow);
    // Both must hold the same component, not merely two that are set: the rotation fix has to
    // follow the movement the game switches on and off.
    EXPECT_EQ(fix->movementInput.get(), g->movementInput.get());
    EXPECT_EQ(follow->player.get(), level.player());
    auto* trail = level.player()->GetComponent<AttackTrailController>();
    ASSERT_NE(trail, nullptr);
    EXPECT_TRUE(trail->trail && trail->rightHand && trail->leftHand && trail->rightFoot && trail->leftFoot);

    // Detection sweeps the enemies' layer only, and every enemy of every group is on it, with
    // what its component needs.
    auto* detection = level.engine.FindFirstObjectOfType<EnemyDetection>();
    ASSERT_NE(detection, nullptr);
    // Compared for equality and not by testing the bit, so a mask that also swept another layer
    // would fail. The player is checked to be off this layer, or the sweep could find the player.
    EXPECT_EQ(detection->layerMask, engine::Physics::LayerBit(T::kEnemyLayer));
    EXPECT_NE(level.player()->layer, T::kEnemyLayer);
    for (SceneObject* group : AllGroups(*g)) {
        std::vector<EnemyScript*> found;
        // The true takes in inactive objects. Only one group is active after loading, so without
        // it the others would come back empty.
        group->GetComponentsInChildren<EnemyScript>(found, true);
        EXPECT_GE(found.size(), 2u) << group->name;
        for (EnemyScript* e : found) {
            SCOPED_TRACE(group->name + "/" + e->sceneObject()->name);
            EXPECT_EQ(e->sceneObject()->layer, T::kEnemyLayer);
            EXPECT_TRUE(e->counterParticle);
            EXPECT_NE(e->GetComponent<engine::CharacterController>(), nullptr);
            EXPECT_NE(e->GetComponent<engine::AudioSource>(), nullptr);
            auto* a = e->GetComponent<engine::Animator>();
            ASSERT_NE(a, nullptr);
            // Bones bind when the enemy wakes: only the active group's have.
            if (e->sceneObject()->activeInHierarchy()) {
                EXPECT_NE(a->GetBone("RightHand"), nullptr);
            }
        }
    }

    // The state the level controller expects at load.
    for (auto* o :
         {g->gameplayUI.get(), g->playerUI.get(), g->pauseUI.get(), g->levelCompletePanel.get(),
          g->levelFailedPanel.get(), g->gamePlayCamera.get(), c->lastHitCamera.get(), c->playerCover.get()})
        EXPECT_FALSE(o->activeSelf()) << o->name;
    // Loading leaves the menu camera on and the gameplay camera off. The first touch swaps them,
    // as the test of the touch start checks.
    EXPECT_TRUE(g->mainMenuCamera->activeSelf());
    EXPECT_TRUE(g->gameStartText->activeSelf());
    EXPECT_FALSE(c->enabled());
    EXPECT_FALSE(g->movementInput->enabled());
    EXPECT_FALSE(g->fixRotations->enabled());
    // The player's eyes are what the expression keys slide.
    SceneObject* eyes = level.player()->FindDescendant("Eyes");
    ASSERT_NE(eyes, nullptr);
    EXPECT_EQ(eyes->tag, CharacterSkinController::kEyesTag);
}

TEST(FightScene, LevelTextReadsTheStoredLevel) {
    // The stored level counts from zero and the text from one, so 11 reads "LEVEL 12". The -1 is
    // never stored: it marks the case where the key is absent, which must read the same as a
    // stored 0.
    const std::pair<int, std::string> cases[] = {{-1, "LEVEL 1"}, {0, "LEVEL 1"}, {11, "LEVEL 12"}};
    for (const auto& [stored, text] : cases) {
        std::vector<std::pair<std::string, int>> store;
        if (stored >= 0) store.push_back({"Level", stored});
        FightLevel level("Environment3", 3, store);
        EXPECT_EQ(level.game()->levelText->text(), text);
    }
}

// A drag on the right of the screen turns the camera, as fast as the menu's sensitivity says.
TEST(FightScene, CameraDragTurnsByTheStoredSensitivity) {
    // Plays one fresh level with the given store and returns the camera's target yaw after 20
    // drags of 12, one a frame, 240 in total. Seed and input are the same in both runs, so the
    // stored sensitivity is the only difference between the two results.
    auto turn = [](std::vector<std::pair<std::string, int>> store) {
        FightLevel level("Environment1", 3, store);
        level.Tap();
        for (int i = 0; i < 20; ++i) {
            level.Script(R"({"do":"drag","dx":12,"dy":0})");
            level.Step();
        }
        level.Step(2);
        return level.player()->GetComponent<MovementInput>()->_orbicamTargetYaw;
    };
    const float normal = turn({});
    const float half = turn({{MenuManager::kCameraSensitivityKey, 50}});
    // Guards the comparison below: if drags did nothing, both yaws would be 0 and half would still
    // equal normal / 2.
    EXPECT_GT(normal, 10.0f);
    // The allowance is 2% of the full turn. For a normal yaw of 60, the halved one must lie within
    // 1.2 of 30.
    EXPECT_NEAR(half, normal / 2, normal * 0.02f);
}

TEST(FightScene, TouchStartsTheFightAndTheDirectorsAttackLoop) {
    FightLevel level("Environment1");
    GameManager* g = level.game();
    EnemyManager* director = level.director();
    ASSERT_TRUE(g && director);
    // Long enough for an attack loop that started by itself to show. After the tap, an attack has
    // to be in preparation within 3 seconds.
    level.RunFor(2.5);
    EXPECT_FALSE(director->attackingEnemy) << "no attack before the first touch";
    EXPECT_TRUE(g->gameStartText->activeSelf());

    level.Tap();
    EXPECT_FALSE(g->gameStartText->activeSelf());
    EXPECT_TRUE(g->playerUI->activeSelf());
    EXPECT_TRUE(g->gameplayUI->activeSelf());
    EXPECT_TRUE(level.combat()->enabled());
    auto* brain = level.engine.FindFirstObjectOfType<engine::CameraBrain>();
    ASSERT_NE(brain, nullptr);
    // Having the camera object active is not enough: the brain must have chosen its orbit camera
    // as the one to show.
    EXPECT_EQ(brain->activeVirtualCamera(), g->gamePlayCamera->GetComponent<engine::OrbitCamera>());

    EXPECT_TRUE(level.RunUntil(
        3.0, [&] { return director->attackingEnemy && director->attackingEnemy->IsPreparingAttack(); }));
}

// Escape pauses and Escape resumes: one of the two buttons is on screen at a time. Behind the
// pause panel the fight controls are out of play.
TEST(FightScene, PauseTakesTheControlsOutOfPlayUntilResumed) {
    FightLevel level("Environment1");
    level.Tap();
    GameManager* g = level.game();
    auto* input = level.player()->GetComponent<engine::PlayerInput>();
    level.Script(R"({"do":"key","key":"escape"})");
    level.Step(2);
    // Game time stands still, but stepping frames still delivers input, which is what lets the
    // second Escape resume the fight.
    EXPECT_EQ(level.engine.time.timeScale, 0);
    EXPECT_TRUE(g->pauseUI->activeSelf());
    // Find must give nothing for the pause button while the panel is up, so the next Escape has
    // only the resume button to reach.
    EXPECT_FALSE(level.engine.Find("pauseButton"));
    EXPECT_FALSE(g->hitButton->interactable);
    EXPECT_FALSE(g->counterButton->interactable);
    EXPECT_FALSE(input->enabled());

    level.Script(R"({"do":"key","key":"escape"})");
    level.Step(2);
    EXPECT_EQ(level.engine.time.timeScale, 1);
    EXPECT_FALSE(g->pauseUI->activeSelf());
    EXPECT_TRUE(level.engine.Find("pauseButton"));
    EXPECT_TRUE(g->hitButton->interactable);
    EXPECT_TRUE(input->enabled());
    EXPECT_TRUE(level.combat()->enabled());
}

TEST(FightScene, PlayerStandsOnTheFloorAfterASecond) {
    FightLevel level("Environment2");
    level.Tap();
    level.RunFor(1.0);
    auto* capsule = level.player()->GetComponent<engine::CharacterController>();
    EXPECT_TRUE(capsule->isGrounded());
    // Being grounded would also be true on top of a prop or a step, so the height is checked too,
    // to within 0.05 of the floor at 0.
    EXPECT_NEAR(level.player()->transform().position().y, 0, 0.05f);
}

TEST(FightScene, HitButtonDashesAtAnEnemyAndTheBlowLands) {
    FightLevel level("Environment1", 11);
    level.Tap();
    std::vector<EnemyScript*> enemies = level.enemies();
    ASSERT_FALSE(enemies.empty());
    // Runs parallel to enemies: the same index must mean the same enemy in both, so neither vector
    // may be reordered or refilled during the test.
    std::vector<int> before;
    for (auto* e : enemies)
        before.push_back(e->health);
    const Vector3 start = level.player()->transform().position();

    level.Click("hitButton");
    EnemyScript* struck = nullptr;
    // Health is compared after each frame until some enemy has less than before. The blow lands at
    // the end of the dash, so it cannot be read straight after the click.
    ASSERT_TRUE(level.RunUntil(1.0, [&] {
        for (size_t i = 0; i < enemies.size(); ++i)
            if (enemies[i]->health < before[i]) struck = enemies[i];
        return struck != nullptr;
    })) << "no enemy lost health";
    // Summed over all enemies, so a blow that also hurt a neighbour, or took two points from one
    // enemy, gives more than 1 and fails.
    int lost = 0;
    for (size_t i = 0; i < enemies.size(); ++i)
        lost += before[i] - enemies[i]->health;
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(level.combat()->lockedTarget.get(), struck);
    const Vector3 at = level.player()->transform().position();
    EXPECT_GT(Vector3::Distance(at, start), 1.5f) << "the player dashed";
    EXPECT_LT(Vector3::Distance(at, struck->transform().position()), 1.8f);
    // The store starts without coins, so the text shows just what this single blow earned.
    EXPECT_EQ(level.game()->coinsText->text(), "10 $");
    // The log capture is made before the engine, so these two checks cover messages sent while
    // loading as well as those of the blow.
    EXPECT_FALSE(level.log.Contains("has no receiver"));
    EXPECT_FALSE(level.log.Contains("wrong type"));
}

TEST(FightScene, AnEnemyBlowLowersTheHealthBarAndFlashesTheOverlay) {
    FightLevel level("Environment3", 5);
    level.Tap();
    PlayerHealth* h = level.health();
    const float full = h->healthBar->value();
    EXPECT_EQ(full, static_cast<float>(T::kMaxHealth));
    // The player only stands there, so the loss can come from an enemy alone. The run stops on the
    // first frame the bar drops, which is why exactly one blow of 5 is expected.
    ASSERT_TRUE(level.RunUntil(8.0, [&] { return h->healthBar->value() < full; })) << "no enemy blow landed";
    EXPECT_EQ(h->healthBar->value(), full - 5);
    // The bar and the health behind it are separate values, and each must have lost the same 5.
    EXPECT_EQ(h->currentHealth, T::kMaxHealth - 5);
    // Gives the overlay a few frames to come up before its alpha is read.
    level.Step(3);
    EXPECT_GT(level.game()->damageScreen->GetComponent<engine::Image>()->alpha(), 0.5f);
    EXPECT_FALSE(level.log.Contains("has no receiver"));
}

} // namespace
} // namespace rumbo::contenttest
