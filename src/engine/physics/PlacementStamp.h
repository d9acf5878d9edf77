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
    // What counts of the collider's own transform: every write (a static shape turns with its
    // object), or only its position and scale (an upright capsule stays upright however its
    // object turns, and characters turn every frame).
    enum class Own { Everything, PositionAndScale };

    // Whether the object's transform, an ancestor's or the chain itself may have changed since
    // the last Take. Chains deeper than a few levels always count as changed.
    bool Changed(const SceneObject& o, Own own = Own::Everything) const {
        if (depth_ < 0 || &o != chain_[0]) return true;
        const Transform& t = o.transform();
        if (own == Own::Everything ? t.version() != versions_[0]
                                   : !Same(t.localPosition(), position_) || !Same(t.localScale(), scale_))
            return true;
        const SceneObject* c = o.parent();
        for (int i = 1; i < depth_; ++i, c = c->parent())
            if (c != chain_[i] || c->transform().version() != versions_[i]) return true;
        return c != nullptr; // a parent above the chain that was seen
    }

    void Take(const SceneObject& o) {
        position_ = o.transform().localPosition();
        scale_ = o.transform().localScale();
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

private:
    static bool Same(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

    static constexpr int kDepth = 4;
    const SceneObject* chain_[kDepth] = {};
    unsigned versions_[kDepth] = {};
    Vector3 position_, scale_; // the object's own, local
    int depth_ = -1;           // -1: never taken, or a chain deeper than kDepth
};

} // namespace engine::physics
