#pragma once
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Transform.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Scene;

// A node of a scene: name, tag, physics layer, active flag, parent and children, transform and
// components. Created through Engine::CreateObject (or a scene builder); destroyed through
// Engine::Destroy, which takes effect at the end of the frame.
class SceneObject : public Object {
public:
    SceneObject(std::string name, Scene* scene);
    ~SceneObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0; // physics layer 0..31

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool on);

    SceneObject* parent() const { return parent_; }
    const std::vector<SceneObject*>& children() const { return children_; }
    // Keeps the world position and rotation by default, as a re-parented limb effect should.
    void SetParent(SceneObject* newParent, bool worldPositionStays = true);
    SceneObject* FindChild(std::string_view childName) const;      // direct children only
    SceneObject* FindDescendant(std::string_view childName) const; // depth-first
    SceneObject* root();

    Scene* scene() const { return scene_; }
    bool destroyPending() const { return destroyPending_; }

    template <class T, class... Args> T* AddComponent(Args&&... args) {
        static_assert(IsDeclaredComponent<T>());
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c), T::kComponentType);
        return raw;
    }

    // Components queued for destroy are passed over.
    template <class T> T* GetComponent() const {
        static_assert(IsDeclaredComponent<T>());
        for (auto& c : components_)
            if (c->type_->IsA(T::kComponentType) && !c->destroyPending_) return static_cast<T*>(c.get());
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const {
        static_assert(IsDeclaredComponent<T>());
        std::vector<T*> out;
        for (auto& c : components_)
            if (c->type_->IsA(T::kComponentType) && !c->destroyPending_)
                out.push_back(static_cast<T*>(c.get()));
        return out;
    }
    // This object first, then its ancestors.
    template <class T> T* GetComponentInParent() const {
        for (const SceneObject* o = this; o; o = o->parent_)
            if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    // This object first, then its descendants depth-first (the hierarchy order).
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (auto* ch : children_)
            if (T* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : GetComponents<T>())
            out.push_back(t);
        for (auto* ch : children_)
            ch->GetComponentsInChildren<T>(out, includeInactive);
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named operation on every component of this object that declares it. With
    // requireReceiver, a message nobody takes is logged as an error (animation events do this).
    void SendMessage(std::string_view message, const MessageArg& arg = {}, bool requireReceiver = false);

private:
    friend class Engine;
    friend class Scene;
    void Attach(std::unique_ptr<Component> c, const ComponentType& type);
    void RefreshActive(bool parentActive);

    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    SceneObject* parent_ = nullptr;
    std::vector<SceneObject*> children_;
    Scene* scene_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyPending_ = false;
    bool everActive_ = false;
    uint64_t creation_ = 0;    // the engine's count of objects made before this one
    uint32_t attachCount_ = 0; // components ever added
};

template <class T> T* Component::GetComponent() const {
    return object_->GetComponent<T>();
}
template <class T> T* Component::GetComponentInParent() const {
    return object_->GetComponentInParent<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return object_->GetComponentInChildren<T>(includeInactive);
}

} // namespace engine
