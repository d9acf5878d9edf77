/*
 * Builds a walled dojo courtyard out of primitive meshes. BuildEnvironment1 sets the sky, fog and
 * sun, fills one DojoMaterials and passes it by const reference to the helpers, which place their
 * parts through PropKit::Prop. The materials have to be complete before the first helper runs,
 * since the helpers pass them straight on. Helpers for repeated objects take a position on the
 * ground and a number that goes into the part names, so two calls of the same helper need
 * different numbers.
 */
#include "content/FightScenes.h"
#include "content/MeshKit.h"
#include "content/PropKit.h"
#include "content/Textures.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"

#include <string>

namespace rumbo::content {

using engine::Color;
using engine::SceneObject;
using engine::Vector3;
using PropKit::Placement;
using PropKit::Prop;

namespace {

// Measured to the middle of the wall's thickness: the walls are one unit thick, so their inner
// faces stand at 19.5.
constexpr float kWall = 20;         // units from the centre to the courtyard walls
constexpr float kWallHeight = 3.2f; // units

// Shared pointers, so that many parts can use one material object. A member left unset would reach
// Prop as a null pointer.
struct DojoMaterials {
    std::shared_ptr<engine::Material> plaster, roof, wood, darkWood, red, stone, lantern, bark, blossom,
        straw, mat;
};

// `at` is the foot of the tree. The trunk's centre and vertical scale are both 1.4 * size because
// the cylinder is two units tall at scale 1: at size 1.1 the trunk runs from the ground up to
// 3.08.
void CherryTree(engine::Scene& s, const DojoMaterials& m, Vector3 at, float size, int n) {
    const std::string name = "CherryTree" + std::to_string(n);
    Prop(s, name, MeshKit::Cylinder(), m.bark,
         {at + Vector3{0, 1.4f * size, 0}, {0.45f * size, 1.4f * size, 0.45f * size}}, true);
    // Offsets for size 1. Offset and blossom scale are both multiplied by size, so the crown stays
    // on the trunk at any size: the lowest ball, centred at 2.9 and 1.7 tall, reaches down to
    // 2.05, below the trunk's top at 2.8.
    const Vector3 crowns[] = {{0, 3.3f, 0}, {0.9f, 2.9f, 0.4f}, {-0.8f, 3.0f, -0.5f}, {0.2f, 3.7f, -0.7f}};
    int i = 0;
    for (const Vector3& c : crowns)
        Prop(s, name + "Blossom" + std::to_string(i++), MeshKit::Sphere(), m.blossom,
             {at + c * size, Vector3{2.2f, 1.7f, 2.2f} * size}, false);
}

// The parts stack without gaps, so changing one height means moving those above it: base 0 to 0.3,
// post 0.3 to 1.2, light 1.2 to 1.7, and the cap from 1.7, as the cone's origin is at its base.
void StoneLantern(engine::Scene& s, const DojoMaterials& m, Vector3 at, int n) {
    const std::string name = "StoneLantern" + std::to_string(n);
    Prop(s, name, MeshKit::Box(), m.stone, {at + Vector3{0, 0.15f, 0}, {0.9f, 0.3f, 0.9f}}, true);
    Prop(s, name + "Post", MeshKit::Cylinder(), m.stone, {at + Vector3{0, 0.75f, 0}, {0.35f, 0.45f, 0.35f}},
         true);
    Prop(s, name + "Light", MeshKit::Box(), m.lantern, {at + Vector3{0, 1.45f, 0}, {0.6f, 0.5f, 0.6f}}, true);
    Prop(s, name + "Cap", MeshKit::Cone(), m.stone, {at + Vector3{0, 1.7f, 0}, {1.2f, 0.5f, 1.2f}}, false);
}

void TrainingDummy(engine::Scene& s, const DojoMaterials& m, Vector3 at, float yaw, int n) {
    const std::string name = "TrainingDummy" + std::to_string(n);
    Prop(s, name, MeshKit::Cylinder(), m.wood, {at + Vector3{0, 0.9f, 0}, {0.3f, 0.9f, 0.3f}, {0, yaw, 0}},
         true);
    Prop(s, name + "Body", MeshKit::Capsule(), m.straw,
         {at + Vector3{0, 1.05f, 0}, {0.66f, 0.4f, 0.66f}, {0, yaw, 0}}, false);
    // The roll of 90 lays the upright cylinder on its side, giving a crossbar 1.1 long, and the
    // yaw turns it with the body. The head takes no yaw, as a sphere looks the same from all
    // sides.
    Prop(s, name + "Arms", MeshKit::Cylinder(), m.darkWood,
         {at + Vector3{0, 1.25f, 0}, {0.12f, 0.55f, 0.12f}, {0, yaw, 90}}, false);
    Prop(s, name + "Head", MeshKit::Sphere(), m.straw, {at + Vector3{0, 1.75f, 0}, {0.5f, 0.5f, 0.5f}},
         false);
}

// `centre` lies on the ground. The lift is half of kWallHeight, not half of size.y, so callers
// must pass kWallHeight as the height or the wall would sink or float under its coping.
void Wall(engine::Scene& s, const DojoMaterials& m, const std::string& name, Vector3 centre, Vector3 size) {
    Prop(s, name, MeshKit::Box(), m.plaster, {centre + Vector3{0, kWallHeight / 2, 0}, size}, true);
    // A tiled coping along the top, wider than the wall.
    Prop(s, name + "Roof", MeshKit::Box(), m.roof,
         {centre + Vector3{0, kWallHeight + 0.15f, 0}, Vector3{size.x + 0.6f, 0.3f, size.z + 0.6f}}, false);
}

void DojoHall(engine::Scene& s, const DojoMaterials& m) {
    const Vector3 c{0, 0, 16.5f};
    Prop(s, "DojoHall", MeshKit::Box(), m.wood, {c + Vector3{0, 2.2f, 0}, {16, 4.4f, 5}}, true);
    // The hall's front face is 2.5 in front of its centre. At 2.52 and 0.1 thick, the door sticks
    // out 0.07, which keeps the two faces from flickering in one plane.
    Prop(s, "DojoDoor", MeshKit::Box(), m.darkWood, {c + Vector3{0, 1.5f, -2.52f}, {4, 3, 0.1f}}, false);
    for (int i = -1; i <= 1; i += 2) {
        Prop(s, "DojoPaper" + std::to_string(i), MeshKit::Box(), m.lantern,
             {c + Vector3{5.0f * i, 2.4f, -2.52f}, {3.5f, 1.6f, 0.08f}}, false);
        // The roof: two slopes meeting at the ridge, overhanging the walls.
        Prop(s, "DojoRoof" + std::to_string(i), MeshKit::Box(), m.roof,
             {c + Vector3{0, 5.3f, 1.9f * i}, {18, 0.35f, 4.6f}, {-28.0f * i, 0, 0}}, false);
    }
    Prop(s, "DojoRidge", MeshKit::Box(), m.roof, {c + Vector3{0, 6.4f, 0}, {18.2f, 0.4f, 0.5f}}, false);
    Prop(s, "DojoPorch", MeshKit::Box(), m.darkWood, {c + Vector3{0, 0.15f, -3.2f}, {14, 0.3f, 1.5f}}, true);
    // Four pillars, at x = -6, -2, 2 and 6. The middle two stand at the edges of the door, which
    // is 4 wide. They are 4.4 tall, as high as the hall.
    for (int x = -6; x <= 6; x += 4)
        Prop(s, "DojoPillar" + std::to_string(x), MeshKit::Cylinder(), m.red,
             {c + Vector3{float(x), 2.2f, -2.7f}, {0.4f, 2.2f, 0.4f}}, true);
}

void ToriiGate(engine::Scene& s, const DojoMaterials& m) {
    const Vector3 c{0, 0, -16.5f};
    // Steps from -1 to 1, so i is the side: pillars at x = -3.2 and 3.2, named with "-1" and "1".
    // They end at 5.2, just inside the underside of the top beam at 5.175.
    for (int i = -1; i <= 1; i += 2)
        Prop(s, "ToriiPillar" + std::to_string(i), MeshKit::Cylinder(), m.red,
             {c + Vector3{3.2f * i, 2.6f, 0}, {0.55f, 2.6f, 0.55f}}, true);
    Prop(s, "ToriiTop", MeshKit::Box(), m.darkWood, {c + Vector3{0, 5.4f, 0}, {9.4f, 0.45f, 0.8f}}, false);
    Prop(s, "ToriiBeam", MeshKit::Box(), m.red, {c + Vector3{0, 4.5f, 0}, {7.6f, 0.35f, 0.5f}}, false);
}

} // namespace

void BuildEnvironment1(engine::Scene& s) {
    PropKit::Look look;
    look.sky = {0.33f, 0.58f, 0.95f};
    look.horizon = {0.86f, 0.9f, 0.96f};
    look.below = {0.45f, 0.42f, 0.36f};
    look.ambient = {0.56f, 0.56f, 0.6f, 1};
    look.fog = true;
    look.fogColor = {0.82f, 0.87f, 0.93f, 1};
    look.fogDensity = 0.006f;
    PropKit::ApplyLook(s, "dojoSky", look);
    PropKit::Sun(s, {48, -35, 0}, {1.0f, 0.96f, 0.88f}, 1.1f);

    DojoMaterials m;
    m.plaster = PropKit::Lit("Plaster", {0.93f, 0.9f, 0.82f},
                             Textures::Noise("DojoPlaster", {1, 1, 1}, 0.05f, 64, 11), {4, 1});
    m.roof =
        PropKit::Lit("RoofTiles", {0.28f, 0.3f, 0.36f},
                     Textures::Tiles("DojoRoofTiles", {1, 1, 1}, {0.6f, 0.6f, 0.65f}, 6, 0.08f, 12), {6, 1});
    m.wood =
        PropKit::Lit("Wood", {0.72f, 0.5f, 0.3f}, Textures::Planks("DojoPlanks", {1, 1, 1}, 10, 13), {3, 1});
    m.darkWood = PropKit::Lit("DarkWood", {0.3f, 0.2f, 0.14f});
    m.red = PropKit::Lit("Lacquer", {0.82f, 0.14f, 0.1f});
    m.stone =
        PropKit::Lit("Stone", {0.62f, 0.62f, 0.6f}, Textures::Noise("DojoStone", {1, 1, 1}, 0.12f, 64, 14));
    m.lantern = PropKit::Glow("PaperLight", {1.0f, 0.92f, 0.7f});
    m.bark = PropKit::Lit("Bark", {0.35f, 0.22f, 0.16f});
    m.blossom = PropKit::Lit("Blossom", {1.0f, 0.72f, 0.82f});
    m.straw = PropKit::Lit("Straw", {0.86f, 0.74f, 0.45f});
    m.mat = PropKit::Lit("Mat", {0.78f, 0.76f, 0.55f},
                         Textures::Tiles("DojoMat", {1, 1, 1}, {0.55f, 0.5f, 0.35f}, 4, 0.05f, 15), {4, 4});

    auto stones = PropKit::Lit(
        "Flagstones", {0.78f, 0.74f, 0.68f},
        Textures::Tiles("DojoFlagstones", {1, 1, 1}, {0.45f, 0.43f, 0.4f}, 4, 0.12f, 10), {18, 18});
    PropKit::Ground(s, "Courtyard", stones, 72);
    // The sparring mat in the middle of the courtyard.
    PropKit::Ground(s, "SparringMat", m.mat, 18, 0.01f);

    // North and south are 41 long and fill the corners. East and west are 39 long, from -19.5 to
    // 19.5, and fit exactly between them, so the corners neither gape nor overlap. Keep the + 1
    // and - 1 in step with the thickness.
    Wall(s, m, "WallNorth", {0, 0, kWall}, {2 * kWall + 1, kWallHeight, 1});
    Wall(s, m, "WallSouth", {0, 0, -kWall}, {2 * kWall + 1, kWallHeight, 1});
    Wall(s, m, "WallEast", {kWall, 0, 0}, {1, kWallHeight, 2 * kWall - 1});
    Wall(s, m, "WallWest", {-kWall, 0, 0}, {1, kWallHeight, 2 * kWall - 1});

    DojoHall(s, m);
    ToriiGate(s, m);
    CherryTree(s, m, {-14, 0, -13}, 1.0f, 1);
    CherryTree(s, m, {14.5f, 0, -12.5f}, 1.1f, 2);
    CherryTree(s, m, {-15.5f, 0, 11}, 0.9f, 3);
    CherryTree(s, m, {15.5f, 0, 11.5f}, 1.0f, 4);
    // Runs on across both sides, so the west lanterns get 0, 2 and 4 and the east ones 1, 3 and 5.
    int n = 0;
    for (float z : {-6.0f, 0.0f, 6.0f}) {
        StoneLantern(s, m, {-16, 0, z}, n++);
        StoneLantern(s, m, {16, 0, z}, n++);
    }
    TrainingDummy(s, m, {-9.5f, 0, 11}, 20, 1);
    TrainingDummy(s, m, {9.5f, 0, 11}, -20, 2);
    // A weapon rack against the west wall.
    Prop(s, "WeaponRack", MeshKit::Box(), m.darkWood, {{-18.8f, 1.1f, -2}, {0.5f, 2.2f, 4}}, true);
    // The staffs stand 0.8 apart, from z = -3.6 to -0.4, within the rack's span of -4 to 0. The
    // roll of 8 degrees tips their tops towards the rack.
    for (int i = 0; i < 5; ++i)
        Prop(s, "Staff" + std::to_string(i), MeshKit::Cylinder(), m.wood,
             {{-18.4f, 1.3f, -3.6f + i * 0.8f}, {0.08f, 1.2f, 0.08f}, {0, 0, 8}}, false);
}

} // namespace rumbo::content
