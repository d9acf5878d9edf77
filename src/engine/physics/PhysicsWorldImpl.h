#pragma once
// The physics world's state, shared by PhysicsWorld.cpp and WorldQuery.cpp. Internal.
#include "engine/physics/MoverGrid.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PlacementStamp.h"
#include "engine/physics/StaticWorld.h"

#include <vector>

namespace engine {

struct PhysicsWorld::Impl {
    explicit Impl(Engine& e) : engine(e) {}

    // Re-reads transforms when anything was placed since the last look.
    void EnsureSynced();
    void SyncAll();
    // Follows a transform written from outside and the component's fields; true when the capsule
    // moved or changed shape.
    bool SyncCharacter(CharacterController& c);
    // The capsule as the component's fields and the last seen placement make it.
    physics::Capsule ShapeOf(CharacterController& c);

    Engine& engine;
    physics::StaticWorld statics;
    physics::MoverGrid movers;
    // Placement writes of the transforms this world tracks (Transform::TrackPlacement), and the
    // count at the last look over every collider.
    unsigned long long placementWrites = 0;
    unsigned long long seenWrites = ~0ULL;
    // What the world last saw of each mover's placement, by mover index.
    std::vector<physics::PlacementStamp> moverSeen;
    // Reused by every move and sweep, so they allocate nothing once warm.
    std::vector<int> staticScratch; // what a query gathered
    struct NearMover {
        uint32_t id;
        physics::Capsule shape;
        Vector3 lo, hi; // its bounds, a hair wider (WorldQuery::kClear)
    };
    std::vector<NearMover> moverScratch;
    std::vector<int> castScratch; // a sphere sweep's statics
    std::vector<physics::MoverGrid::CellView> cellScratch;
    struct OrderedCell {
        float entry;
        physics::MoverGrid::CellView view;
    };
    std::vector<OrderedCell> orderScratch;
};

} // namespace engine
