#include "game/GauntletDirector.h"

#include "combat/CombatScript.h"
#include "enemies/EnemyManager.h"
#include "enemies/EnemyScript.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameManager.h"
#include "game/GauntletScores.h"
#include "game/MenuManager.h"
#include "game/PlayerHealth.h"
#include "game/RunSettings.h"
#include "monetisation/Instance.h"
#include "monetisation/MX_Manager.h"
#include "monetisation/myAdManager.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace rumbo {

GauntletWave GauntletDirector::WaveAt(int n) const {
    n = std::max(1, n);
    const int step = n - 1;
    GauntletWave w;
    w.number = n;
    w.enemies =
        std::clamp(curve.firstEnemies + step * curve.enemiesPerWave, 1, std::max(1, curve.maxEnemies));
    const float factor =
        std::max(curve.minPauseScale, std::pow(curve.pauseFactorPerWave, static_cast<float>(step)));
    w.attackPauseScale = basePauseScale * factor;
    w.blowDamage = baseBlowDamage + std::min(curve.maxExtraDamage, step / std::max(1, curve.damageStepWaves));
    w.attackSpeed = std::min(curve.maxAttackSpeed, curve.firstAttackSpeed + step * curve.attackSpeedPerWave);
    w.enemyHealth = curve.enemyHealth;
    return w;
}

void GauntletDirector::Start() {
    assert(game && combat && health && firstWave && buildWave);
    assert(waveText && waveBanner && waveBannerText);
    assert(resultPanel && resultScoreText && resultDetailText && resultBestText && resultTableText &&
           resultCoinsText);
    current_ = firstWave;
    ApplyWave(WaveAt(1));
    ShowWave();
}

void GauntletDirector::ApplyWave(const GauntletWave& w) {
    combat->enemyBlowDamage = w.blowDamage;
    if (current_) current_->attackPauseScale = w.attackPauseScale;
}

void GauntletDirector::ShowWave() {
    waveText->SetText("WAVE " + std::to_string(wave_));
}

int GauntletDirector::knockOuts() const {
    int n = knockOutsBanked_;
    if (current_)
        for (const EnemyStruct& e : current_->allEnemies)
            if (e.enemyScript && !e.enemyScript->IsAttackable()) ++n;
    return n;
}

int64_t GauntletDirector::score() const {
    return int64_t{knockOuts()} * curve.pointsPerKnockOut + int64_t{wavesCleared_} * curve.pointsPerWave;
}

void GauntletDirector::Update() {
    if (over_ || between_ || !game->hasStarted() || !current_) return;
    if (!started_) {
        started_ = true;
        DesignEvent("gauntlet:start");
    }
    if (health->IsDead()) return;
    // The roster is built on the group's first frame; an empty one is a wave not yet standing.
    if (current_->allEnemies.empty() || current_->AliveEnemyCount() > 0) return;
    between_ = true;
    knockOutsBanked_ = knockOuts();
    ++wavesCleared_;
    DesignEvent("gauntlet:wave:" + std::to_string(wavesCleared_));
    StartRoutine(NextWave());
}

engine::Routine GauntletDirector::NextWave() {
    engine::Ref<EnemyManager> cleared = current_;
    current_ = nullptr;
    // A breather: some health back, the next wave's number across the screen.
    health->currentHealth = std::min(health->maxHealth, health->currentHealth + curve.healPerWave);
    if (health->healthBar) health->healthBar->SetValue(static_cast<float>(health->currentHealth));
    ++wave_;
    waveBannerText->SetText("WAVE " + std::to_string(wave_));
    waveBanner->SetActive(true);

    co_await engine::WaitForSeconds(curve.waveBreak);
    if (over_) co_return;

    // The fallen go with their group, so a long run does not pile up bodies; the next wave stands
    // round the player, wherever the last one was beaten.
    if (cleared) engine::Engine::Current().Destroy(cleared->sceneObject());
    const GauntletWave w = WaveAt(wave_);
    EnemyManager* next = buildWave(w);
    if (!next) {
        engine::Log::Errorf("Gauntlet: wave {} could not be built; the run ends here", wave_);
        RunOver();
        co_return;
    }
    current_ = next;
    // The two that keep their director from the first frame on are told of the new one; the
    // rest look it up again once the old one is gone.
    game->enemyManager = next;
    combat->enemyManager = next;
    ApplyWave(w);
    // The new enemies' first frame: they find the player before they are set circling.
    co_await engine::WaitForNextFrame{};
    waveBanner->SetActive(false);
    if (over_ || !current_) co_return;
    current_->StartAI();
    between_ = false;
    ShowWave();
}

void GauntletDirector::RunOver() {
    if (over_) return;
    over_ = true;
    waveBanner->SetActive(false);
    auto& store = engine::Engine::Current().store();
    const int64_t points = score();
    const int kos = knockOuts();
    place_ = GauntletScores::Record(store, points, wavesCleared_);
    best_ = GauntletScores::Best(store);
    // The landed hits' coins, as a level pays them; added inside the store's transaction.
    const int32_t coins = game->coinsEarned();
    store.AddInt(GameManager::kCurrencyKey, coins, 0, GameManager::kMaxCount);

    resultScoreText->SetText("SCORE " + std::to_string(points));
    resultDetailText->SetText("WAVE " + std::to_string(wave_) + "  -  " + std::to_string(kos) +
                              (kos == 1 ? " KNOCK-OUT" : " KNOCK-OUTS"));
    resultBestText->SetText(place_ == 1 ? "NEW BEST!" : "BEST " + std::to_string(best_));
    std::string table;
    const auto bests = GauntletScores::Table(store);
    for (size_t i = 0; i < bests.size(); ++i)
        table += (i ? "   " : "") + std::to_string(i + 1) + ". " + std::to_string(bests[i]);
    resultTableText->SetText(table);
    resultCoinsText->SetText("+" + std::to_string(coins) + " $");
    resultPanel->SetActive(true);

    DesignEvent("gauntlet:over");
    engine::Log::Infof("Gauntlet over: wave {}, {} knock-outs, score {}, place {}", wave_, kos, points,
                       place_);
    RunResults::GauntletFinished(MenuManager::sceneName, wave_, kos, points, coins);
    Instance* locator = Instance::GetInstance();
    if (locator && locator->my_AdManager) {
        locator->my_AdManager->showBothInterstitial();
        locator->my_AdManager->showBanner();
    }
}

void GauntletDirector::DesignEvent(const std::string& name) {
    Instance* locator = Instance::GetInstance();
    if (locator && locator->mx_Manager) locator->mx_Manager->TriggerDesignEvent(name);
}

} // namespace rumbo
