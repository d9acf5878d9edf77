/*
 * Builds a neon-lit rooftop at night, with a city around it. BuildEnvironment2 sets the look and
 * the sun, fills RoofMaterials, lays the roof and its edge, then adds the props and last the
 * skyline. The helpers only read the materials they are given, so these must be filled first;
 * Skyline makes its own, because its facades differ from tower to tower. Placement is fixed or
 * computed from loop counters, with no random numbers, so the layout is the same on each load.
 */
#include "content/FightScenes.h"
#include "content/MeshKit.h"
#include "content/PropKit.h"
#include "content/Textures.h"
#include "engine/Scene.h"
#include "engine/render/Material.h"

#include <cmath>
#include <string>

namespace rumbo::content {

using engine::Color;
using engine::Vector3;
using PropKit::Prop;

namespace {

// Measured to the middle of the parapet, which is 0.6 thick: the open floor ends at 17.7.
constexpr float kRoof = 18;            // units from the centre to the parapet
constexpr float kParapetHeight = 1.1f; // units: waist high, the fighters cannot step over it

struct RoofMaterials {
    std::shared_ptr<engine::Material> concrete, parapet, metal, darkMetal, cyan, magenta, yellow, red, tower;
};

// `centre` lies on the ground, and the lift uses kParapetHeight, so size.y has to be that same
// value. The neon strip is 0.08 thick and centred 0.04 above the top, so it rests on the wall; the
// factor 0.98 keeps it slightly inside the edges.
void Parapet(engine::Scene& s, const RoofMaterials& m, const std::string& name, Vector3 centre, Vector3 size,
             const std::shared_ptr<engine::Material>& neon) {
    Prop(s, name, MeshKit::Box(), m.parapet, {centre + Vector3{0, kParapetHeight / 2, 0}, size}, true);
    Prop(s, name + "Neon", MeshKit::Box(), neon,
         {centre + Vector3{0, kParapetHeight + 0.04f, 0}, Vector3{size.x * 0.98f, 0.08f, size.z * 0.98f}},
         false);
}

void AirCon(engine::Scene& s, const RoofMaterials& m, Vector3 at, float yaw, int n) {
    const std::string name = "AirCon" + std::to_string(n);
    Prop(s, name, MeshKit::Box(), m.metal, {at + Vector3{0, 0.8f, 0}, {2.4f, 1.6f, 1.8f}, {0, yaw, 0}}, true);
    // The disc spans 1.58 to 1.66 while the casing ends at 1.6: it is sunk a little, so no gap
    // shows under it.
    Prop(s, name + "Fan", MeshKit::Cylinder(), m.darkMetal,
         {at + Vector3{0, 1.62f, 0}, {1.3f, 0.04f, 1.3f}, {0, yaw, 0}}, false);
}

void WaterTower(engine::Scene& s, const RoofMaterials& m, Vector3 at) {
    for (int i = 0; i < 4; ++i) {
        // The two bits of i choose the corner: i % 2 gives the side in x, i / 2 the side in z. So
        // i = 1 stands at (1.3, -1.3) and i = 2 at (-1.3, 1.3).
        Vector3 leg = at + Vector3{i % 2 ? 1.3f : -1.3f, 1.5f, i / 2 ? 1.3f : -1.3f};
        Prop(s, "WaterTowerLeg" + std::to_string(i), MeshKit::Box(), m.darkMetal, {leg, {0.25f, 3, 0.25f}},
             true);
    }
    // The tank spans 3.0 to 6.2: it starts where the legs end, and the cone of the roof starts at
    // its top.
    Prop(s, "WaterTower", MeshKit::Cylinder(), m.tower, {at + Vector3{0, 4.6f, 0}, {3.6f, 1.6f, 3.6f}},
         false);
    Prop(s, "WaterTowerRoof", MeshKit::Cone(), m.darkMetal, {at + Vector3{0, 6.2f, 0}, {3.9f, 1.2f, 3.9f}},
         false);
}

void Skyline(engine::Scene& s) {
    // Towers around the block, far beyond the parapet: seen, never reached.
    const Color walls[] = {{0.08f, 0.08f, 0.14f}, {0.1f, 0.07f, 0.16f}, {0.06f, 0.09f, 0.14f}};
    const Color lit[] = {{1.0f, 0.85f, 0.5f}, {0.5f, 0.9f, 1.0f}, {1.0f, 0.5f, 0.85f}};
    const std::shared_ptr<engine::Material> signs[] = {PropKit::Glow("SignPink", {1, 0.2f, 0.7f}),
                                                       PropKit::Glow("SignCyan", {0.2f, 0.95f, 1}),
                                                       PropKit::Glow("SignAmber", {1, 0.7f, 0.15f})};
    // The remainders scatter the towers without random numbers: radius 48 to 84, height 22 to 70,
    // width 9 to 18. For i = 4 the angle is 80 + 6 = 86, the radius 48 + 3 * 9 = 75, the height 22
    // + 2 * 8 = 38 and the width 9.
    for (int i = 0; i < 18; ++i) {
        const float angle = i * 20.0f + (i % 3) * 6;
        const float radius = 48 + (i * 37 % 5) * 9;
        const float height = 22 + (i * 53 % 7) * 8;
        const float width = 9 + (i * 29 % 4) * 3;
        // The texture's name, colours and last argument all depend on i % 3 alone, so equal names
        // always ask for the same picture. The material is made per tower because each sets its
        // own texture scale.
        auto facade = PropKit::Glow("Facade" + std::to_string(i), walls[i % 3],
                                    Textures::Windows("RooftopWindows" + std::to_string(i % 3), walls[i % 3],
                                                      lit[i % 3], 20 + i % 3));
        // One repeat for every 4 units, which keeps the windows the same size on all towers: 9 by
        // 38 gives 2.25 by 9.5 repeats.
        facade->SetTextureScale("_MainTex", {width / 4, height / 4});
        // The feet are at -30, far below the roof, so a tower's top is at height - 30: from -8,
        // lower than the roof, up to 40.
        Vector3 at = PropKit::OnCircle(angle, radius, height / 2 - 30);
        Prop(s, "Tower" + std::to_string(i), MeshKit::Box(), facade,
             {at, {width, height, width}, {0, angle, 0}}, false);
        // Every second tower carries a sign, 4 units below its top. Its centre is 0.3 in front of
        // the side facing the roof; being 0.3 thick, it clears the facade by 0.15.
        if (i % 2 == 0)
            Prop(s, "TowerSign" + std::to_string(i), MeshKit::Box(), signs[i % 3],
                 {PropKit::OnCircle(angle, radius - width / 2 - 0.3f, height - 34),
                  {width * 0.7f, 2.2f, 0.3f},
                  {0, angle, 0}},
                 false);
    }
}

} // namespace

void BuildEnvironment2(engine::Scene& s) {
    PropKit::Look look;
    look.sky = {0.02f, 0.02f, 0.08f};
    look.horizon = {0.42f, 0.1f, 0.42f};
    look.below = {0.03f, 0.02f, 0.06f};
    look.ambient = {0.3f, 0.26f, 0.45f, 1};
    look.fog = true;
    look.fogColor = {0.14f, 0.06f, 0.22f, 1};
    look.fogDensity = 0.012f;
    PropKit::ApplyLook(s, "rooftopSky", look);
    PropKit::Sun(s, {52, 140, 0}, {0.6f, 0.66f, 1.0f}, 0.6f);

    RoofMaterials m;
    m.concrete = PropKit::Lit("RoofConcrete", {0.36f, 0.36f, 0.4f},
                              Textures::Noise("RooftopConcrete", {1, 1, 1}, 0.18f, 128, 21), {10, 10});
    m.parapet = PropKit::Lit("Parapet", {0.3f, 0.3f, 0.34f},
                             Textures::Noise("RooftopParapet", {1, 1, 1}, 0.12f, 64, 22), {8, 1});
    m.metal = PropKit::Lit("Metal", {0.55f, 0.58f, 0.62f});
    m.darkMetal = PropKit::Lit("DarkMetal", {0.18f, 0.19f, 0.22f});
    m.tower = PropKit::Lit("Tank", {0.42f, 0.3f, 0.22f}, Textures::Planks("RooftopTank", {1, 1, 1}, 16, 23),
                           {2, 1});
    m.cyan = PropKit::Glow("NeonCyan", {0.15f, 0.95f, 1.0f});
    m.magenta = PropKit::Glow("NeonMagenta", {1.0f, 0.18f, 0.75f});
    m.yellow = PropKit::Glow("NeonYellow", {1.0f, 0.85f, 0.2f});
    m.red = PropKit::Glow("BeaconRed", {1.0f, 0.1f, 0.1f});

    // 37 units wide, so the floor reaches 18.5, past the parapet's outer face at 18.3. The
    // building's top is at -0.01, just under this surface, so the two do not flicker.
    PropKit::Ground(s, "Roof", m.concrete, 2 * kRoof + 1);
    // The building under the roof, down to the fogged street.
    Prop(s, "Building", MeshKit::Box(), m.parapet,
         {{0, -20.01f, 0}, {2 * kRoof + 1.2f, 40, 2 * kRoof + 1.2f}}, false);
    // A helipad ring: a glowing circle with a dark disc inside it.
    Prop(s, "HelipadGlow", MeshKit::Cylinder(), m.magenta, {{0, 0.004f, 0}, {16.6f, 0.002f, 16.6f}}, false);
    // The disc has to lie higher than the glow to cover its middle. What stays visible is a ring
    // (16.6 - 15.8) / 2 = 0.4 wide.
    Prop(s, "HelipadDisc", MeshKit::Cylinder(), m.darkMetal, {{0, 0.008f, 0}, {15.8f, 0.002f, 15.8f}}, false);

    // North and south run the full 36.6 and own the corners; east and west are 35.4 long and fit
    // between them.
    Parapet(s, m, "ParapetNorth", {0, 0, kRoof}, {2 * kRoof + 0.6f, kParapetHeight, 0.6f}, m.cyan);
    Parapet(s, m, "ParapetSouth", {0, 0, -kRoof}, {2 * kRoof + 0.6f, kParapetHeight, 0.6f}, m.magenta);
    Parapet(s, m, "ParapetEast", {kRoof, 0, 0}, {0.6f, kParapetHeight, 2 * kRoof - 0.6f}, m.magenta);
    Parapet(s, m, "ParapetWest", {-kRoof, 0, 0}, {0.6f, kParapetHeight, 2 * kRoof - 0.6f}, m.cyan);

    AirCon(s, m, {13.5f, 0, -13}, 0, 1);
    AirCon(s, m, {-14, 0, 12.5f}, 90, 2);
    AirCon(s, m, {14.5f, 0, 9}, 90, 3);
    WaterTower(s, m, {-13, 0, -13});
    // The stairwell hut, its door lit.
    Prop(s, "Stairwell", MeshKit::Box(), m.parapet, {{0, 1.6f, 15.5f}, {6, 3.2f, 4}}, true);
    // The hut's front is at z = 13.5; door and lamp stand slightly in front of it, or the wall
    // would hide them.
    Prop(s, "StairwellDoor", MeshKit::Box(), m.yellow, {{0, 1.1f, 13.48f}, {1.4f, 2.2f, 0.05f}}, false);
    Prop(s, "StairwellLamp", MeshKit::Box(), m.cyan, {{0, 2.55f, 13.45f}, {2, 0.12f, 0.1f}}, false);
    // A neon billboard along the west edge, facing the arena.
    Prop(s, "BillboardFrame", MeshKit::Box(), m.darkMetal, {{-16.6f, 3.4f, 0}, {0.4f, 3.6f, 9}}, true);
    // The frame's face towards the arena is at x = -16.4, and both panels, 0.1 thick, start
    // exactly there. Moving the frame means moving the panels and legs too.
    Prop(s, "BillboardPink", MeshKit::Box(), m.magenta, {{-16.35f, 3.9f, 0}, {0.1f, 1.2f, 8}}, false);
    Prop(s, "BillboardCyan", MeshKit::Box(), m.cyan, {{-16.35f, 2.6f, 0}, {0.1f, 0.5f, 6}}, false);
    Prop(s, "BillboardLegs", MeshKit::Box(), m.darkMetal, {{-16.6f, 0.8f, 0}, {0.3f, 1.6f, 6}}, true);
    // An antenna mast with its beacon.
    Prop(s, "Antenna", MeshKit::Cylinder(), m.darkMetal, {{15.5f, 4, 15.5f}, {0.2f, 4, 0.2f}}, true);
    Prop(s, "AntennaBeacon", MeshKit::Sphere(), m.red, {{15.5f, 8.1f, 15.5f}, {0.45f, 0.45f, 0.45f}}, false);
    // Pipes along the east edge.
    for (int i = 0; i < 3; ++i)
        Prop(s, "Pipe" + std::to_string(i), MeshKit::Cylinder(), m.metal,
             {{16.8f, 0.25f + i * 0.45f, -3}, {0.35f, 7, 0.35f}, {90, 0, 0}}, true);
    Skyline(s);
}

} // namespace rumbo::content
