#include "autoplay/AutoplayBot.h"

#include "autoplay/AutoplayTactics.h"
#include "combat/CombatScript.h"
#include "enemies/EnemyManager.h"
#include "enemies/EnemyScript.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/input/InputPipeline.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "game/GameManager.h"
#include "game/GauntletDirector.h"
#include "game/LoadingScreen.h"
#include "game/MenuManager.h"
#include "game/PlayerHealth.h"
#include "sdk/SdkRuntime.h"

#include <algorithm>
#include <cctype>

namespace rumbo {

using engine::ScriptCommand;
using engine::Vector2;
using engine::Vector3;

namespace {

// Mixed into the run's seed so the bot's dice do not run in step with the engine's generator,
// which is seeded with the same number.
constexpr uint64_t kSeedSalt = 0xB07B07B07ull;

// A player who just went for the stick lets it settle for a frame or two before pressing hit,
// so the attack goes where the stick points.
constexpr int kAimFrames = 2;
// A hit press that has not started an attack by then was refused; the bot may press again.
constexpr double kPressTimeout = 0.25;
// Closer than this to the enemy, walking on only bumps into it.
constexpr float kStandOffDistance = 1.4f;
// Aim when pressing hit: the sweep that picks the target is wide, a small error is harmless.
constexpr float kStrikeAimErrorDegrees = 3;

bool Active(const engine::Ref<engine::SceneObject>& o) {
    return o && o->activeInHierarchy();
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// The button on a result panel that carries on: the one named for `word` if there is one, else
// the first one showing.
engine::Button* PanelButton(engine::SceneObject& panel, const std::string& word) {
    std::vector<engine::Button*> buttons;
    panel.GetComponentsInChildren(buttons);
    engine::Button* first = nullptr;
    for (engine::Button* b : buttons) {
        if (!b->isActiveAndEnabled()) continue;
        if (Lower(b->sceneObject()->name).find(word) != std::string::npos) return b;
        if (!first) first = b;
    }
    return first;
}

bool Clickable(const engine::Ref<engine::Button>& b) {
    return b && b->isActiveAndEnabled();
}

} // namespace

AutoplayBot::AutoplayBot(engine::Engine& engine, uint64_t seed, Skill skill)
    : engine_(engine),
      // The feeder step goes in before the scripted input exists (if it does not yet), so the
      // bot's commands of a frame are applied in that frame.
      input_([&]() -> engine::ScriptedInput& {
          engine.GetService<engine::InputPipeline>().Add(engine::InputStage::Feed, [this] { Tick(); });
          return engine.GetService<engine::ScriptedInput>();
      }()),
      random_(seed ^ kSeedSalt), skill_(skill) {}

double AutoplayBot::now() const {
    return engine_.time.unscaledTime;
}

// The scenes hold one director, one menu and one loading screen at a time, so the one found
// before, while its object is active and it is not being destroyed, is what the search would
// find again.
template <class T> T* AutoplayBot::Find(engine::Ref<T>& found) {
    if (T* held = found.get()) {
        const engine::SceneObject* o = held->sceneObject();
        if (o && o->activeInHierarchy() && !o->destroyPending() && o->GetComponent<T>() == held) return held;
    }
    found = engine_.FindFirstObjectOfType<T>();
    return found.get();
}

void AutoplayBot::SetStick(Vector2 v) {
    if ((v - stick_).magnitude() < 0.02f && !(v == Vector2{} && stick_ != Vector2{})) return;
    stick_ = v;
    ScriptCommand c;
    c.kind = ScriptCommand::Kind::Stick;
    c.value = v;
    input_.Push(c);
}

void AutoplayBot::Click(const std::string& objectName) {
    ScriptCommand c;
    c.kind = ScriptCommand::Kind::Click;
    c.target = objectName;
    input_.Push(c);
}

void AutoplayBot::Tap() {
    ScriptCommand c;
    c.kind = ScriptCommand::Kind::Tap;
    input_.Push(c);
}

bool AutoplayBot::AdShowing() {
    sdk::SdkRuntime* sdk = sdk::SdkRuntime::Current();
    if (!sdk) return false;
    auto ad = sdk->overlay();
    if (!ad) return false;
    // In a window nobody closes the ad but the player: watch it to its end, then close it as
    // the front-end's close button would.
    if (!sdk->settings().autoCloseAds && now() >= ad->closeAt) sdk->CloseOverlay();
    return true;
}

void AutoplayBot::Tick() {
    if (AdShowing()) {
        SetStick({});
        return;
    }
    if (auto* game = Find(foundGame_)) {
        Fight(*game);
        return;
    }
    SetStick({});
    if (auto* menu = Find(foundMenu_)) Menu(*menu);
    // Otherwise the first scene or a load between scenes: nothing to do but wait.
}

void AutoplayBot::Menu(rumbo::MenuManager& menu) {
    if (menu_ != &menu) {
        menu_ = &menu;
        playAt_ = now() + Uniform(skill_.menuDelayMin, skill_.menuDelayMax);
    }
    if (now() < playAt_) return;
    playAt_ = kNever; // one press per visit of the menu
    // Coming back from a level the menu loads the next one by itself; the loading panel is up.
    if (auto* screen = Find(foundLoading_)) {
        if (Active(screen->loadingScreen)) return;
        for (const auto& op : screen->operations())
            if (op && !op->isDone) return;
    }
    if (gauntlet_ && Clickable(menu.gauntletButton))
        Click(menu.gauntletButton->sceneObject()->name);
    else if (Clickable(menu.playButton))
        Click(menu.playButton->sceneObject()->name);
}

void AutoplayBot::Fight(rumbo::GameManager& game) {
    if (game_ != &game) {
        game_ = &game;
        tapAt_ = now() + Uniform(skill_.menuDelayMin * 0.5f, skill_.menuDelayMax * 0.5f);
        resultAt_ = kNever;
        recorded_ = false;
        lastHealth_ = -1;
        target_ = nullptr;
        thinkAt_ = 0;
        wasAttacking_ = false;
        pressedAt_ = -kNever;
        nextPressAt_ = 0;
        aimedFrames_ = 0;
        threats_.clear();
        current_ = {};
    }
    if (game.gauntlet && game.gauntlet->isOver()) {
        SetStick({});
        GauntletResult(game);
        return;
    }
    const bool won = Active(game.levelCompletePanel);
    if (won || Active(game.levelFailedPanel)) {
        SetStick({});
        Result(game, won);
        return;
    }
    if (!game.hasStarted()) {
        SetStick({});
        if (now() >= tapAt_) {
            Tap();
            startedAt_ = now();
            tapAt_ = now() + 1.0; // again, should the first tap not have started it
        }
        return;
    }
    rumbo::CombatScript* combat = game.combatScript.get();
    if (combat && combat->playerHealth) {
        const int health = combat->playerHealth->currentHealth;
        if (lastHealth_ >= 0 && health < lastHealth_) ++current_.blows;
        lastHealth_ = health;
    }
    // Paused, dead or between the last blow and the result: hands off.
    if (!combat || !combat->isActiveAndEnabled() || !Active(game.playerUI) || !game.enemyManager) {
        SetStick({});
        return;
    }
    Combat(game, *combat);
}

void AutoplayBot::Result(rumbo::GameManager& game, bool won) {
    if (!recorded_) {
        recorded_ = true;
        current_.won = won;
        current_.seconds = now() - startedAt_;
        if (game.enemyManager) current_.enemies = static_cast<int>(game.enemyManager->allEnemies.size());
        if (auto* combat = game.combatScript.get(); combat && combat->playerHealth)
            current_.healthLeft = combat->playerHealth->currentHealth;
        levels_.push_back(current_);
        resultAt_ = now() + Uniform(skill_.menuDelayMin, skill_.menuDelayMax);
    }
    if (now() < resultAt_) return;
    engine::SceneObject* panel = won ? game.levelCompletePanel.get() : game.levelFailedPanel.get();
    engine::Button* button = panel ? PanelButton(*panel, won ? "next" : "retry") : nullptr;
    if (button) Click(button->sceneObject()->name);
    resultAt_ = now() + 2.0; // again, should the press not have taken
}

void AutoplayBot::GauntletResult(rumbo::GameManager& game) {
    if (!recorded_) {
        recorded_ = true;
        current_.won = false;
        current_.seconds = now() - startedAt_;
        current_.enemies = game.gauntlet->knockOuts();
        levels_.push_back(current_);
        resultAt_ = now() + Uniform(skill_.menuDelayMin, skill_.menuDelayMax);
    }
    if (now() < resultAt_ || !Active(game.gauntlet->resultPanel)) return;
    if (engine::Button* button = PanelButton(*game.gauntlet->resultPanel, "again"))
        Click(button->sceneObject()->name);
    resultAt_ = now() + 2.0; // again, should the press not have taken
}

void AutoplayBot::Combat(rumbo::GameManager& game, rumbo::CombatScript& combat) {
    TrackWarnings(game, combat);
    const bool holdBack = Defend(game, combat);
    Attack(game, combat, holdBack);
}

void AutoplayBot::TrackWarnings(rumbo::GameManager& game, rumbo::CombatScript& combat) {
    const Vector3 player = combat.transform().position();
    // A warning that ended (struck, shielded, interrupted) is forgotten.
    std::erase_if(threats_, [](const Threat& t) { return !t.enemy || !t.enemy->IsPreparingAttack(); });
    int near = 0;
    for (const rumbo::EnemyStruct& entry : game.enemyManager->allEnemies) {
        rumbo::EnemyScript* e = entry.enemyScript.get();
        if (AutoplayTactics::CanBeHit(e) &&
            AutoplayTactics::GroundDistance(e->transform().position(), player) <= skill_.crowdRadius)
            ++near;
    }
    for (const rumbo::EnemyStruct& entry : game.enemyManager->allEnemies) {
        rumbo::EnemyScript* e = entry.enemyScript.get();
        if (!e || !e->IsPreparingAttack()) continue;
        if (std::any_of(threats_.begin(), threats_.end(), [e](const Threat& t) { return t.enemy == e; }))
            continue;
        ++current_.warnings;
        Threat t;
        t.enemy = e;
        t.warnedAt = now();
        // Dice in a fixed order, whatever happens later, so one run replays.
        const float notice = std::max(
            skill_.noticeFloor, skill_.noticeChance - skill_.crowdPenalty * float(std::max(0, near - 1)));
        const bool seen = Chance(notice);
        const float reaction = Reaction();
        t.lead = Uniform(skill_.leadMin, skill_.leadMax);
        t.judge = 1 + Uniform(-skill_.misjudge, skill_.misjudge);
        t.pressesLeft = Chance(skill_.secondTry) ? 2 : 1;
        t.greedy = Chance(skill_.greed);
        if (seen) t.noticeAt = now() + reaction;
        threats_.push_back(t);
    }
}

bool AutoplayBot::Defend(rumbo::GameManager& game, rumbo::CombatScript& combat) {
    const Vector3 player = combat.transform().position();
    Threat* threat = nullptr;
    float soonest = 0;
    for (Threat& t : threats_) {
        if (now() < t.noticeAt) continue;
        auto eta = AutoplayTactics::TimeToArrival(*t.enemy, player, float(now() - t.warnedAt));
        if (!eta) continue;
        const float seems = *eta * t.judge;
        if (!threat || seems < soonest) {
            threat = &t;
            soonest = seems;
        }
    }
    if (!threat) return false;
    if (combat.isCountering) return true; // shield up: stand behind it
    // A press while an attack blocks is refused by the game; a player waits for the moment the
    // attack lets go, so the press is not spent.
    if (soonest <= threat->lead && threat->pressesLeft > 0 && !combat.isAttackingEnemy &&
        Clickable(game.counterButton)) {
        SetStick({});
        Click(game.counterButton->sceneObject()->name);
        --threat->pressesLeft;
        ++current_.shields;
        return true;
    }
    return !threat->greedy;
}

void AutoplayBot::Attack(rumbo::GameManager& game, rumbo::CombatScript& combat, bool holdBack) {
    const Vector3 player = combat.transform().position();
    if (combat.isAttackingEnemy) {
        wasAttacking_ = true;
        pressedAt_ = -kNever;
        aimedFrames_ = 0;
        SetStick({});
        return;
    }
    if (wasAttacking_) {
        wasAttacking_ = false;
        nextPressAt_ = now() + Uniform(skill_.pressGapMin, skill_.pressGapMax);
    }
    if (now() >= thinkAt_ || !AutoplayTactics::CanBeHit(target_.get())) {
        // A player looks again about once a reaction time; between looks the choice of enemy, the
        // aim and the judged reach stay as they were.
        if (now() >= thinkAt_) {
            aimError_ = Uniform(-skill_.aimErrorDegrees, skill_.aimErrorDegrees);
            reach_ = Uniform(skill_.reachMin, skill_.reachMax);
            target_ = AutoplayTactics::ChooseTarget(*game.enemyManager, player, target_.get(), 1.5f);
            thinkAt_ = now() + Reaction();
        } else {
            target_ = nullptr; // knocked out: a new one is picked a reaction later
        }
    }
    rumbo::EnemyScript* target = target_.get();
    engine::Camera* cam = engine::Camera::main();
    if (!target || !cam) {
        SetStick({});
        return;
    }
    const Vector3 toTarget = target->transform().position() - player;
    const float distance = AutoplayTactics::GroundDistance(target->transform().position(), player);
    const Vector3 camForward = cam->transform().forward();
    const Vector3 camRight = cam->transform().right();
    const Vector2 straight = AutoplayTactics::StickFor(toTarget, camForward, camRight);

    if (now() - pressedAt_ < kPressTimeout) return; // the press is on its way
    const bool canPress = !holdBack && now() >= nextPressAt_ && Clickable(game.hitButton);
    if (distance > reach_ || !canPress) {
        aimedFrames_ = 0;
        if (distance < kStandOffDistance)
            SetStick({});
        else
            SetStick(AutoplayTactics::Rotate(straight, aimError_));
        return;
    }
    // In reach: point the stick at it, let it settle, press.
    const Vector2 aim = AutoplayTactics::Rotate(
        straight, aimError_ * (kStrikeAimErrorDegrees / std::max(1.0f, skill_.aimErrorDegrees)));
    SetStick(aim);
    const Vector2 held = game.joystick ? game.joystick->input : Vector2{};
    if (held.magnitude() > 0.3f && Vector2::Dot(held.normalized(), aim) > 0.95f)
        ++aimedFrames_;
    else
        aimedFrames_ = 0;
    if (aimedFrames_ < kAimFrames) return;
    Click(game.hitButton->sceneObject()->name);
    ++current_.hits;
    pressedAt_ = now();
    aimedFrames_ = 0;
}

} // namespace rumbo
