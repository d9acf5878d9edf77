#pragma once
#include "engine/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

#include <cstdint>
#include <vector>

namespace engine {

enum class ParticleSimulationSpace { Local, World };
enum class ParticleShape { Point, Sphere, Hemisphere, Cone };

struct ParticleBurst {
    float time = 0; // seconds into each cycle
    int count = 10;
};

struct Particle {
    Vector3 position; // in the system's simulation space
    Vector3 velocity; // units per second, same space
    Color color;
    float size = 1;
    float age = 0;      // seconds
    float lifetime = 1; // seconds
};

// Particles simulated on the CPU, on scaled time (real time with `useUnscaledTime`), once per
// frame after LateUpdate. A cycle lasts `duration`: bursts fire at their time in each cycle and
// the rate emits continuously; a looping system starts the next cycle, another stops emitting and
// stops playing once its last particle has died. Random spread comes from the system's own
// generator, never the game's. Needs a ParticleSystemRenderer to be seen (one is added if the
// object has none).
class ParticleSystem : public Component {
    RUMBO_COMPONENT(ParticleSystem, Component)
public:
    // Main settings.
    float duration = 5;
    bool looping = true;
    bool playOnAwake = true; // plays whenever the object becomes active
    float startLifetime = 5; // seconds
    float startSpeed = 5;    // units per second
    float startSize = 1;     // units
    Color startColor = Color::white();
    float gravityModifier = 0; // × 9.81 units/s² downward
    int maxParticles = 1000;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    bool useUnscaledTime = false;
    uint32_t randomSeed = 0; // 0: a seed of its own, different for each system
    // Emission.
    float rateOverTime = 10; // particles per second
    std::vector<ParticleBurst> bursts;
    // Shape: where particles start and which way they go (about the object's forward for a cone
    // and a hemisphere).
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 1;
    float shapeAngle = 25; // cone half-angle, degrees
    // Over lifetime: colour from startColor to startColor × endColor, size to × endSizeMultiplier.
    bool colorOverLifetime = false;
    Color endColor{1, 1, 1, 0};
    float endSizeMultiplier = 1;

    // Starts emitting from the start of a cycle. A looping system that is already playing carries
    // on; a one-cycle system starts its cycle over (a repeated punch bursts again), keeping the
    // particles already out. With children, child systems do the same.
    void Play(bool withChildren = true);
    // Stops emitting; live particles finish their lives (or vanish at once with clear).
    void Stop(bool withChildren = true, bool clear = false);
    // Removes every live particle; playing goes on.
    void Clear(bool withChildren = true);
    // Emits `count` particles now, playing or not.
    void Emit(int count);

    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    bool isStopped() const { return !playing_ && particles_.empty(); }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    float time() const { return time_; } // seconds into the cycle
    const std::vector<Particle>& particles() const { return particles_; }

    // One step of the simulation (the render system calls it every frame).
    void Simulate(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    float Random01();
    void Spawn(int count);
    void FireBursts(float from, float to, bool inclusiveStart);

    std::vector<Particle> particles_;
    std::vector<bool> burstFired_;
    bool playing_ = false;
    bool emitting_ = false;
    bool cycleStart_ = false; // bursts at the cycle's first instant are still due
    float time_ = 0;
    float rateCarry_ = 0;
    uint32_t rng_ = 0;
};

} // namespace engine
