/*
 * Builds a desert canyon at sunset. BuildEnvironment3 sets the look and a low sun, fills
 * CanyonMaterials and lays the sand, then closes the arena with a ring of cliffs, puts mesas far
 * behind them and scatters boulders, cacti and a camp inside. The helpers read the materials, so
 * these are filled first. Cliffs and mesas get their variety from remainders of the loop counter,
 * so the canyon is the same on each load.
 */
#include "content/FightScenes.h"
#include "content/MeshKit.h"
#include "content/PropKit.h"
#include "content/Textures.h"
#include "engine/Scene.h"

#include <string>

namespace rumbo::content {

using engine::Color;
using engine::Vector3;
using PropKit::Prop;

namespace {

struct CanyonMaterials {
    std::shared_ptr<engine::Material> rock, darkRock, boulder, cactus, wood, bone, embers;
};

// All offsets and scales are multiplied by size, so the arms stay attached. Each arm is a capsule
// tilted 60 degrees outwards from the trunk plus an upright one at its end. `at` is the foot: the
// trunk is 2.6 * size tall, 3.12 at size 1.2.
void Cactus(engine::Scene& s, const CanyonMaterials& m, Vector3 at, float size, int n) {
    const std::string name = "Cactus" + std::to_string(n);
    Prop(s, name, MeshKit::Capsule(), m.cactus,
         {at + Vector3{0, 1.3f * size, 0}, Vector3{0.55f, 1.3f, 0.55f} * size}, true);
    Prop(s, name + "ArmLeft", MeshKit::Capsule(), m.cactus,
         {at + Vector3{-0.45f, 1.5f, 0} * size, Vector3{0.32f, 0.5f, 0.32f} * size, {0, 0, 60}}, false);
    Prop(s, name + "ArmLeftUp", MeshKit::Capsule(), m.cactus,
         {at + Vector3{-0.75f, 2.0f, 0} * size, Vector3{0.3f, 0.45f, 0.3f} * size}, false);
    Prop(s, name + "ArmRight", MeshKit::Capsule(), m.cactus,
         {at + Vector3{0.4f, 1.1f, 0} * size, Vector3{0.3f, 0.42f, 0.3f} * size, {0, 0, -60}}, false);
    Prop(s, name + "ArmRightUp", MeshKit::Capsule(), m.cactus,
         {at + Vector3{0.68f, 1.5f, 0} * size, Vector3{0.28f, 0.4f, 0.28f} * size}, false);
}

void CanyonWalls(engine::Scene& s, const CanyonMaterials& m) {
    // A ring of cliff slabs around the arena, each turned to face the centre; they overlap so no
    // gap lets a fighter out.
    for (int i = 0; i < 14; ++i) {
        // Odd slabs are turned 5 degrees further, so the steps between neighbours alternate
        // between about 30.7 and 20.7 degrees. The wider step is the one to check when changing
        // the count, the slab width of 13 or the radius.
        const float angle = i * (360.0f / 14) + (i % 2) * 5;
        const float radius = 23 + (i * 7 % 3) * 1.5f;
        // Heights run from 11 to 18.5. For i = 5: radius 23 + 2 * 1.5 = 26, height 11 + 1 * 2.5 =
        // 13.5, plain rock and a tilt of 4 degrees. The foot is sunk by 0.5 because that tilt
        // lifts one end of a slab by 6.5 * sin(4) = 0.45, which would otherwise show a gap.
        const float height = 11 + (i * 5 % 4) * 2.5f;
        Prop(s, "Cliff" + std::to_string(i), MeshKit::Box(), i % 3 ? m.rock : m.darkRock,
             {PropKit::OnCircle(angle, radius, height / 2 - 0.5f),
              {13, height, 6},
              {0, angle, (i % 2 ? 4.0f : -3.0f)}},
             true);
        // A ledge on top, for a ragged skyline.
        Prop(s, "CliffTop" + std::to_string(i), MeshKit::Box(), m.darkRock,
             {PropKit::OnCircle(angle + 6, radius + 1, height - 0.3f), {7, 2.5f, 5}, {0, angle + 20, 6}},
             false);
    }
}

void Mesas(engine::Scene& s, const CanyonMaterials& m) {
    for (int i = 0; i < 7; ++i) {
        const float angle = i * 51.0f + 15;
        // From 75 to 111, well behind the cliffs. For i = 2: angle 117, radius 75 + 2 * 12 = 99,
        // height 18 + 8 = 26 and width 24 + 2 * 10 = 44.
        const float radius = 75 + (i * 3 % 4) * 12;
        const float height = 18 + (i * 5 % 3) * 8;
        const float width = 24 + (i * 7 % 3) * 10;
        Prop(s, "Mesa" + std::to_string(i), MeshKit::Box(), m.rock,
             {PropKit::OnCircle(angle, radius, height / 2 - 1), {width, height, width * 0.6f}, {0, angle, 0}},
             false);
    }
}

} // namespace

void BuildEnvironment3(engine::Scene& s) {
    PropKit::Look look;
    look.sky = {0.26f, 0.22f, 0.5f};
    look.horizon = {1.0f, 0.56f, 0.26f};
    look.below = {0.42f, 0.26f, 0.18f};
    look.ambient = {0.62f, 0.46f, 0.4f, 1};
    look.fog = true;
    // Linear fog works with a start and an end instead of a density. Seen from the centre, the
    // cliffs at 23 to 26 lie before the start at 35 and stay clear, while a mesa at 75 is (75 -
    // 35) / 135, about 30 percent, fogged.
    look.linearFog = true;
    look.fogColor = {0.96f, 0.62f, 0.42f, 1};
    look.fogStart = 35;
    look.fogEnd = 170;
    PropKit::ApplyLook(s, "canyonSky", look);
    // A low sun from the west: long shadows, warm light.
    PropKit::Sun(s, {16, 62, 0}, {1.0f, 0.68f, 0.42f}, 1.15f);

    CanyonMaterials m;
    m.rock =
        PropKit::Lit("Sandstone", {0.78f, 0.42f, 0.26f},
                     Textures::Strata("CanyonStrata", {1, 0.82f, 0.7f}, {0.82f, 0.58f, 0.45f}, 31), {2, 1});
    m.darkRock = PropKit::Lit(
        "DarkSandstone", {0.58f, 0.3f, 0.2f},
        Textures::Strata("CanyonStrataDark", {1, 0.85f, 0.75f}, {0.75f, 0.55f, 0.45f}, 32), {2, 1});
    m.boulder = PropKit::Lit("Boulder", {0.66f, 0.42f, 0.3f},
                             Textures::Noise("CanyonBoulder", {1, 1, 1}, 0.15f, 64, 33));
    m.cactus = PropKit::Lit("Cactus", {0.3f, 0.55f, 0.28f},
                            Textures::Planks("CanyonCactusRibs", {1, 1, 1}, 12, 34), {2, 1});
    m.wood = PropKit::Lit("OldWood", {0.5f, 0.36f, 0.24f}, Textures::Planks("CanyonWood", {1, 1, 1}, 6, 35));
    m.bone = PropKit::Lit("Bone", {0.92f, 0.88f, 0.78f});
    m.embers = PropKit::Glow("Embers", {1.0f, 0.5f, 0.12f});

    auto sand = PropKit::Lit("Sand", {0.92f, 0.72f, 0.5f},
                             Textures::Noise("CanyonSand", {1, 1, 1}, 0.12f, 128, 30), {14, 14});
    PropKit::Ground(s, "Sand", sand, 240);

    CanyonWalls(s, m);
    Mesas(s, m);

    const Vector3 boulders[] = {{-15, 0, 8}, {16, 0, -9}, {-9, 0, -16}, {12.5f, 0, 14}, {-17, 0, -5}};
    // Paired with the positions by index; both arrays and the loop below must keep the same
    // length.
    const float sizes[] = {2.6f, 3.2f, 2.2f, 2.8f, 1.8f};
    for (int i = 0; i < 5; ++i) {
        float k = sizes[i];
        // The centre is at 0.3 * k but half the height is 0.45 * k, so the boulder sits partly in
        // the sand: with k = 2.6 it reaches from -0.39 to 1.95.
        Prop(s, "Boulder" + std::to_string(i), MeshKit::Sphere(), m.boulder,
             {boulders[i] + Vector3{0, k * 0.3f, 0}, {k * 1.2f, k * 0.9f, k}, {0, i * 40.0f, 0}}, true);
    }
    Cactus(s, m, {-13, 0, -12}, 1.0f, 1);
    Cactus(s, m, {14, 0, 4}, 1.2f, 2);
    Cactus(s, m, {-6, 0, 15}, 0.9f, 3);
    Cactus(s, m, {7, 0, -15}, 1.1f, 4);
    // A broken wagon by the north cliffs and a cold campfire.
    Prop(s, "WagonBed", MeshKit::Box(), m.wood, {{4, 0.9f, 17}, {4.5f, 0.4f, 2.2f}, {0, 15, 6}}, true);
    // The pitch of 90 stands the flat cylinder on its rim, and 0.75 is its radius, so it touches
    // the ground. The fallen wheel has no pitch and lies flat.
    Prop(s, "WagonWheel", MeshKit::Cylinder(), m.wood,
         {{2.5f, 0.75f, 15.9f}, {1.5f, 0.08f, 1.5f}, {90, 15, 0}}, false);
    Prop(s, "WagonWheelFallen", MeshKit::Cylinder(), m.wood, {{6.8f, 0.06f, 15.5f}, {1.5f, 0.06f, 1.5f}},
         false);
    Prop(s, "Campfire", MeshKit::Cylinder(), m.darkRock, {{-12, 0.12f, 13}, {1.6f, 0.12f, 1.6f}}, true);
    // The stones end at 0.24 and the embers at 0.345, so only a low dome shows.
    Prop(s, "CampfireEmbers", MeshKit::Sphere(), m.embers, {{-12, 0.22f, 13}, {0.9f, 0.25f, 0.9f}}, false);
    Prop(s, "Skull", MeshKit::Sphere(), m.bone, {{9, 0.25f, 12.5f}, {0.6f, 0.45f, 0.8f}}, false);
    Prop(s, "Horn", MeshKit::Cone(), m.bone, {{9.4f, 0.3f, 12.4f}, {0.15f, 0.6f, 0.15f}, {0, 0, -70}}, false);
}

} // namespace rumbo::content
