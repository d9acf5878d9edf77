#pragma once
#include <array>

#include "engine/math/Vector3.h"

namespace engine {
class Scene;
class SceneObject;
} // namespace engine

namespace rumbo {
class EnemyManager;
} // namespace rumbo

namespace rumbo::content {

// The nine enemy groups of the fight, three per environment ([environment 0..2][entry 0..2]),
// each an object with its director and its enemies below it, all inactive at load: the level
// controller switches on one that fits the environment. Groups differ in size (2 to 6), in
// placement around the player's start, in colours, and some in the enemies' health and speed.
using EnemyGroupTable = std::array<std::array<engine::SceneObject*, 3>, 3>;
EnemyGroupTable BuildEnemyGroups(engine::Scene& s);

// One gauntlet wave's group, built active: `count` enemies dressed as one of environment's crowds
// (0..2, the crowd changing with the wave), with the wave's health and run speed, on an arc of a
// ring round `centre` that opens towards `facingDegrees` (the player's heading, clockwise from
// +z), the whole ring kept inside the arena's clear circle.
struct WavePlan {
    int environment = 0;
    int wave = 1;
    int count = 2;
    int health = 3;
    float attackSpeed = 8; // units/s
    engine::Vector3 centre{};
    float facingDegrees = 0;
};
EnemyManager* BuildWaveGroup(engine::Scene& s, const WavePlan& w);

// For benchmarks only: when above zero, one group of this many enemies, on rings around the
// player's start, stands in for all nine. Players never see it. A record of the run's context
// (engine::RunContext), set before the level loads.
struct StressGroups {
    int enemyCount = 0;
};

} // namespace rumbo::content
