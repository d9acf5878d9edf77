#pragma once
#include "engine/Messages.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

#include <string>
#include <string_view>

namespace engine {

class SceneObject;
class Transform;
class Engine;

// Behaviour attached to a scene object. Life points, all optional:
//  - Awake: once, when the object is first active in the hierarchy (even if this is disabled);
//    during a scene build, after the whole scene has been created, so fields set by the scene
//    are in place.
//  - OnEnable / OnDisable: each time the component starts / stops getting per-frame calls.
//  - Start: once, before the first Update or LateUpdate, only while enabled and active.
//  - Update, LateUpdate: every frame while enabled on an active object.
//  - OnDestroy: when the object (or the component) is destroyed, at the end of the frame,
//    if Awake ran.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject* sceneObject() const { return object_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Runs the routine's first step now; the routine ends with this component's scene object.
    RoutineHandle StartRoutine(Routine r);
    static void StopRoutine(RoutineHandle& h) { h.Stop(); }

    // Calls this component's named operation after `delay` seconds of scaled time.
    void Invoke(std::string_view name, float delay);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    // Calls the named operation on every component of this component's object.
    void SendMessage(std::string_view name, const MessageArg& arg = {}) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;

    virtual const MessageTable& Messages() const {
        static const MessageTable empty;
        return empty;
    }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions only note that the class has no per-frame work of that kind, so the
    // engine stops calling them (scenes have many components with neither).
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false; // between an OnEnable and its matching OnDisable
    bool destroyPending_ = false;
    size_t index_ = 0; // slot in the engine's update list
    bool noUpdate_ = false;
    bool noLateUpdate_ = false;
};

} // namespace engine

// The lookups above are defined with SceneObject; every user of Component gets them.
#include "engine/SceneObject.h"
