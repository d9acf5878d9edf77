#include "game/PlayOptions.h"

#include "engine/Engine.h"
#include "engine/PersistentStore.h"

namespace rumbo {

PlayOptions::Difficulty PlayOptions::GetDifficulty() {
    // A switch instead of a cast: a stored 5 becomes Normal, not an enum value without a name.
    switch (engine::Engine::Current().store().GetInt(kDifficultyKey)) {
    case -1:
        return Difficulty::Easy;
    case 1:
        return Difficulty::Hard;
    default:
        return Difficulty::Normal;
    }
}

void PlayOptions::SetDifficulty(Difficulty d) {
    engine::Engine::Current().store().SetInt(kDifficultyKey, static_cast<int>(d));
}

bool PlayOptions::CameraShake() {
    // The store holds the "off" flag, so zero means the shake is on and the setter writes the
    // inverse.
    return engine::Engine::Current().store().GetInt(kCameraShakeOffKey) == 0;
}

void PlayOptions::SetCameraShake(bool on) {
    engine::Engine::Current().store().SetInt(kCameraShakeOffKey, on ? 0 : 1);
}

bool PlayOptions::LeftHanded() {
    return engine::Engine::Current().store().GetInt(kLeftHandedKey) == 1;
}

void PlayOptions::SetLeftHanded(bool on) {
    engine::Engine::Current().store().SetInt(kLeftHandedKey, on ? 1 : 0);
}

// Normal is the game as tuned: 5 health a blow (five blows from full), 1-2 s between turns.
// Hard is made for a player who counters: three blows take the whole bar, the turns come twice as
// fast and every enemy takes three hits more, so a fight outlasts what pressing HIT alone can
// win (bench/difficulty_check.py: the masher wins about 1 fight in 6, the shielding bot 2 in 3).
int PlayOptions::EnemyBlowDamage(Difficulty d) {
    switch (d) {
    case Difficulty::Easy:
        return 3;
    case Difficulty::Hard:
        return 9;
    case Difficulty::Normal:
        break;
    }
    return 5;
}

float PlayOptions::AttackPauseScale(Difficulty d) {
    switch (d) {
    case Difficulty::Easy:
        return 1.5f;
    case Difficulty::Hard:
        return 0.5f;
    case Difficulty::Normal:
        break;
    }
    return 1.0f;
}

int PlayOptions::EnemyExtraHealth(Difficulty d) {
    return d == Difficulty::Hard ? 3 : 0;
}

const char* PlayOptions::Name(Difficulty d) {
    switch (d) {
    case Difficulty::Easy:
        return "EASY";
    case Difficulty::Hard:
        return "HARD";
    case Difficulty::Normal:
        break;
    }
    return "NORMAL";
}

PlayOptions::Difficulty PlayOptions::Next(Difficulty d) {
    switch (d) {
    case Difficulty::Easy:
        return Difficulty::Normal;
    case Difficulty::Normal:
        return Difficulty::Hard;
    case Difficulty::Hard:
        break;
    }
    return Difficulty::Easy;
}

} // namespace rumbo
