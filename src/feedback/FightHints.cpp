/*
 * Chooses at most one hint each frame and rewrites the label only when the hint or the device
 * changes. Progress is one stored flag per hint, set from two places: the listeners added by Bind
 * record landed blows and counter-attacks, while Wanted records moving and countering as it polls.
 * Wanted therefore changes state as well as answering, and is meant to run once per frame, from
 * Update.
 */
#include "feedback/FightHints.h"

#include "combat/CombatScript.h"
#include "enemies/EnemyManager.h"
#include "enemies/EnemyScript.h"
#include "engine/Engine.h"
#include "engine/PersistentStore.h"
#include "engine/input/InputDevices.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "game/PlayerHealth.h"
#include "game/RunSettings.h"
#include "player/MovementInput.h"

#include <cassert>

namespace rumbo::feedback {

namespace {
bool IsDone(const char* key) {
    return engine::Engine::Current().store().GetInt(key) != 0;
}
} // namespace

std::string FightHints::TextOf(Hint h, engine::InputKind device) const {
    using engine::InputKind;
    // "press J to HIT" for a keyboard, "press X to HIT" for a pad, "press HIT" for a finger: what
    // the button itself answers to.
    auto press = [device](const char* verb, const engine::Button* b, const char* name) {
        // With no button set, or no shortcut for the device, key is empty and the name stands
        // alone: "Press HIT".
        const std::string key = b ? b->shortcutLabel(device) : std::string();
        return std::string(verb) + " " + (key.empty() ? name : key + " to " + name);
    };
    switch (h) {
    case Hint::Move:
        return device == InputKind::Keyboard  ? "Move with W A S D"
               : device == InputKind::Gamepad ? "Move with the left stick"
                                              : "Move with the stick";
    case Hint::Hit:
        return press("Press", hitButton.get(), "HIT") +
               (device == InputKind::Touch ? " to strike the enemy you point at" : " the enemy you point at");
    case Hint::Counter:
        return "An enemy winds up: " + press("press", counterButton.get(), "COUNTER") + "!";
    case Hint::CounterAttack:
        // Wanted does not pick this hint for touch, but TextOf is public and can be asked
        // directly.
        if (device == InputKind::Touch) return "";
        return std::string("Up close: press ") +
               std::string(device == InputKind::Keyboard ? engine::KeyLabel(counterAttackKey)
                                                         : engine::GamepadButtonLabel(counterAttackPad)) +
               " to counter-attack!";
    case Hint::None:
        break;
    }
    return "";
}

void FightHints::Bind() {
    if (bound_) return;
    bound_ = true;
    assert(game && combat && health && movement && label && backing);
    // A landed blow is what "hit" means, not a press that finds nobody.
    combat->OnHit.AddListener(this, [this](EnemyScript* e) {
        // Looking at the store first spares a write on every later blow.
        if (e && !RunSettings::Current().autoplay && !IsDone(kHitKey)) Done(kHitKey);
    });
    combat->OnCounterAttack.AddListener(this, [this](EnemyScript* e) {
        if (e && !RunSettings::Current().autoplay && !IsDone(kCounterAttackKey)) Done(kCounterAttackKey);
    });
    // Called directly because shown_ already starts as None: on a keyboard Update would see no
    // change and leave the label as the scene built it.
    Show(Hint::None, shownFor_);
}

void FightHints::Done(const char* key) {
    engine::Engine::Current().store().SetInt(key, 1);
}

// The distance is measured from the object that carries the combat script, and an enemy at exactly
// kNearDistance still counts.
bool FightHints::WarnedNear() const {
    if (!enemyManager) return false;
    const engine::Vector3 player = combat->transform().position();
    for (const EnemyStruct& entry : enemyManager->allEnemies) {
        const EnemyScript* e = entry.enemyScript.get();
        if (e && e->IsPreparingAttack() &&
            engine::Vector3::Distance(e->transform().position(), player) <= kNearDistance)
            return true;
    }
    return false;
}

FightHints::Hint FightHints::Wanted(engine::InputKind device) {
    // These early returns come before the tracking below, so stick input and counters are not
    // credited before the start, after death or during a pause.
    if (RunSettings::Current().autoplay || !game->hasStarted()) return Hint::None;
    if (health->IsDead()) return Hint::None;
    // A pause or a result panel freezes or ends the fight: no hint over it.
    if (engine::Engine::Current().time.timeScale == 0) return Hint::None;

    if (!enemyManager) enemyManager = engine::Engine::Current().FindFirstObjectOfType<EnemyManager>();
    const bool warned = enemyManager && enemyManager->AnEnemyIsPreparingAttack();
    const bool countering = combat->isCountering;
    // Only the frame in which a counter begins is tested, so a warning that appears halfway
    // through one earns nothing. shown_ still holds the previous frame's hint here, which credits
    // a counter that starts just as its warning ends.
    if (countering && !wasCountering_ && (warned || shown_ == Hint::Counter) && !IsDone(kCounterKey))
        Done(kCounterKey);
    wasCountering_ = countering;

    // The time adds up over separate pushes and is not reset between them: two pushes of 0.25 s
    // pass the 0.4 s needed.
    if (movement->moveAxis.magnitude() > 0.3f) moved_ += engine::Time::unscaledDeltaTime();
    if (moved_ >= kMoveSeconds && !IsDone(kMoveKey)) Done(kMoveKey);

    // A warning lasts a moment, so its hint goes ahead of Move and Hit even when those are not
    // done yet.
    if (warned && !IsDone(kCounterKey)) return Hint::Counter;
    // The shield first, then the counter-attack: one new thing at a time, at the moment it serves.
    if (warned && device != engine::InputKind::Touch && !IsDone(kCounterAttackKey) && WarnedNear())
        return Hint::CounterAttack;
    // Also reached during a warning that has nothing left to teach, so the basics can still show
    // then.
    if (!IsDone(kMoveKey)) return Hint::Move;
    if (!IsDone(kHitKey)) return Hint::Hit;
    return Hint::None;
}

void FightHints::Update() {
    const engine::InputKind device = engine::Engine::Current().GetService<engine::InputDevices>().inUse();
    const Hint h = Wanted(device);
    // The device is compared too, so the same hint is reworded when the player switches from keys
    // to a pad.
    if (h != shown_ || device != shownFor_) Show(h, device);
}

void FightHints::Show(Hint h, engine::InputKind device) {
    shown_ = h;
    shownFor_ = device;
    label->SetText(TextOf(h, device));
    label->SetEnabled(h != Hint::None);
    backing->SetEnabled(h != Hint::None);
}

} // namespace rumbo::feedback
