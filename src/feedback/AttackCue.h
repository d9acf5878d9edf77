#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine {
class AudioSource;
class SceneObject;
} // namespace engine

namespace rumbo {
class EnemyScript;
}

namespace rumbo::feedback {

// The cues beside an enemy's attack warning, for as long as it prepares an attack: a "!" over its
// head (a bright fill inside a dark outline, so shape and contrast read on every ground, whatever
// the colour vision) that pulses on real time, and a wind-up sound when the warning starts. It
// only watches the enemy; nothing in the fight reads it.
class AttackCue : public engine::Component {
    RUMBO_COMPONENT(AttackCue, engine::Component)
public:
    engine::Ref<EnemyScript> enemy;
    engine::Ref<engine::SceneObject> marker; // its renderers are switched, the object stays active
    engine::Ref<engine::AudioSource> windUp;

    static constexpr float kPulseHz = 3.0f;
    static constexpr float kPulseAmount = 0.18f;      // fraction of the marker's size
    static constexpr float kFullSizeDistance = 10.0f; // units from the camera; nearer, it shrinks
    static constexpr float kNearestScale = 0.3f;      // the smallest it gets, × its size

    bool showing() const { return showing_; }

    void Start() override;
    void LateUpdate() override;

private:
    void Show(bool on);

    bool showing_ = false;
    double shownAt_ = 0;
    float baseScale_ = 1;
};

} // namespace rumbo::feedback
