#include "feedback/AttackCue.h"

#include "enemies/EnemyScript.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

#include <cassert>
#include <cmath>
#include <vector>

namespace rumbo::feedback {

void AttackCue::Start() {
    assert(enemy && marker && windUp); // every enemy rig carries its cue whole
    baseScale_ = marker->transform().localScale().x;
    Show(false);
}

void AttackCue::LateUpdate() {
    const bool warned = enemy->IsPreparingAttack();
    if (warned != showing_) {
        Show(warned);
        if (warned) {
            shownAt_ = engine::Time::unscaledTime();
            windUp->Play();
        }
    }
    if (showing_) {
        // Real time: the pulse goes on through the final blow's slow motion.
        const double t = engine::Time::unscaledTime() - shownAt_;
        float s = baseScale_ *
                  (1 + kPulseAmount * static_cast<float>(std::sin(t * kPulseHz * 2 * engine::Mathf::PI)));
        if (const engine::Camera* cam = engine::Camera::main()) {
            // Face the view, so the disc stays behind the sign.
            marker->transform().SetRotation(cam->transform().rotation());
            // Nearer than kFullSizeDistance the sign keeps the size on screen it has there, so an
            // attacker next to the camera is marked, not hidden behind its own marker.
            const float d = (marker->transform().position() - cam->transform().position()).magnitude();
            s *= engine::Mathf::Clamp(d / kFullSizeDistance, kNearestScale, 1.0f);
        }
        marker->transform().SetLocalScale({s, s, s});
    }
}

void AttackCue::Show(bool on) {
    showing_ = on;
    std::vector<engine::MeshRenderer*> parts;
    marker->GetComponentsInChildren<engine::MeshRenderer>(parts, true);
    for (auto* r : parts)
        r->SetEnabled(on);
    if (!on) marker->transform().SetLocalScale({baseScale_, baseScale_, baseScale_});
}

} // namespace rumbo::feedback
