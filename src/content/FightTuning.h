#pragma once
// The scene settings of the fight, in one place so they can be tuned together. Units beside every
// value: world units (metres), seconds, degrees, pixels of the 1280x720 reference screen.
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

#include <cstdint>

namespace rumbo::content::FightTuning {

// ---- Physics layers
inline constexpr int kPlayerLayer = 8;
inline constexpr int kEnemyLayer = 9;
inline constexpr int kPropLayer = 10;
// The stick sweep looks for enemies only: a prop in the way must not hide the enemy behind it.
inline constexpr uint32_t kDetectionMask = 1u << kEnemyLayer;

// ---- Player movement (MovementInput)
inline constexpr float kMovementSpeed = 5.0f;  // units/s at full stick
inline constexpr float kRotationSpeed = 0.18f; // fraction of the remaining turn per frame (~0.15 s at 60 Hz)
inline constexpr float kFallSpeed = 0.2f;      // scale of the frame-based fall
// Camera turn by a stick: degrees per pixel of drag per second of frame time. Multiplied (as the
// drag's) by the player's stored sensitivity.
inline constexpr float kTouchSpeed = 18.0f;
// Camera turn by a finger or a mouse: degrees per density-independent point (1/160 inch) dragged,
// whatever the frame rate. 0.18 turns a swipe across half a 1280-pixel desktop window (640 px at
// 96 dpi) by about 190 degrees, and a 100-CSS-pixel swipe in a browser by 30 at any pixel ratio.
inline constexpr float kDragSpeed = 0.18f;
inline constexpr float kSmoothTouch = 0.22f; // per-frame fraction the camera root closes on its target
inline constexpr float kTopClamp = 60.0f;    // degrees: highest look-down
inline constexpr float kBottomClamp = -8.0f; // degrees: a little under level, never from below the floor
inline constexpr float kStartPitch = 14.0f;  // degrees: the fight camera looks slightly down at first

// ---- Player body
inline constexpr float kCapsuleRadius = 0.45f;   // units
inline constexpr float kCapsuleHeight = 1.9f;    // units, caps included
inline constexpr float kPunchPointHeight = 1.2f; // units above the feet: where the punch effect shows
inline constexpr float kPunchPointReach = 0.75f; // units in front of the player
inline constexpr float kDetectionHeight = 1.0f;  // units: the stick sweep runs at waist height

// ---- Combat (CombatScript)
// A chained attack blocks the next one this long. It is longer than the latest impact of the attack
// clips (0.46 s), so a blow always lands before the next press is taken, and shorter than the
// dash (0.65 s), so quick presses flow from one enemy to the next.
inline constexpr float kAttackCooldown = 0.55f; // s

// ---- Health (PlayerHealth, DamageScreenController)
inline constexpr int kMaxHealth = 25;     // hit points; an enemy blow takes 5, so 5 blows
inline constexpr float kFadeSpeed = 0.6f; // s for the red flash to fade out

// ---- Camera rig
inline constexpr engine::Vector3 kRootOffset{0, 1.4f, 0};           // camera root above the player's feet
inline constexpr float kOrbitDistance = 6.5f;                       // units behind the root
inline constexpr float kOrbitArm = 0.6f;                            // units above the root
inline constexpr engine::Vector3 kOrbitDamping{0.08f, 0.35f, 0.2f}; // s per axis (side, up, along)
inline constexpr float kFightFieldOfView = 55.0f;                   // degrees
// The fight's view across on any screen: a wide screen has more (16:9 at 55 degrees: 85), an
// upright one widens its view to 80 degrees and pulls back for the rest.
inline constexpr float kFightMinAcross = 80.0f;
inline constexpr float kFightMaxFieldOfView = 80.0f;
inline constexpr int kFightPriority = 10;
inline constexpr int kIntroPriority = 10;
inline constexpr int kFinalBlowPriority = 20;         // above the fight camera while the final blow shows
inline constexpr float kFinalBlowFieldOfView = 46.0f; // degrees
inline constexpr float kFinalBlowSide = 5.2f;         // units beside the player-enemy line
inline constexpr float kFinalBlowHeight = 1.4f;       // units above the feet
inline constexpr float kCameraBlend = 0.45f;          // s of real time between two set-ups
inline constexpr engine::Vector3 kIntroPosition{0, 5.5f, -9.5f}; // pre-start wide shot
inline constexpr engine::Vector3 kIntroLookAt{0, 1.0f, 3.0f};

// ---- Shake (ImpulseSource); CombatScript sets the gain from the dash distance (3..15), and
// HitFeedback multiplies it by the blow (1, a knock-out 1.7, the final blow 2.6)
inline constexpr float kShakeAmplitude = 0.03f; // units at gain 1
inline constexpr float kShakeDuration = 0.22f;  // s
inline constexpr float kShakeFrequency = 18.0f; // Hz

// ---- Impact flash (HitFeedback)
inline constexpr float kImpactSize = 1.1f; // units across the burst, growing half as much again

// ---- Enemies (EnemyScript defaults are health 3, attackSpeed 8 units/s)
inline constexpr float kEnemyCapsuleRadius = 0.45f; // units
inline constexpr float kEnemyCapsuleHeight = 1.9f;  // units
inline constexpr float kWarningHeight = 2.25f;      // units above the feet: the attack warning
inline constexpr float kMarkerHeight = 2.75f;       // units above the feet: the "!" beside it
inline constexpr engine::Color kMarkerColor{1.0f, 0.92f, 0.2f, 1};
inline constexpr engine::Color kMarkerGlow{0.85f, 0.7f, 0.1f, 1};

// ---- Arena
inline constexpr float kArenaClearRadius = 12.0f; // units around the start kept free of props

// ---- Gauntlet (GauntletDirector): wave n from 1, each larger and quicker than the last until a
// limit. The difficulty's blow and pauses are the base the curve starts from.
inline constexpr int kGauntletFirstEnemies = 2;            // enemies in wave 1
inline constexpr int kGauntletEnemiesPerWave = 1;          // enemies more per wave
inline constexpr int kGauntletMaxEnemies = 8;              // enemies: what the ring holds 4 units apart
inline constexpr float kGauntletPauseFactorPerWave = 0.9f; // x per wave on the pauses between attack turns
inline constexpr float kGauntletMinPauseScale = 0.35f;     // of the difficulty's pauses, reached at wave 11
inline constexpr int kGauntletDamageStepWaves = 2;         // waves per hit point more on each blow
inline constexpr int kGauntletMaxExtraDamage = 5;          // hit points at most on top of the difficulty's
inline constexpr float kGauntletFirstAttackSpeed = 8.0f;   // units/s of the run at the player, wave 1
inline constexpr float kGauntletAttackSpeedPerWave = 0.5f; // units/s more per wave
inline constexpr float kGauntletMaxAttackSpeed = 12.0f;    // units/s, reached at wave 9
inline constexpr int kGauntletEnemyHealth = 3;             // hits to knock one out
inline constexpr int kGauntletHealPerWave = 10;            // hit points back after a cleared wave (of 25)
inline constexpr float kGauntletWaveBreak = 2.5f;          // s of game time before the next wave
inline constexpr float kGauntletRingRadius = 6.0f;         // units from the player to a new wave
inline constexpr float kGauntletArcPerEnemy = 45.0f;       // degrees of the ring each enemy takes
inline constexpr int kGauntletPointsPerKnockOut = 10;      // score
inline constexpr int kGauntletPointsPerWave = 50;          // score per wave cleared

} // namespace rumbo::content::FightTuning
