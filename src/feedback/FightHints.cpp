#include "feedback/FightHints.h"

#include "combat/CombatScript.h"
#include "enemies/EnemyManager.h"
#include "engine/Engine.h"
#include "engine/PersistentStore.h"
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

std::string FightHints::TextOf(Hint h) {
    switch (h) {
    case Hint::Move:
        return "Move with the stick (or W A S D)";
    case Hint::Hit:
        return "Press HIT to strike the enemy you point at";
    case Hint::Counter:
        return "An enemy is winding up: press COUNTER now!";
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
        if (e && !RunSettings::Current().autoplay && !IsDone(kHitKey)) Done(kHitKey);
    });
    Show(Hint::None);
}

void FightHints::Done(const char* key) {
    engine::Engine::Current().store().SetInt(key, 1);
}

FightHints::Hint FightHints::Wanted() {
    if (RunSettings::Current().autoplay || !game->hasStarted()) return Hint::None;
    if (health->IsDead()) return Hint::None;
    // A pause or a result panel freezes or ends the fight: no hint over it.
    if (engine::Engine::Current().time.timeScale == 0) return Hint::None;

    if (!enemyManager) enemyManager = engine::Engine::Current().FindFirstObjectOfType<EnemyManager>();
    const bool warned = enemyManager && enemyManager->AnEnemyIsPreparingAttack();
    const bool countering = combat->isCountering;
    if (countering && !wasCountering_ && (warned || shown_ == Hint::Counter) && !IsDone(kCounterKey))
        Done(kCounterKey);
    wasCountering_ = countering;

    if (movement->moveAxis.magnitude() > 0.3f) moved_ += engine::Time::unscaledDeltaTime();
    if (moved_ >= kMoveSeconds && !IsDone(kMoveKey)) Done(kMoveKey);

    if (warned && !IsDone(kCounterKey)) return Hint::Counter;
    if (!IsDone(kMoveKey)) return Hint::Move;
    if (!IsDone(kHitKey)) return Hint::Hit;
    return Hint::None;
}

void FightHints::Update() {
    const Hint h = Wanted();
    if (h != shown_) Show(h);
}

void FightHints::Show(Hint h) {
    shown_ = h;
    label->SetText(TextOf(h));
    label->SetEnabled(h != Hint::None);
    backing->SetEnabled(h != Hint::None);
}

} // namespace rumbo::feedback
