#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class SceneObject;

// Position, rotation and scale of a scene object relative to its parent. World values are computed
// through the parent chain on demand; hierarchies in this game are a few levels deep.
class Transform {
public:
    explicit Transform(SceneObject* owner) : owner_(owner) {}

    SceneObject* sceneObject() const { return owner_; }
    Transform* parent() const;

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    // Inline: the animators write every bone through these each frame, and out of line the
    // Quaternion argument went through the stack in a way that stalled each call.
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        ++version_;
        if (placementWrites_) ++*placementWrites_;
    }
    void SetLocalRotation(Quaternion q) {
        localRotation_ = q.normalized();
        ++version_;
    }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        ++version_;
        if (placementWrites_) ++*placementWrites_;
    }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q) {
        SetPosition(p);
        SetRotation(q);
    }

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 InverseTransformDirection(Vector3 world) const { return Quaternion::Inverse(rotation()) * world; }

    void Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
    // Rotates about world up (or any world axis) by degrees.
    void Rotate(Vector3 axis, float degrees) {
        SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
    }
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());

    // Bumped on every write; lets movers and caches notice a position set from outside.
    unsigned version() const { return version_; }
    // Position and scale writes of the transforms a cache of many objects tracks (the physics
    // world: those carrying a collider or a mover) go to that cache's one count, which it compares
    // with the count it last saw to learn cheaply that something may have been placed from outside
    // since; rotations are not counted. Untracked transforms count nowhere: animated bones write
    // theirs every frame and must not make the world look everything over. The count must outlive
    // the transform (the engine's services do).
    void TrackPlacement(unsigned long long* writes) { placementWrites_ = writes; }
    bool tracksPlacement() const { return placementWrites_ != nullptr; }

private:
    SceneObject* owner_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    unsigned version_ = 0;
    unsigned long long* placementWrites_ = nullptr;
};

} // namespace engine
