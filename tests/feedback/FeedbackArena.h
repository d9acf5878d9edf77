#pragma once
// The small fight scene of the combat tests (tests/combat/CombatArena.h: the player, one enemy
// group, a level controller, a main camera) with what the feedback components look at on top:
// bodies with their own colours, the attack cue an enemy rig carries, a canvas. Each test adds
// the one component it is about, wired as the fight interface wires it.
#include "combat/CombatArena.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "feedback/AttackCue.h"

#include <memory>
#include <string>
#include <vector>

namespace feedbacktest {

namespace feedback = rumbo::feedback;
using combattest::Arena;
using engine::Vector3;

// A mesh renderer on `o` with a material of its own, so a colour change shows on it alone.
inline engine::MeshRenderer* GiveBody(engine::SceneObject* o, engine::Color color = {0.8f, 0.3f, 0.2f, 1}) {
    auto* r = o->AddComponent<engine::MeshRenderer>();
    auto material = std::make_shared<engine::Material>();
    material->SetColor(color);
    r->SetSharedMaterial(material);
    return r;
}

// The "!" over `enemy`'s head: a marker of two renderers and a wind-up sound on a child.
inline feedback::AttackCue* GiveCue(engine::Engine& e, rumbo::EnemyScript* enemy) {
    engine::SceneObject* o = enemy->sceneObject();
    auto* marker = e.CreateObject("attackMarker", o);
    marker->transform().SetLocalPosition({0, 2.4f, 0});
    GiveBody(e.CreateObject("fill", marker), {1, 0.9f, 0.2f, 1});
    GiveBody(e.CreateObject("outline", marker), {0, 0, 0, 1});
    auto* windUp = e.CreateObject("windUp", o)->AddComponent<engine::AudioSource>();
    windUp->playOnAwake = false;
    windUp->clip = engine::AudioClip::FromFloat("windUp", std::vector<float>(4410, 0.1f), 44100);
    auto* cue = o->AddComponent<feedback::AttackCue>();
    cue->enemy = enemy;
    cue->marker = marker;
    cue->windUp = windUp;
    return cue;
}

// A component of type T on an object of its own, woken once `wire` has set its references (the
// feedback components check them when they wake).
template <class T, class F> T* AddWired(engine::Engine& e, const std::string& name, F wire) {
    auto* o = e.CreateObject(name);
    o->SetActive(false);
    auto* c = o->AddComponent<T>();
    wire(*c);
    o->SetActive(true);
    return c;
}

inline engine::SceneObject* GiveCanvas(engine::Engine& e) {
    auto* canvas = e.CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    return canvas;
}

inline std::vector<engine::MeshRenderer*> Renderers(engine::SceneObject* o) {
    std::vector<engine::MeshRenderer*> out;
    o->GetComponentsInChildren<engine::MeshRenderer>(out, true);
    return out;
}

inline bool AllEnabled(engine::SceneObject* o, bool on) {
    for (auto* r : Renderers(o))
        if (r->enabled() != on) return false;
    return true;
}

} // namespace feedbacktest
