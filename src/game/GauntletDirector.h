#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Button;
class SceneObject;
class Text;
} // namespace engine

namespace rumbo {

class CombatScript;
class EnemyManager;
class GameManager;
class PlayerHealth;

// How the gauntlet's waves rise. Wave n (from 1) has firstEnemies + (n-1) * enemiesPerWave
// enemies up to maxEnemies; its pauses between attack turns are the difficulty's times
// pauseFactorPerWave^(n-1), never below minPauseScale of them; its blows take the difficulty's
// damage plus one hit point every damageStepWaves waves, at most maxExtraDamage more; its enemies
// run in at firstAttackSpeed + (n-1) * attackSpeedPerWave units/s up to maxAttackSpeed. No
// built-in values: the scene sets them from the fight's tuning.
struct GauntletCurve {
    int firstEnemies = 0;
    int enemiesPerWave = 0;
    int maxEnemies = 0;
    float pauseFactorPerWave = 1;
    float minPauseScale = 1;
    int damageStepWaves = 1;
    int maxExtraDamage = 0;
    float firstAttackSpeed = 0; // units/s
    float attackSpeedPerWave = 0;
    float maxAttackSpeed = 0;
    int enemyHealth = 3;       // hits
    int healPerWave = 0;       // hit points back when a wave is cleared
    float waveBreak = 0;       // s of game time between a cleared wave and the next
    int pointsPerKnockOut = 0; // score
    int pointsPerWave = 0;     // score per wave cleared
};

// One wave as the curve makes it, with the difficulty's blow and pauses folded in.
struct GauntletWave {
    int number = 1;
    int enemies = 0;
    float attackPauseScale = 1; // EnemyManager::attackPauseScale
    int blowDamage = 0;         // CombatScript::enemyBlowDamage
    float attackSpeed = 0;      // EnemyScript::attackSpeed, units/s
    int enemyHealth = 3;
};

// The gauntlet beside the level controller: waves of enemies, each a new group built by the
// scene's `buildWave`, each larger and quicker than the last, until the player falls. Scored by
// knock-outs and waves cleared; at the end the score enters the stored table of bests, the coins
// of the landed hits are paid (as a level pays them) and the result panel shows score and best.
// The level controller hands it the fight's end and leaves the level's texts, analytics and
// stored Level alone while it is there. Its analytics are design events.
class GauntletDirector : public engine::Component {
    RUMBO_COMPONENT(GauntletDirector, engine::Component)
public:
    GauntletCurve curve;
    // The difficulty's blow damage and pause factor, the base of every wave.
    int baseBlowDamage = 5;
    float basePauseScale = 1;

    // Builds a wave's group (active, its director and enemies below it) round the player; set by
    // the scene. Wave 1 is built with the scene, before play.
    std::function<EnemyManager*(const GauntletWave& wave)> buildWave;

    // ---- Scene references (all must be set; the panel and the banner start inactive)
    engine::Ref<GameManager> game;
    engine::Ref<CombatScript> combat;
    engine::Ref<PlayerHealth> health;
    engine::Ref<EnemyManager> firstWave;
    engine::Ref<engine::Text> waveText;          // the wave in play, at the top
    engine::Ref<engine::SceneObject> waveBanner; // "WAVE n" across the screen between waves
    engine::Ref<engine::Text> waveBannerText;
    engine::Ref<engine::SceneObject> resultPanel;
    engine::Ref<engine::Text> resultScoreText;  // "SCORE 320"
    engine::Ref<engine::Text> resultDetailText; // "WAVE 5  ·  12 KNOCK-OUTS"
    engine::Ref<engine::Text> resultBestText;   // "BEST 540" or "NEW BEST!"
    engine::Ref<engine::Text> resultTableText;  // the stored table
    engine::Ref<engine::Text> resultCoinsText;  // "+120 $"

    // The curve at wave n (from 1).
    GauntletWave WaveAt(int n) const;

    // The player has fallen (the level controller's loss sequence, once): score, table, coins,
    // panel, analytics. Later calls do nothing.
    void RunOver();

    int wave() const { return wave_; }
    int wavesCleared() const { return wavesCleared_; }
    int knockOuts() const;
    int64_t score() const;
    bool isOver() const { return over_; }
    // Place of this run in the table after RunOver (1..5), 0 when it did not enter it.
    int place() const { return place_; }
    // The score stored as best after RunOver.
    int64_t best() const { return best_; }

    void Start() override;
    void Update() override;

private:
    engine::Routine NextWave();
    void ApplyWave(const GauntletWave& w);
    void ShowWave();
    static void DesignEvent(const std::string& name);

    engine::Ref<EnemyManager> current_;
    int wave_ = 1;
    int wavesCleared_ = 0;
    int knockOutsBanked_ = 0; // of the waves before the current one
    bool started_ = false;
    bool between_ = false;
    bool over_ = false;
    int place_ = 0;
    int64_t best_ = 0;
};

} // namespace rumbo
