#pragma once
// The objects a gameplay scene always gives the player's combat and health (the shield, the punch
// effect, the final blow's camera and focus, the shield and hurt sounds, the health bar), made
// bare for fixtures that build the player themselves: every such reference still empty gets one
// of its own. Call it before the player's first frame.
#include "combat/CombatScript.h"
#include "combat/ParticleSystemScript.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/PlayerHealth.h"

#include <string>
#include <vector>

namespace rumbo::test {

inline void GiveBarePlayerObjects(engine::Engine& e, CombatScript& combat, PlayerHealth& health) {
    engine::SceneObject* player = combat.sceneObject();
    // On objects of their own: the player's own audio source is its hit sound.
    auto sound = [&](const std::string& name) {
        auto* s = e.CreateObject(name, player)->AddComponent<engine::AudioSource>();
        s->playOnAwake = false;
        s->clip = engine::AudioClip::FromFloat(name, std::vector<float>(4410, 0.1f), 44100);
        return s;
    };
    if (!combat.punchPosition) combat.punchPosition = e.CreateObject("punchPosition", player);
    if (!combat.punchParticle) {
        auto* o = e.CreateObject("punchParticle");
        auto* particles = o->AddComponent<engine::ParticleSystem>();
        particles->playOnAwake = false;
        particles->looping = false;
        combat.punchParticle = o->AddComponent<ParticleSystemScript>();
    }
    if (!combat.lastHitCamera) {
        combat.lastHitCamera = e.CreateObject("lastHitCamera");
        combat.lastHitCamera->SetActive(false);
    }
    if (!combat.lastHitFocusObject) combat.lastHitFocusObject = e.CreateObject("lastHitFocusObject");
    if (!combat.playerCover) {
        combat.playerCover = e.CreateObject("playerCover", player);
        combat.playerCover->SetActive(false);
    }
    if (!combat.sheildSound) combat.sheildSound = sound("sheildSound");
    if (!health.healthBar) {
        auto* bar = e.CreateObject("healthBar");
        bar->AddComponent<engine::RectTransform>();
        health.healthBar = bar->AddComponent<engine::Slider>();
    }
    if (!health.damageSound) health.damageSound = sound("damageSound");
}

} // namespace rumbo::test
