#pragma once
#include "engine/Random.h"
#include "engine/Ref.h"
#include "engine/math/Vector2.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace engine {
class Engine;
class ScriptedInput;
} // namespace engine

namespace rumbo {
class CombatScript;
class EnemyScript;
class GameManager;
class LoadingScreen;
class MenuManager;
} // namespace rumbo

namespace rumbo {

// The --autoplay player. It plays only through scripted input (taps, button clicks, the
// on-screen stick), exactly what a player's fingers would do, and only reads the game's public
// state to decide: it waits out the first scene, presses play in the menu, waits through the
// loading screen, taps to start the fight, walks at the nearest enemy, hits it when it is within
// reach, shields against warned attacks, and after the result presses Next or Retry. Asked to play
// gauntlets, it presses GAUNTLET instead of play and AGAIN after each result.
//
// It is competent but fallible, as a person is: it sees things a reaction time late, aims the
// stick a little off, sometimes misses a warning (more often with a crowd around it), misjudges
// when to raise the shield, and now and then keeps punching through a warning. Its dice are its
// own generator, seeded from the run's seed: the engine's generator draws exactly what it would
// with any other player, and a seeded autoplay run replays exactly.
//
// While a full-screen ad is up it waits (in a window, where ads do not close by themselves, it
// closes one once watched, as a player would). A paused game stays paused: the pause panel is
// left to whoever paused it.
//
// Each frame it decides first in the input phase (a feeder step registered before the scripted
// input's own, so what it pushes is applied in the same frame). It must outlive the engine's
// last frame.
class AutoplayBot {
public:
    // How well it plays. Seconds, units (world), degrees, probabilities 0..1.
    struct Skill {
        float reactionMin = 0.15f; // to anything that changed: a warning, a target down, a panel
        float reactionMax = 0.30f;
        float aimErrorDegrees = 8; // the walking stick is off by up to this much
        float reachMin = 3.0f;     // distance at which the hit button is pressed
        float reachMax = 4.5f;
        float pressGapMin = 0.05f; // pause between one attack ending and the next press
        float pressGapMax = 0.30f;
        // Chance that a warning is seen at all with one enemy near; each further enemy within
        // crowdRadius takes crowdPenalty off, down to noticeFloor.
        float noticeChance = 0.9f;
        float crowdPenalty = 0.15f;
        float noticeFloor = 0.25f;
        float crowdRadius = 7.0f;
        // The shield goes up when the attacker seems this long from arriving (drawn per attack)...
        float leadMin = 0.05f;
        float leadMax = 0.45f;
        // ...as judged with up to this relative error.
        float misjudge = 0.3f;
        // Chance to press the shield again when the first one ran out too early.
        float secondTry = 0.4f;
        // Chance to go on attacking through a warning that was seen.
        float greed = 0.2f;
        // Looking at a menu or result panel before pressing its button.
        float menuDelayMin = 0.6f;
        float menuDelayMax = 1.4f;
    };

    // One finished level as the bot saw it (for measuring how well it plays).
    struct LevelRecord {
        int enemies = 0; // size of the enemy group (a gauntlet: its knock-outs)
        bool won = false;
        int healthLeft = 0; // player's health when the result showed
        double seconds = 0; // unscaled, from the start tap to the result
        int warnings = 0;   // enemy attack warnings shown
        int blows = 0;      // enemy blows that landed
        int shields = 0;    // counter presses
        int hits = 0;       // hit presses
    };

    AutoplayBot(engine::Engine& engine, uint64_t seed, Skill skill);
    AutoplayBot(engine::Engine& engine, uint64_t seed) : AutoplayBot(engine, seed, Skill{}) {}
    AutoplayBot(const AutoplayBot&) = delete;
    AutoplayBot& operator=(const AutoplayBot&) = delete;

    // One frame's look and decisions (called by the feeder step; tests may call it directly).
    void Tick();
    // From the menu: gauntlets instead of levels (its result panel's AGAIN starts the next).
    void PlayGauntlet(bool on) { gauntlet_ = on; }

    const std::vector<LevelRecord>& levels() const { return levels_; }

private:
    struct Threat {
        engine::Ref<rumbo::EnemyScript> enemy;
        double warnedAt = 0;
        double noticeAt = kNever;
        float lead = 0;
        float judge = 1; // multiplies the true time to arrival
        int pressesLeft = 1;
        bool greedy = false;
    };
    static constexpr double kNever = std::numeric_limits<double>::infinity();

    void Menu(rumbo::MenuManager& menu);
    void Fight(rumbo::GameManager& game);
    void Result(rumbo::GameManager& game, bool won);
    void GauntletResult(rumbo::GameManager& game);
    void Combat(rumbo::GameManager& game, rumbo::CombatScript& combat);
    // Returns true while a seen warning holds the attacks back.
    bool Defend(rumbo::GameManager& game, rumbo::CombatScript& combat);
    void Attack(rumbo::GameManager& game, rumbo::CombatScript& combat, bool holdBack);
    void TrackWarnings(rumbo::GameManager& game, rumbo::CombatScript& combat);
    bool AdShowing();

    void SetStick(engine::Vector2 v);
    void Click(const std::string& objectName);
    void Tap();
    float Uniform(float min, float max) { return random_.Range(min, max); }
    bool Chance(float p) { return random_.value() < p; }
    float Reaction() { return Uniform(skill_.reactionMin, skill_.reactionMax); }
    double now() const;
    // The one T among the active objects, as the engine's search finds it; the one found last
    // time while it is still there (the search walks every object of the fight each frame).
    template <class T> T* Find(engine::Ref<T>& found);

    engine::Engine& engine_;
    engine::ScriptedInput& input_;
    engine::RandomGenerator random_;
    Skill skill_;

    engine::Vector2 stick_{};
    bool gauntlet_ = false;

    // What Find last found.
    engine::Ref<rumbo::GameManager> foundGame_;
    engine::Ref<rumbo::MenuManager> foundMenu_;
    engine::Ref<rumbo::LoadingScreen> foundLoading_;

    // Menu.
    engine::Ref<rumbo::MenuManager> menu_;
    double playAt_ = kNever;

    // The level being played; the rest is reset when a new one appears.
    engine::Ref<rumbo::GameManager> game_;
    double tapAt_ = kNever;
    double startedAt_ = 0;
    double resultAt_ = kNever;
    bool recorded_ = false;
    int lastHealth_ = -1;
    engine::Ref<rumbo::EnemyScript> target_;
    double thinkAt_ = 0;
    float aimError_ = 0;
    float reach_ = 0;
    bool wasAttacking_ = false;
    double pressedAt_ = -kNever; // the last hit press not yet seen to start an attack
    double nextPressAt_ = 0;
    int aimedFrames_ = 0;
    std::vector<Threat> threats_;
    LevelRecord current_;
    std::vector<LevelRecord> levels_;
};

} // namespace rumbo
