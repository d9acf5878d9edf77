/*
 * Assembles the gauntlet's objects in the fight scene: a director, the first group of enemies, a
 * wave banner and a result panel with two buttons. Tuning values go onto the director as a curve,
 * the director turns a wave number into a GauntletWave, and a helper turns that into a WavePlan
 * for the group builder. Wave 1 takes this path during the build; later waves take it through a
 * callback stored on the director. The canvas, game manager and player are used during the build,
 * so they must exist before it is called.
 */
#include "content/GauntletScene.h"

#include "combat/CombatScript.h"
#include "content/EnemyGroups.h"
#include "content/FightInterface.h"
#include "content/FightTuning.h"
#include "content/Sounds.h"
#include "enemies/EnemyManager.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "feedback/SaveNotice.h"
#include "game/GameManager.h"
#include "game/GauntletDirector.h"
#include "game/MenuManager.h"
#include "game/PlayOptions.h"
#include "game/PlayerHealth.h"
#include "hud/UiKit.h"

#include <cmath>
#include <string>

namespace rumbo::content {

using namespace rumbo::hud;

using engine::GamepadButton;
using engine::Key;
using engine::SceneObject;
using engine::Vector3;
namespace T = FightTuning;

namespace {

constexpr int kMainMenuIndex = 1;

// A field added to GauntletCurve keeps its own default until it is copied here as well.
GauntletCurve Curve() {
    GauntletCurve c;
    c.firstEnemies = T::kGauntletFirstEnemies;
    c.enemiesPerWave = T::kGauntletEnemiesPerWave;
    c.maxEnemies = T::kGauntletMaxEnemies;
    c.pauseFactorPerWave = T::kGauntletPauseFactorPerWave;
    c.minPauseScale = T::kGauntletMinPauseScale;
    c.damageStepWaves = T::kGauntletDamageStepWaves;
    c.maxExtraDamage = T::kGauntletMaxExtraDamage;
    c.firstAttackSpeed = T::kGauntletFirstAttackSpeed;
    c.attackSpeedPerWave = T::kGauntletAttackSpeedPerWave;
    c.maxAttackSpeed = T::kGauntletMaxAttackSpeed;
    c.enemyHealth = T::kGauntletEnemyHealth;
    c.healPerWave = T::kGauntletHealPerWave;
    c.waveBreak = T::kGauntletWaveBreak;
    c.pointsPerKnockOut = T::kGauntletPointsPerKnockOut;
    c.pointsPerWave = T::kGauntletPointsPerWave;
    return c;
}

// "Environment2" -> 1; anything else the first crowd.
int EnvironmentIndex(const std::string& name) {
    // The length test comes first, so index 11 is in range: eleven letters and one digit.
    // "Environment3" gives 2, while "Environment4" and "Environment10" both fall through to 0.
    if (name.size() == 12 && name.rfind("Environment", 0) == 0 && name[11] >= '1' && name[11] <= '3')
        return name[11] - '1';
    return 0;
}

// Clockwise from +z, as the enemy rings count their angles.
float Heading(Vector3 forward) {
    // With x before z the angle is 0 along +z and 90 along +x; (-1, 0, 0) gives -90. Height is
    // left out, so a camera tilted down still yields its compass direction.
    return std::atan2(forward.x, forward.z) * engine::Mathf::Rad2Deg;
}

// Shared by the first wave and the later ones, which differ only in centre and facing. The pause
// scale isn't part of the plan, so it is set on the finished group.
EnemyManager* Wave(engine::Scene& s, const GauntletWave& w, int environment, Vector3 centre, float facing) {
    WavePlan plan;
    plan.environment = environment;
    plan.wave = w.number;
    plan.count = w.enemies;
    plan.health = w.enemyHealth;
    plan.attackSpeed = w.attackSpeed;
    plan.centre = centre;
    plan.facingDegrees = facing;
    EnemyManager* group = BuildWaveGroup(s, plan);
    group->attackPauseScale = w.attackPauseScale;
    return group;
}

} // namespace

// The game, player and failed panel are dereferenced here and must not be null; combat and health
// are only stored.
GauntletDirector* BuildGauntlet(engine::Scene& s, const FightInterface& ui, GameManager* game,
                                CombatScript* combat, PlayerHealth* health, SceneObject* player) {
    SceneObject* o = s.CreateObject("GauntletDirector");
    auto* director = o->AddComponent<GauntletDirector>();
    director->curve = Curve();
    // The curve takes no account of difficulty; that enters through the two base values below.
    // They are set, like the curve, before the director is asked for wave 1.
    const PlayOptions::Difficulty difficulty = PlayOptions::GetDifficulty();
    director->baseBlowDamage = PlayOptions::EnemyBlowDamage(difficulty);
    director->basePauseScale = PlayOptions::AttackPauseScale(difficulty);
    director->game = game;
    director->combat = combat;
    director->health = health;

    // Worked out once and copied into the callback, so later waves keep this environment even if
    // the menu's scene name changes.
    const int environment = EnvironmentIndex(MenuManager::sceneName);
    // The first wave stands before play, in front of the player's start, as a level's group does.
    director->firstWave = Wave(s, director->WaveAt(1), environment, Vector3::zero(), 0);
    // Later waves stand round the player where the last one fell, opening towards the camera's view.
    director->buildWave = [player, environment](const GauntletWave& w) -> EnemyManager* {
        // Looked up on each call because the view may have turned since the last wave; without a
        // main camera the player's own facing is used.
        const engine::Camera* cam = engine::Camera::main();
        const Vector3 forward = cam ? cam->transform().forward() : player->transform().forward();
        return Wave(*player->scene(), w, environment, player->transform().position(), Heading(forward));
    };

    // The wave in play where a level shows its number.
    director->waveText = ui.levelText;
    // The failed panel's parent serves as the canvas, which makes the banner and result panel its
    // siblings.
    SceneObject* canvas = ui.levelFailedPanel->parent();

    // The text is only a placeholder. The director gets both the object, to show or hide, and the
    // text, to rewrite.
    engine::Text* banner = MakeCueLabel(canvas, "waveBanner", "WAVE 2", Place{{0.5f, 0.64f}, {700, 130}}, 104,
                                        Palette::gold, true);
    director->waveBanner = banner->sceneObject();
    director->waveBannerText = banner;
    banner->sceneObject()->SetActive(false);

    auto [panel, card] = MakeModalCard(canvas, "gauntletResultPanel", "GAUNTLET OVER", {580, 540},
                                       Palette::gold, {0.12f, 0.02f, 0.02f, 0.55f});
    // The sound sits on the panel itself with playOnAwake, so it belongs to the panel's
    // appearance.
    auto* sound = panel->AddComponent<engine::AudioSource>();
    sound->clip = Sounds::Loss();
    sound->playOnAwake = true;
    sound->volume = 0.8f;
    director->resultPanel = panel;
    // Rows are offset from the card's middle, from 158 down to -204. The card reaches 270 either
    // way, and MENU, 72 high, ends at -240, so another row needs a taller card.
    director->resultDetailText =
        MakeLabel(card, "gauntletResultDetail", "", Place{{0.5f, 0.5f}, {540, 44}, {0, 158}}, 30);
    director->resultScoreText = MakeLabel(card, "gauntletResultScore", "",
                                          Place{{0.5f, 0.5f}, {540, 76}, {0, 104}}, 62, Palette::gold, true);
    director->resultBestText = MakeLabel(card, "gauntletResultBest", "",
                                         Place{{0.5f, 0.5f}, {540, 48}, {0, 56}}, 36, Palette::text, true);
    director->resultTableText = MakeLabel(card, "gauntletResultTable", "",
                                          Place{{0.5f, 0.5f}, {540, 40}, {0, 12}}, 24, {1, 1, 1, 0.75f});
    director->resultCoinsText = MakeLabel(card, "gauntletResultCoins", "",
                                          Place{{0.5f, 0.5f}, {400, 50}, {0, -36}}, 36, Palette::gold, true);
    engine::Button* again =
        MakeButton(card, "gauntletAgainButton", "AGAIN", Place{{0.5f, 0.5f}, {340, 84}, {0, -112}},
                   Palette::primary, Key::Enter, GamepadButton::South);
    engine::Button* menu =
        MakeButton(card, "gauntletMenuButton", "MENU", Place{{0.5f, 0.5f}, {340, 72}, {0, -204}},
                   Palette::secondary, Key::Escape, GamepadButton::East);
    // Both buttons copy this reference and test it, so a click after the game manager is gone does
    // nothing.
    engine::Ref<GameManager> gm(game);
    again->onClick.AddListener([gm] {
        if (!gm) return;
        gm->ButtonClick();
        gm->RetryLevel(); // through the menu, which starts a gauntlet again in a new environment
    });
    menu->onClick.AddListener([gm] {
        if (!gm) return;
        gm->ButtonClick();
        gm->LoadScene(kMainMenuIndex);
    });
    panel->SetActive(false);
    // Over this panel too: the score is being saved as it appears.
    feedback::SaveNotice::Make(canvas, 104);

    // Handed over last, so whoever reaches the director through the game finds its panel, texts
    // and callback already set.
    game->gauntlet = director;
    return director;
}

} // namespace rumbo::content
