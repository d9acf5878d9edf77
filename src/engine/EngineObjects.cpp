#include "engine/Engine.h"

#include <algorithm>
#include <cassert>

// Object life: creation, the life points that attaching, switching on and off and enabling give,
// and destruction at the end of the frame.
namespace engine {

SceneObject* Engine::NewObject(std::string name, Scene* scene, SceneObject* parent) {
    if (parent) scene = parent->scene();
    if (!scene) {
        if (!activeScene_) {
            scenes_.push_back(std::make_unique<Scene>("Untitled", -1, nextSceneHandle_++));
            activeScene_ = scenes_.back().get();
        }
        scene = activeScene_;
    }
    objects_.push_back(std::make_unique<SceneObject>(std::move(name), scene));
    SceneObject* o = objects_.back().get();
    o->creation_ = objectsMade_++;
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    } else {
        scene->roots_.push_back(o);
    }
    o->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    if (o->activeInHierarchy_) o->everActive_ = true;
    if (building_ > 0) deferredAwake_.push_back(o);
    return o;
}

SceneObject* Engine::CreateObject(std::string name, SceneObject* parent) {
    return NewObject(std::move(name), building_ > 0 ? buildingScene_ : nullptr, parent);
}

void Engine::OnAttached(Component* c) {
    c->index_ = components_.size();
    components_.push_back(c);
    index_.Add(c);
    listsDirty_ = true;
    startsDirty_ = true;
    pendingStart_.push_back(c);
    if (building_ > 0) {
        // The build's end gives Awake to the whole scene at once; an object from before the build
        // (a survivor given a component by the builder) is included in that.
        if (deferredAwake_.empty() || deferredAwake_.back() != c->object_)
            deferredAwake_.push_back(c->object_);
        return;
    }
    if (c->object_->activeInHierarchy_) {
        c->awoken_ = true;
        c->Awake();
        if (c->enabled_ && c->object_->activeInHierarchy_ && !c->destroyPending_ && !c->onEnableCalled_) {
            c->onEnableCalled_ = true;
            c->OnEnable();
        }
    }
}

void Engine::Enable(Component* c) {
    if (c->onEnableCalled_ || c->destroyPending_) return;
    c->onEnableCalled_ = true;
    c->OnEnable();
}

void Engine::Disable(Component* c) {
    if (!c->onEnableCalled_) return;
    c->onEnableCalled_ = false;
    c->OnDisable();
}

void Engine::OnActiveChanged(SceneObject* o, bool nowActive) {
    if (nowActive) startsDirty_ = true;
    listsDirty_ = true;
    // Index loop: a life point may add components to this object.
    for (size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        if (nowActive) {
            if (!o->activeInHierarchy_) break; // a life point switched the object off again
            // During a scene build Awake waits for the build's end; components already awake
            // (on objects from before the build) still get their OnEnable and OnDisable now.
            if (building_ > 0 && !c->awoken_) continue;
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            if (c->enabled_ && o->activeInHierarchy_) Enable(c);
        } else {
            Disable(c);
        }
    }
}

void Engine::ComponentEnabledChanged(Component* c) {
    startsDirty_ = true;
    if (!c->awoken_ || !c->object_->activeInHierarchy_) return;
    if (c->enabled_)
        Enable(c);
    else
        Disable(c);
}

void Engine::CallAwakeAndEnable(SceneObject* o) {
    OnActiveChanged(o, true);
}

void Engine::FlushDeferred() {
    // Awake (and OnEnable) for a whole scene once it exists, in creation order, so every Awake
    // sees the fields and references the scene set.
    std::vector<SceneObject*> batch;
    batch.swap(deferredAwake_);
    std::vector<Ref<SceneObject>> refs(batch.begin(), batch.end());
    for (auto& r : refs)
        if (r && r->activeInHierarchy_ && !r->destroyPending_) CallAwakeAndEnable(r.get());
}

void Engine::Destroy(SceneObject* o) {
    if (!o || o->destroyPending_) return;
    o->destroyPending_ = true;
    destroyQueue_.emplace_back(o);
}

void Engine::Destroy(Component* c) {
    // A component of an object on its way out goes with it (this also keeps an OnDestroy from
    // queueing a sibling that is freed before the queue is read).
    if (!c || c->destroyPending_ || (c->object_ && c->object_->destroyPending_)) return;
    c->destroyPending_ = true;
    componentDestroyQueue_.emplace_back(c);
}

void Engine::ForgetPendingStarts(std::vector<Component*> freed) {
    if (freed.empty() || pendingStart_.empty()) return;
    std::sort(freed.begin(), freed.end());
    pendingStart_.erase(
        std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                       [&](Component* c) { return std::binary_search(freed.begin(), freed.end(), c); }),
        pendingStart_.end());
}

void Engine::DestroyNow(SceneObject* root) {
    // Whole subtree, parent first (pre-order): OnDisable for all, then OnDestroy for all.
    std::vector<SceneObject*> order;
    std::vector<SceneObject*> stack{root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        o->destroyPending_ = true;
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it)
            stack.push_back(*it);
    }
    // Index loops: an OnDisable or OnDestroy may still add a component to its object.
    for (auto* o : order)
        for (size_t i = 0; i < o->components_.size(); ++i)
            Disable(o->components_[i].get());
    for (auto* o : order)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->awoken_) {
                c->awoken_ = false;
                c->OnDestroy();
            }
        }
    // Unlink the subtree root.
    if (root->parent_) {
        auto& sib = root->parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), root), sib.end());
    } else if (root->scene_) {
        auto& roots = root->scene_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
    }
    std::vector<Component*> unstarted;
    for (auto* o : order) {
        for (auto& c : o->components_) {
            components_[c->index_] = nullptr;
            index_.Remove(c.get());
            if (!c->started_) unstarted.push_back(c.get());
        }
        o->children_.clear();
        o->parent_ = nullptr;
        o->scene_ = nullptr;
    }
    componentsDirty_ = true;
    ForgetPendingStarts(std::move(unstarted));
    // Free them; handles see none from here on.
    std::vector<SceneObject*> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                  [&](const std::unique_ptr<SceneObject>& p) {
                                      return std::binary_search(sorted.begin(), sorted.end(), p.get());
                                  }),
                   objects_.end());
}

void Engine::ProcessDestroys() {
    // Life points may destroy more; keep going until nothing is queued.
    for (int guard = 0; guard < 64 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++guard) {
        std::vector<Ref<Component>> comps;
        comps.swap(componentDestroyQueue_);
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c) continue; // already went with its object
            SceneObject* o = c->object_;
            if (!o || o->destroyPending_) continue; // goes with its object
            Disable(c);
            if (c->awoken_) {
                c->awoken_ = false;
                c->OnDestroy();
            }
            components_[c->index_] = nullptr;
            index_.Remove(c);
            componentsDirty_ = true;
            if (!c->started_) ForgetPendingStarts({c});
            auto& list = o->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
        }
        std::vector<Ref<SceneObject>> objs;
        objs.swap(destroyQueue_);
        // An object may be queued after its ancestor already took it down: the handle tells.
        for (auto& r : objs)
            if (r) DestroyNow(r.get());
    }
    if (componentsDirty_) {
        componentsDirty_ = false;
        listsDirty_ = true;
        size_t w = 0;
        for (size_t i = 0; i < components_.size(); ++i)
            if (components_[i]) {
                components_[i]->index_ = w;
                components_[w++] = components_[i];
            }
        components_.resize(w);
    }
}

void Engine::DontDestroyOnLoad(SceneObject* o) {
    if (!o) return;
    SceneObject* r = o->root();
    if (r->scene_ == persistent_.get()) return;
    if (r->scene_) {
        auto& roots = r->scene_->roots_;
        roots.erase(std::remove(roots.begin(), roots.end(), r), roots.end());
    }
    persistent_->roots_.push_back(r);
    std::vector<SceneObject*> stack{r};
    while (!stack.empty()) {
        SceneObject* x = stack.back();
        stack.pop_back();
        x->scene_ = persistent_.get();
        stack.insert(stack.end(), x->children_.begin(), x->children_.end());
    }
}

SceneObject* Engine::Find(std::string_view name) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy() && !o->destroyPending() && o->name == name) return o.get();
    return nullptr;
}

} // namespace engine
