#include "content/EnemyGroups.h"

#include "content/FightTuning.h"
#include "content/FighterControllers.h"
#include "content/FighterRig.h"
#include "content/MeshKit.h"
#include "content/Sounds.h"
#include "content/Textures.h"
#include "enemies/EnemyManager.h"
#include "enemies/EnemyScript.h"
#include "engine/Engine.h"
#include "engine/RunContext.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "feedback/AttackCue.h"
#include "game/PlayOptions.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

namespace rumbo::content {

using namespace rumbo::feedback;

using engine::Color;
using engine::SceneObject;
using engine::Vector3;

namespace {

struct EnemyPlan {
    float angle;  // degrees from the player's forward, clockwise seen from above
    float radius; // units from the player's start
    int health = 3;
    float attackSpeed = 8; // units/s
    float scale = 1;       // a boss stands taller
};

struct GroupPlan {
    FighterLook look;
    std::vector<EnemyPlan> enemies;
};

// Skin tones taken in turn, so a group is a crowd and not clones.
constexpr Color kSkins[] = {{0.96f, 0.78f, 0.62f}, {0.78f, 0.55f, 0.38f}, {0.55f, 0.36f, 0.24f},
                            {0.99f, 0.85f, 0.72f}, {0.68f, 0.47f, 0.33f}, {0.88f, 0.66f, 0.5f}};

FighterLook Look(Color top, Color pants, Color belt, Color gloves, Color shoes, Color band) {
    FighterLook l;
    l.top = top;
    l.pants = pants;
    l.belt = belt;
    l.gloves = gloves;
    l.shoes = shoes;
    l.band = band;
    l.eyes = Textures::kAngryEyes;
    return l;
}

// [environment][entry]. Placements keep the enemies 1.6 units apart or more and inside the
// arena's clear circle.
std::array<std::array<GroupPlan, 3>, 3> Plans() {
    const Color black{0.1f, 0.1f, 0.12f}, white{0.95f, 0.94f, 0.9f};
    return {{
        // Environment1, the dojo courtyard: students in gis.
        {{
            {Look(white, white, {0.55f, 0.35f, 0.15f}, {0.15f, 0.3f, 0.75f}, black, {0.15f, 0.3f, 0.75f}),
             {{-20, 5}, {20, 5}}},
            {Look({0.78f, 0.1f, 0.12f}, black, white, black, black, white),
             {{-40, 5.5f}, {0, 6.5f, 4}, {40, 5.5f}}},
            {Look({0.13f, 0.13f, 0.15f}, {0.13f, 0.13f, 0.15f}, {0.85f, 0.1f, 0.1f}, {0.85f, 0.1f, 0.1f},
                  black, {0.85f, 0.1f, 0.1f}),
             {{-70, 5, 3, 9}, {-25, 6, 4}, {25, 6}, {70, 5, 3, 9}}},
        }},
        // Environment2, the neon rooftop: street gangs.
        {{
            {Look({0.9f, 0.15f, 0.65f}, {0.25f, 0.1f, 0.35f}, black, {0.1f, 0.9f, 0.95f}, white,
                  {1, 0.9f, 0.1f}),
             {{-30, 4.5f, 3, 9}, {10, 6, 3, 9}, {45, 5, 3, 9}}},
            {Look({0.05f, 0.6f, 0.6f}, {0.35f, 0.35f, 0.4f}, black, {0.6f, 0.95f, 0.15f},
                  {0.6f, 0.95f, 0.15f}, {0.05f, 0.6f, 0.6f}),
             {{-90, 6, 2, 10}, {-30, 7, 2, 10}, {30, 7, 2, 10}, {90, 6, 2, 10}}},
            {Look({0.22f, 0.22f, 0.26f}, {0.12f, 0.12f, 0.16f}, {1, 0.55f, 0.05f}, {1, 0.55f, 0.05f}, black,
                  {1, 0.55f, 0.05f}),
             {{-60, 5}, {-22, 6.5f}, {0, 8.5f, 6, 7, 1.18f}, {22, 6.5f}, {60, 5}}},
        }},
        // Environment3, the desert canyon: bandits.
        {{
            {Look({0.72f, 0.55f, 0.32f}, {0.35f, 0.22f, 0.12f}, black, {0.45f, 0.28f, 0.14f},
                  {0.3f, 0.18f, 0.1f}, {0.8f, 0.12f, 0.1f}),
             {{-15, 4.5f}, {25, 5.5f}, {-50, 6.5f}}},
            {Look({0.95f, 0.5f, 0.1f}, black, black, {1, 0.85f, 0.2f}, black, black),
             {{-80, 5.5f}, {-40, 6, 3, 9}, {0, 5}, {40, 6, 3, 9}, {80, 5.5f}}},
            {Look({0.5f, 0.1f, 0.1f}, {0.2f, 0.3f, 0.55f}, {0.35f, 0.22f, 0.12f}, {0.2f, 0.15f, 0.12f},
                  {0.3f, 0.18f, 0.1f}, {0.15f, 0.15f, 0.18f}),
             {{0, 7, 5, 6.5f, 1.15f}, {60, 6}, {120, 6}, {180, 6}, {240, 6}, {300, 6}}},
        }},
    }};
}

engine::ParticleSystem* WarningEffect(SceneObject* enemy, float scale) {
    SceneObject* o = enemy->scene()->CreateObject("counterParticle", enemy);
    o->transform().SetLocalPosition({0, FightTuning::kWarningHeight, 0});
    // Sparks rise from above the head (a hemisphere shape emits along the object's forward).
    o->transform().SetLocalEulerAngles({-90, 0, 0});
    auto* p = o->AddComponent<engine::ParticleSystem>();
    p->playOnAwake = false;
    p->looping = true;
    p->duration = 1;
    p->startLifetime = 0.35f;
    p->startSpeed = 2.2f * scale;
    p->startSize = 0.22f * scale;
    p->startColor = {1, 0.78f, 0.15f, 1};
    p->rateOverTime = 45;
    p->bursts = {{0, 12}};
    p->shape = engine::ParticleShape::Hemisphere;
    p->shapeRadius = 0.25f;
    p->colorOverLifetime = true;
    p->endColor = {1, 0.4f, 0.1f, 0};
    p->endSizeMultiplier = 0.3f;
    p->simulationSpace = engine::ParticleSimulationSpace::World;
    auto* r = o->AddComponent<engine::ParticleSystemRenderer>();
    auto m = std::make_shared<engine::Material>("Particles/Additive", "Warning");
    m->SetColor({1, 1, 1, 1});
    r->SetSharedMaterial(m);
    return p;
}

// The "!" over a warned enemy's head: a bright bar and dot on a dark disc that AttackCue turns to
// face the camera, so shape and contrast read on a bright canyon as on a dark rooftop. Its
// renderers start switched off (AttackCue switches them); the object itself stays active.
SceneObject* AttackMarker(SceneObject* enemy, float scale) {
    SceneObject* o = enemy->scene()->CreateObject("attackMarker", enemy);
    o->transform().SetLocalPosition({0, FightTuning::kMarkerHeight, 0});
    o->transform().SetLocalScale({scale, scale, scale});
    auto m = std::make_shared<engine::Material>("Standard", "AttackMarker");
    m->SetColor(FightTuning::kMarkerColor);
    m->SetColor("_EmissionColor", FightTuning::kMarkerGlow);
    m->SetColor("_OutlineColor", {0.02f, 0.02f, 0.03f, 1});
    SceneObject* bar = enemy->scene()->CreateObject("attackMarkerBar", o);
    bar->transform().SetLocalPosition({0, 0.46f, 0});
    bar->transform().SetLocalScale({0.2f, 0.26f, 0.2f});
    SceneObject* dot = enemy->scene()->CreateObject("attackMarkerDot", o);
    dot->transform().SetLocalScale({0.22f, 0.22f, 0.22f});
    // The disc lies behind the sign as the camera sees it (the marker's forward is the view's).
    SceneObject* disc = enemy->scene()->CreateObject("attackMarkerDisc", o);
    disc->transform().SetLocalPosition({0, 0.3f, 0.2f});
    disc->transform().SetLocalEulerAngles({90, 0, 0});
    disc->transform().SetLocalScale({0.92f, 0.01f, 0.92f});
    auto back = std::make_shared<engine::Material>("Unlit", "AttackMarkerDisc");
    back->SetColor({0.06f, 0.05f, 0.09f, 1});
    // A bright rim round the disc, for the dark grounds.
    SceneObject* rim = enemy->scene()->CreateObject("attackMarkerRim", o);
    rim->transform().SetLocalPosition({0, 0.3f, 0.24f});
    rim->transform().SetLocalEulerAngles({90, 0, 0});
    rim->transform().SetLocalScale({1.04f, 0.01f, 1.04f});
    auto rimMat = std::make_shared<engine::Material>("Unlit", "AttackMarkerRim");
    rimMat->SetColor(FightTuning::kMarkerColor);
    for (auto [part, mesh, mat] :
         {std::tuple{bar, MeshKit::Capsule(), m}, std::tuple{dot, MeshKit::Sphere(), m},
          std::tuple{disc, MeshKit::Cylinder(), back}, std::tuple{rim, MeshKit::Cylinder(), rimMat}}) {
        auto* r = part->AddComponent<engine::MeshRenderer>(mesh, mat);
        r->castShadows = false;
        r->receiveShadows = false;
        r->SetEnabled(false);
    }
    return o;
}

SceneObject* BuildEnemy(SceneObject* group, const std::string& name, const GroupPlan& g, const EnemyPlan& e,
                        int index) {
    SceneObject* o = group->scene()->CreateObject(name, group);
    o->layer = FightTuning::kEnemyLayer;
    const float a = e.angle * engine::Mathf::Deg2Rad;
    const Vector3 at{e.radius * std::sin(a), 0, e.radius * std::cos(a)};
    o->transform().SetPosition(at);
    o->transform().LookAt(Vector3::zero());
    o->transform().SetLocalScale({e.scale, e.scale, e.scale});

    FighterLook look = g.look;
    look.skin = kSkins[index % std::size(kSkins)];
    FighterRig rig = BuildFighterRig(o, look);

    auto* capsule = o->AddComponent<engine::CharacterController>();
    capsule->radius = FightTuning::kEnemyCapsuleRadius;
    capsule->height = FightTuning::kEnemyCapsuleHeight;
    capsule->center = {0, FightTuning::kEnemyCapsuleHeight / 2 + capsule->skinWidth, 0};
    o->AddComponent<engine::Animator>(FighterControllers::Enemy());
    auto* punch = o->AddComponent<engine::AudioSource>();
    punch->clip = Sounds::EnemyPunch();
    punch->playOnAwake = false;
    auto* enemy = o->AddComponent<EnemyScript>();
    enemy->health = e.health + PlayOptions::EnemyExtraHealth(PlayOptions::GetDifficulty());
    enemy->attackSpeed = e.attackSpeed;
    enemy->counterParticle = WarningEffect(o, e.scale);

    // Beside the warning: the marker and the wind-up (on the marker's object, so the punch stays
    // the enemy's own first sound), and a thud when it goes down.
    auto* cue = o->AddComponent<AttackCue>();
    cue->enemy = enemy;
    cue->marker = AttackMarker(o, e.scale);
    cue->windUp = cue->marker->AddComponent<engine::AudioSource>();
    cue->windUp->clip = Sounds::WindUp();
    cue->windUp->playOnAwake = false;
    cue->windUp->volume = 0.7f;
    auto* thud = rig.hips->AddComponent<engine::AudioSource>();
    thud->clip = Sounds::KnockOut();
    thud->playOnAwake = false;
    thud->volume = 0.9f;

    // Crossed-out eyes for the blow that knocks it out (the damage event comes before the count).
    engine::Ref<engine::MeshRenderer> eyes(rig.eyes);
    engine::Ref<engine::AudioSource> knockOut(thud);
    enemy->OnDamage.AddListener(rig.eyes, [eyes, knockOut](EnemyScript* hurt) {
        if (!hurt || hurt->health > 1) return;
        if (eyes) eyes->material()->SetTextureOffset("_MainTex", Textures::kDeadEyes);
        if (knockOut) knockOut->Play();
    });
    return o;
}

} // namespace

namespace {

// Rings 1.6 units apart from 4 units out, each as full as the spacing allows.
std::vector<EnemyPlan> StressPlacements(int count) {
    std::vector<EnemyPlan> out;
    float radius = 4;
    while (static_cast<int>(out.size()) < count) {
        int onRing = std::max(1, static_cast<int>(2 * engine::Mathf::PI * radius / 1.6f));
        for (int i = 0; i < onRing && static_cast<int>(out.size()) < count; ++i)
            out.push_back({360.0f * static_cast<float>(i) / static_cast<float>(onRing), radius});
        radius += 1.6f;
    }
    return out;
}

} // namespace

EnemyGroupTable BuildEnemyGroups(engine::Scene& s) {
    EnemyGroupTable table{};
    auto plans = Plans();
    const int stressEnemies = engine::RunContext::Current<StressGroups>().enemyCount;
    if (stressEnemies > 0) {
        // One crowd stands in for every group, so whichever the level picks is the crowd, and a
        // thousand enemies are built once rather than nine times.
        GroupPlan g = plans[0][0];
        g.enemies = StressPlacements(stressEnemies);
        SceneObject* group = s.CreateObject("enemyLevelsStress");
        group->AddComponent<EnemyManager>()->attackPauseScale =
            PlayOptions::AttackPauseScale(PlayOptions::GetDifficulty());
        for (size_t i = 0; i < g.enemies.size(); ++i)
            BuildEnemy(group, "Enemy" + std::to_string(i + 1), g, g.enemies[i], static_cast<int>(i));
        group->SetActive(false);
        for (auto& env : table)
            env.fill(group);
        return table;
    }
    for (int env = 0; env < 3; ++env)
        for (int entry = 0; entry < 3; ++entry) {
            const GroupPlan& g = plans[env][entry];
            SceneObject* group =
                s.CreateObject("enemyLevels" + std::to_string(env + 1) + "[" + std::to_string(entry) + "]");
            group->AddComponent<EnemyManager>()->attackPauseScale =
                PlayOptions::AttackPauseScale(PlayOptions::GetDifficulty());
            for (size_t i = 0; i < g.enemies.size(); ++i)
                BuildEnemy(group, "Enemy" + std::to_string(i + 1), g, g.enemies[i],
                           static_cast<int>(i + env * 2 + entry));
            group->SetActive(false);
            table[env][entry] = group;
        }
    return table;
}

EnemyManager* BuildWaveGroup(engine::Scene& s, const WavePlan& w) {
    auto plans = Plans();
    GroupPlan g = plans[std::clamp(w.environment, 0, 2)][(std::max(1, w.wave) - 1) % 3];
    const float radius = FightTuning::kGauntletRingRadius;
    // The ring round a player near the arena's edge moves in, so no enemy stands among the props.
    Vector3 centre{w.centre.x, 0, w.centre.z};
    const float room = FightTuning::kArenaClearRadius - radius - 1;
    if (centre.magnitude() > room) centre = centre.normalized() * room;
    const int count = std::max(1, w.count);
    const float arc = std::min(360.0f, FightTuning::kGauntletArcPerEnemy * static_cast<float>(count));
    // A whole ring has no ends: its last enemy would stand on its first.
    const float gap = arc >= 360.0f ? 360.0f / static_cast<float>(count)
                                    : (count > 1 ? arc / static_cast<float>(count - 1) : 0.0f);
    const float first =
        w.facingDegrees - (arc >= 360.0f ? 0.0f : arc / 2) + engine::Random::Range(-10.0f, 10.0f);

    SceneObject* group = s.CreateObject("gauntletWave" + std::to_string(w.wave));
    // Built switched off, so the enemies wake with every field in place.
    group->SetActive(false);
    auto* director = group->AddComponent<EnemyManager>();
    for (int i = 0; i < count; ++i) {
        EnemyPlan e{first + gap * static_cast<float>(i), radius, w.health, w.attackSpeed};
        SceneObject* o = BuildEnemy(group, "Enemy" + std::to_string(i + 1), g, e, i + w.wave);
        const Vector3 at = o->transform().position() + centre;
        o->transform().SetPosition(at);
        o->transform().LookAt(centre);
    }
    group->SetActive(true);
    return director;
}

} // namespace rumbo::content
