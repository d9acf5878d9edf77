/*
 * Runs particle effects on the CPU: enabling a system registers it with the render system, whose
 * frame step then calls Simulate. That step first ages, moves and removes the live particles, then
 * emits new ones from bursts and from the rate, both through Spawn, as Emit does. Play has to come
 * before timed emission, since it sets the flags and sizes the list of fired bursts. The cycle
 * time, the rate's remainder and the fired flags carry progress from one step to the next.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kGravity = 9.81f;
constexpr int kParticleCap = 100000;
// Float ages that should land on a lifetime land a few ulps to either side of it.
constexpr float kAgeSlack = 1e-6f;

template <class F> void ForEach(ParticleSystem* self, bool withChildren, F f) {
    if (!withChildren) {
        f(*self);
        return;
    }
    std::vector<ParticleSystem*> all;
    self->sceneObject()->GetComponentsInChildren(all, true);
    for (auto* p : all)
        f(*p);
}

Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
} // namespace

void ParticleSystem::Awake() {
    if (!GetComponent<ParticleSystemRenderer>()) sceneObject()->AddComponent<ParticleSystemRenderer>();
    auto& sys = Engine::Current().GetService<RenderSystem>();
    // Either way the state starts nonzero, which Random01 needs: its shifts and xors would turn
    // zero into zero for ever.
    rng_ = randomSeed ? randomSeed : sys.NextEffectSeed();
}

void ParticleSystem::OnEnable() {
    Engine::Current().GetService<RenderSystem>().AddParticles(this);
    if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    playing_ = emitting_ = false;
    particles_.clear();
    if (auto* s = Engine::Current().FindService<RenderSystem>()) s->RemoveParticles(this);
}

void ParticleSystem::OnDestroy() {
    // Harmless after OnDisable has already removed it, as removing an unlisted system does
    // nothing.
    if (auto* s = Engine::Current().FindService<RenderSystem>()) s->RemoveParticles(this);
}

float ParticleSystem::Random01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result runs from 0 to just below 1.
    return static_cast<float>(rng_ >> 8) / 16777216.0f;
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(this, withChildren, [](ParticleSystem& p) {
        if (p.playing_ && p.emitting_ && p.looping) return;
        p.playing_ = p.emitting_ = true;
        p.time_ = 0;
        p.rateCarry_ = 0;
        p.cycleStart_ = true;
        // Sized to the bursts present now; one appended later is ignored until a new cycle or Play
        // resizes the list.
        p.burstFired_.assign(p.bursts.size(), false);
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForEach(this, withChildren, [clear](ParticleSystem& p) {
        p.playing_ = p.emitting_ = false;
        if (clear) p.particles_.clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEach(this, withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::Emit(int count) {
    Spawn(count);
}

void ParticleSystem::Spawn(int count) {
    int cap = std::clamp(maxParticles, 0, kParticleCap);
    // With 990 alive and a cap of 1000, a request for 50 gives 10; a cap lowered below the live
    // count gives a negative number and emits nothing.
    count = std::min(count, cap - static_cast<int>(particles_.size()));
    if (count <= 0) return;
    const Transform& t = transform();
    const bool world = simulationSpace == ParticleSimulationSpace::World;
    for (int i = 0; i < count; ++i) {
        // Direction and start point in the object's frame.
        Vector3 dir, at;
        float u = Random01(), v = Random01();
        switch (shape) {
        case ParticleShape::Point:
        case ParticleShape::Sphere:
        case ParticleShape::Hemisphere: {
            // A uniform z spreads directions evenly over the sphere: u = 0.75 gives z = 0.5 and a
            // circle of radius 0.866.
            float z = 2 * u - 1;
            if (shape == ParticleShape::Hemisphere) z = u;
            float r = std::sqrt(std::max(0.0f, 1 - z * z));
            float a = 2 * Mathf::PI * v;
            dir = {r * std::cos(a), r * std::sin(a), z};
            // The cube root fills the volume evenly; without it starts would crowd the centre.
            if (shape != ParticleShape::Point) at = dir * (shapeRadius * std::cbrt(Random01()));
            break;
        }
        case ParticleShape::Cone: {
            float a = 2 * Mathf::PI * v;
            float d = std::sqrt(u); // uniform over the disc
            // The clamp keeps the tangent finite. Tilt grows from the axis outwards: at 25
            // degrees, d = 0.5 leans about 13 and the rim the full 25.
            float spread = std::tan(std::clamp(shapeAngle, 0.0f, 89.0f) * Mathf::Deg2Rad);
            Vector3 radial{std::cos(a) * d, std::sin(a) * d, 0};
            at = radial * shapeRadius;
            dir = (Vector3{0, 0, 1} + radial * spread).normalized();
            break;
        }
        }
        Particle p;
        p.position = world ? t.TransformPoint(at) : at;
        p.velocity = (world ? t.TransformDirection(dir) : dir) * startSpeed;
        p.color = startColor;
        p.size = startSize;
        // The floor keeps Simulate's division by lifetime away from zero.
        p.lifetime = std::max(startLifetime, 1e-4f);
        particles_.push_back(p);
    }
}

// The window excludes its start unless told otherwise, so steps that meet at a burst's time fire
// it once: a burst at 0.5 goes off in the step ending there, not in the next.
void ParticleSystem::FireBursts(float from, float to, bool inclusiveStart) {
    for (size_t i = 0; i < bursts.size() && i < burstFired_.size(); ++i) {
        float bt = bursts[i].time;
        if (burstFired_[i]) continue;
        if ((inclusiveStart ? bt >= from : bt > from) && bt <= to) {
            burstFired_[i] = true;
            Spawn(bursts[i].count);
        }
    }
}

void ParticleSystem::Simulate(float dt) {
    // Written as a negated test so that NaN, like a negative step, becomes a step of zero length.
    if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
    // Age and move what is out; the newborn of this frame start at age 0.
    if (dt > 0 && !particles_.empty()) {
        Vector3 fall{0, -kGravity * gravityModifier * dt, 0};
        // Local particles move in the object's frame, so world down is turned into that frame at
        // its present rotation.
        if (simulationSpace == ParticleSimulationSpace::Local)
            fall = Quaternion::Inverse(transform().rotation()) * fall;
        for (auto& p : particles_) {
            p.age += dt;
            p.velocity += fall;
            p.position += p.velocity * dt;
            float f = Mathf::Clamp01(p.age / p.lifetime);
            if (colorOverLifetime)
                p.color = Mul(startColor, Color::LerpUnclamped(Color::white(), endColor, f));
            p.size = startSize * Mathf::LerpUnclamped(1, endSizeMultiplier, f);
        }
        particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                        [](const Particle& p) { return p.age + kAgeSlack >= p.lifetime; }),
                         particles_.end());
    }
    // Tested only after ageing, so particles left by Stop still live out their time.
    if (!playing_) return;
    if (emitting_) {
        float cycle = std::max(duration, 1e-3f);
        float from = time_;
        float to = time_ + dt;
        if (cycleStart_ || dt > 0) {
            // The end is cut to the cycle, so a burst timed beyond the duration does not fire.
            FireBursts(from, std::min(to, cycle), cycleStart_);
            cycleStart_ = false;
        }
        // Fractions carry over: 10 per second at steps of 0.016 adds 0.16 each, so the seventh
        // step emits one and keeps 0.12.
        rateCarry_ += std::max(0.0f, rateOverTime) * dt;
        if (rateCarry_ >= 1) {
            int n = static_cast<int>(rateCarry_);
            rateCarry_ -= static_cast<float>(n);
            Spawn(n);
        }
        time_ = to;
        if (time_ >= cycle) {
            if (looping) {
                // At most one new cycle per frame; its early bursts fire now.
                time_ = std::fmod(time_ - cycle, cycle);
                // Cleared only after the old cycle's last bursts have fired. With a cycle of 5 and
                // a time of 5.02, the new one fires what lies from 0 to 0.02.
                burstFired_.assign(bursts.size(), false);
                FireBursts(0, time_, true);
            } else {
                time_ = cycle;
                emitting_ = false;
            }
        }
    }
    // A one-cycle system thus counts as playing until its last particle is gone.
    if (!emitting_ && particles_.empty()) playing_ = false;
}

} // namespace engine
