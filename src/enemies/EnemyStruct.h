#pragma once
#include "engine/Ref.h"

namespace rumbo {

class EnemyScript;

// One roster entry of an enemy group. Copied by value into the director's roster; the enemy itself
// is held weakly, so an entry whose enemy was destroyed reads as none.
struct EnemyStruct {
    engine::Ref<EnemyScript> enemyScript;
    // True while the director may pick this enemy at random; cleared for good when it is knocked out.
    bool enemyAvailability = true;
};

} // namespace rumbo
