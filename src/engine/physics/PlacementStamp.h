#pragma once
// What the physics world last saw of a collider's transform and of the transforms above it: each
// one's address and version. A transform's version counts only its own writes, so a capsule
// carried by a moving parent keeps its version; comparing the whole chain tells, for the price of
// a few loads, whether anything that places the collider was written or re-parented since, where
// re-reading the world position costs a walk down the chain with a rotation at every level.
// Internal to the physics world.
#include "engine/SceneObject.h"

namespace engine::physics {

class PlacementStamp {
public:
    // Whether the object's transform, an ancestor's or the chain itself may have changed since
    // the last Take. Chains deeper than a few levels always count as changed.
    bool Changed(const SceneObject& o) const {
        if (depth_ < 0) return true;
        const SceneObject* c = &o;
        for (int i = 0; i < depth_; ++i, c = c->parent())
            if (c != chain_[i] || c->transform().version() != versions_[i]) return true;
        return c != nullptr; // a parent above the chain that was seen
    }

    void Take(const SceneObject& o) {
        int depth = 0;
        for (const SceneObject* c = &o; c; c = c->parent()) {
            if (depth == kDepth) {
                depth_ = -1;
                return;
            }
            chain_[depth] = c;
            versions_[depth] = c->transform().version();
            ++depth;
        }
        depth_ = depth;
    }

    // Forgets what was seen: the next look re-reads the placement.
    void Reset() { depth_ = -1; }

private:
    static constexpr int kDepth = 4;
    const SceneObject* chain_[kDepth] = {};
    unsigned versions_[kDepth] = {};
    int depth_ = -1; // -1: never taken, or a chain deeper than kDepth
};

} // namespace engine::physics
