#pragma once
#include "engine/ComponentType.h"
#include "engine/Messages.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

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
    using DeclaredComponent = Component;
    static constexpr ComponentType kComponentType{"Component"};
    friend Component* RumboNearestComponent(Component*, detail::NotSelf<Component>);

    Component() = default;
    ~Component() override = default;

    // The class this component was added as.
    const ComponentType& componentType() const { return *type_; }
    // Place in the creation order of every loaded scene: objects in the order they were made, the
    // components of one object in the order they were added. What the searches of all objects
    // and the renderer's lists follow.
    uint64_t creationOrder() const { return creationOrder_; }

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

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInParent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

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
    friend class TypeIndex;
    SceneObject* object_ = nullptr;
    const ComponentType* type_ = &kComponentType;
    uint64_t creationOrder_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool onEnableCalled_ = false; // between an OnEnable and its matching OnDisable
    bool destroyPending_ = false;
    size_t index_ = 0; // slot in the engine's update list
    bool noUpdate_ = false;
    bool noLateUpdate_ = false;
};

// Holds at compile time when T is a component class with its own declaration naming its
// nearest component base (see RUMBO_COMPONENT).
template <class T> consteval bool IsDeclaredComponent() {
    static_assert(std::is_base_of_v<Component, T>, "not a component class");
    if constexpr (!std::is_same_v<T, Component>) {
        static_assert(std::is_same_v<typename T::DeclaredComponent, T>,
                      "this component class lacks RUMBO_COMPONENT(Class, Base) first in its body");
        static_assert(std::is_same_v<detail::NearestDeclaredBase<T>, typename T::DeclaredComponentBase*>,
                      "RUMBO_COMPONENT names a base that is not this class's nearest component base");
    }
    return true;
}

// The component as a T, or none: a cast by the declared class, with no run-time type lookup.
template <class T> T* ComponentCast(Component* c) {
    static_assert(IsDeclaredComponent<T>());
    return c && c->componentType().IsA(T::kComponentType) ? static_cast<T*>(c) : nullptr;
}
template <class T> const T* ComponentCast(const Component* c) {
    static_assert(IsDeclaredComponent<T>());
    return c && c->componentType().IsA(T::kComponentType) ? static_cast<const T*>(c) : nullptr;
}

} // namespace engine

// The lookups above are defined with SceneObject; every user of Component gets them.
#include "engine/SceneObject.h"
