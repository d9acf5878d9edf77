#pragma once

namespace rumbo {

// The player's difficulty and comfort choices, kept in the store beside the volumes and the
// camera sensitivity. An absent key is the default (Normal, shake on, right-handed), so a first
// launch plays exactly as the game always has.
struct PlayOptions {
    // Stored as -1, 0, 1.
    enum class Difficulty { Easy = -1, Normal = 0, Hard = 1 };

    static constexpr const char* kDifficultyKey = "Difficulty";
    static constexpr const char* kCameraShakeOffKey = "CameraShakeOff";
    static constexpr const char* kLeftHandedKey = "LeftHanded";

    // A stored value out of range reads as Normal.
    static Difficulty GetDifficulty();
    static void SetDifficulty(Difficulty d);
    static bool CameraShake();
    static void SetCameraShake(bool on);
    // Stick on the right, hit and counter on the left.
    static bool LeftHanded();
    static void SetLeftHanded(bool on);

    // What a difficulty changes: the health one enemy blow takes, a factor on the enemies'
    // pauses between attack turns, and the hits an enemy takes beyond its group's own.
    static int EnemyBlowDamage(Difficulty d);
    static float AttackPauseScale(Difficulty d);
    static int EnemyExtraHealth(Difficulty d);
    static const char* Name(Difficulty d);
    // Easy -> Normal -> Hard -> Easy (the settings row cycles).
    static Difficulty Next(Difficulty d);
};

} // namespace rumbo
