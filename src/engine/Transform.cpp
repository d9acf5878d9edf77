#include "engine/Transform.h"

#include "engine/SceneObject.h"

#include <vector>

namespace engine {

Transform* Transform::parent() const {
    SceneObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

namespace {
// World position, rotation and scale of a transform, computed from the root down in one pass.
// Written as the recursion it replaces (a child's position is its parent's TransformPoint of
// its local position), with the same operations in the same order, so the results are the same
// to the bit; the recursion asked its parent for position, rotation and scale separately at
// every level, which grew with the square of the depth (an animated hand is several levels down).
struct WorldPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
};

WorldPose WorldOf(const Transform& t) {
    constexpr int kInline = 32;
    const Transform* inlineChain[kInline];
    std::vector<const Transform*> deepChain; // only for hierarchies deeper than kInline
    int depth = 0;
    for (const Transform* c = &t; c; c = c->parent()) {
        if (depth < kInline) {
            inlineChain[depth] = c;
        } else {
            if (deepChain.empty()) deepChain.assign(inlineChain, inlineChain + kInline);
            deepChain.push_back(c);
        }
        ++depth;
    }
    const Transform* const* chain = deepChain.empty() ? inlineChain : deepChain.data();
    const Transform& root = *chain[depth - 1];
    WorldPose w{root.localPosition(), root.localRotation(), root.localScale()};
    for (int i = depth - 2; i >= 0; --i) {
        const Transform& c = *chain[i];
        w.position = w.position + w.rotation * Vector3::Scale(w.scale, c.localPosition());
        w.rotation = w.rotation * c.localRotation();
        w.scale = Vector3::Scale(w.scale, c.localScale());
    }
    return w;
}
} // namespace

Vector3 Transform::position() const {
    return parent() ? WorldOf(*this).position : localPosition_;
}

Quaternion Transform::rotation() const {
    Transform* p = parent();
    return p ? p->rotation() * localRotation_ : localRotation_;
}

Vector3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vector3 p) {
    Transform* par = parent();
    SetLocalPosition(par ? par->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
    Transform* par = parent();
    SetLocalRotation(par ? Quaternion::Inverse(par->rotation()) * q : q);
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    const WorldPose w = WorldOf(*this);
    return w.position + w.rotation * Vector3::Scale(w.scale, local);
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const WorldPose w = WorldOf(*this);
    Vector3 d = Quaternion::Inverse(w.rotation) * (world - w.position);
    Vector3 s = w.scale;
    return {s.x != 0 ? d.x / s.x : 0, s.y != 0 ? d.y / s.y : 0, s.z != 0 ? d.z / s.z : 0};
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
    Vector3 d = worldTarget - position();
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

} // namespace engine
