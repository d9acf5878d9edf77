#include "engine/Engine.h"

#include "engine/Log.h"
#include "engine/Trace.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {
namespace {
Engine* gCurrent = nullptr;

void TraceScene(const char* op, const std::string& name, int index) {
    if (Trace::Enabled()) Trace::Emit("scene", {{"op", op}, {"name", name}, {"index", index}});
}
} // namespace

Engine::Engine(EngineOptions opts) : options(opts) {
    assert(!gCurrent && "one engine at a time");
    gCurrent = this;
    store_ = std::make_unique<PersistentStore>();
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1, 0);
}

Engine::~Engine() {
    // Orderly shutdown: every component gets its OnDisable and OnDestroy, as at application quit.
    for (auto& s : scenes_)
        s->loaded_ = false;
    std::vector<SceneObject*> roots;
    for (auto& o : objects_)
        if (!o->parent()) roots.push_back(o.get());
    for (auto* r : roots)
        DestroyNow(r);
    objects_.clear();
    tweens.KillAll();
    delayed_.clear();
    unloadHooks_.clear(); // they belong to the services
    services_.clear();
    while (!serviceOrder_.empty())
        serviceOrder_.pop_back();
    for (auto& h : hooks_)
        h.clear();
    gCurrent = nullptr;
}

Engine& Engine::Current() {
    assert(gCurrent && "no engine");
    return *gCurrent;
}

bool Engine::HasCurrent() {
    return gCurrent != nullptr;
}

void Engine::SetStore(std::unique_ptr<PersistentStore> s) {
    store_ = std::move(s);
}

void Engine::AddHook(Phase phase, std::function<void()> hook) {
    hooks_[static_cast<int>(phase)].push_back(std::move(hook));
}

void Engine::AddSceneUnloadHook(std::function<void(const Scene&)> hook) {
    unloadHooks_.push_back(std::move(hook));
}

void Engine::RunHooks(Phase phase) {
    // Index loop over a deque: a hook may add hooks (a system made on first use plugs itself in).
    auto& list = hooks_[static_cast<int>(phase)];
    for (size_t i = 0; i < list.size(); ++i)
        list[i]();
}

void Engine::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0) {
        Log::Warningf("Ignoring time scale {}", scale);
        return;
    }
    time.timeScale = scale;
    if (Trace::Enabled()) Trace::Emit("timescale", {{"value", scale}});
}

void Engine::Step(double unscaledDt) {
    // 1. Clock. A NaN, negative or huge frame time never reaches game state.
    if (!std::isfinite(unscaledDt) || unscaledDt < 0) unscaledDt = 0;
    if (unscaledDt > options.maximumDeltaTime) unscaledDt = options.maximumDeltaTime;
    time.frameCount++;
    time.unscaledDeltaTime = static_cast<float>(unscaledDt);
    time.deltaTime = static_cast<float>(unscaledDt * time.timeScale);
    time.unscaledTime += unscaledDt;
    time.time += time.deltaTime;

    // 2. Work from other threads, devices, input actions, UI.
    mainThread.Drain();
    RunHooks(Phase::Input);

    // 3. Start, Update.
    RunPendingStarts();
    if (listsDirty_) RebuildUpdateLists();
    for (size_t i = 0, n = updaters_.size(); i < n; ++i) {
        Component* c = updaters_[i];
        if (c->enabled_ && c->started_ && c->object_->activeInHierarchy_) {
            c->Update();
            if (c->noUpdate_) listsDirty_ = true;
        }
    }

    // 4. Tweens.
    tweens.Step(time.deltaTime, time.unscaledDeltaTime);

    // 5. Routines and delayed calls.
    routines.Resume(time.frameCount, time.time, time.unscaledTime);
    ResumeDelayedCalls();

    // 6. Animation.
    RunHooks(Phase::Animation);

    // 7. Start, LateUpdate, camera rig.
    RunPendingStarts();
    if (listsDirty_) RebuildUpdateLists();
    for (size_t i = 0, n = lateUpdaters_.size(); i < n; ++i) {
        Component* c = lateUpdaters_[i];
        if (c->enabled_ && c->started_ && c->object_->activeInHierarchy_) {
            c->LateUpdate();
            if (c->noLateUpdate_) listsDirty_ = true;
        }
    }
    RunHooks(Phase::Camera);

    // 8. Destroys, scene loads.
    ProcessDestroys();
    ProcessLoads();
    ProcessDestroys();

    // 9. Drawing.
    RunHooks(Phase::Draw);
}

void Engine::RebuildUpdateLists() {
    // Only components that have per-frame work, in creation order. Rebuilt after attaches and
    // destroys (never during a loop over them), so the loops never meet a freed component.
    listsDirty_ = false;
    updaters_.clear();
    lateUpdaters_.clear();
    for (Component* c : components_) {
        // Inactive objects are left out; switching one on marks the lists for a rebuild.
        if (!c || c->destroyPending_ || !c->object_->activeInHierarchy_) continue;
        if (!c->noUpdate_) updaters_.push_back(c);
        if (!c->noLateUpdate_) lateUpdaters_.push_back(c);
    }
}

void Engine::RunPendingStarts() {
    // Nothing can have become ready to start unless a component was added, enabled or had its
    // object switched on since the last pass.
    if (pendingStart_.empty() || !startsDirty_) return;
    startsDirty_ = false;
    std::vector<Component*> batch;
    batch.swap(pendingStart_);
    std::vector<Component*> kept;
    for (Component* c : batch) {
        if (!c || c->started_) continue;
        if (c->awoken_ && c->enabled_ && c->object_->activeInHierarchy_) {
            c->started_ = true;
            c->Start();
        } else {
            kept.push_back(c);
        }
    }
    // Components added during these Starts wait for the next pass, behind the ones still waiting.
    kept.insert(kept.end(), pendingStart_.begin(), pendingStart_.end());
    pendingStart_.swap(kept);
}

void Engine::ResumeDelayedCalls() {
    if (delayed_.empty()) return;
    // Calls made by these calls are due at the earliest next frame.
    const size_t n = delayed_.size();
    for (size_t i = 0; i < n; ++i) {
        // The same slack as timed waits: a delay of N frames' worth of seconds ends on the Nth.
        if (!delayed_[i].target || delayed_[i].sinceFrame >= time.frameCount ||
            time.time < delayed_[i].due - 1e-6)
            continue;
        Component* c = delayed_[i].target.get();
        std::string name = delayed_[i].name;
        delayed_[i].target = nullptr;
        if (const MessageEntry* e = c->Messages().Find(name))
            e->call(*c, {});
        else
            Log::Errorf("Trying to invoke {} on {}, which has no operation of that name", name, c->name());
    }
    delayed_.erase(
        std::remove_if(delayed_.begin(), delayed_.end(), [](const DelayedCall& d) { return !d.target; }),
        delayed_.end());
}

// ---- objects ----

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

// ---- scenes ----

void Engine::SetBuildList(std::vector<SceneInfo> scenes) {
    buildList_ = std::move(scenes);
}

int Engine::BuildIndexOf(std::string_view name) const {
    for (size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return static_cast<int>(i);
    return -1;
}

void Engine::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::Errorf("Scene with build index {} cannot be loaded: the build list has {} scenes", buildIndex,
                    buildList_.size());
        return;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex = buildIndex;
    op->mode = mode;
    TraceScene("load", buildList_[buildIndex].name, buildIndex);
    loads_.push_back({op, true});
}

void Engine::LoadScene(std::string_view name, LoadSceneMode mode) {
    int i = BuildIndexOf(name);
    if (i < 0) {
        Log::Errorf("Scene '{}' cannot be loaded: it is not in the build list", name);
        return;
    }
    LoadScene(i, mode);
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::Errorf("Scene with build index {} cannot be loaded: the build list has {} scenes", buildIndex,
                    buildList_.size());
        op->isDone = true; // nothing will ever come of it; never leave a caller waiting forever
        op->progress = 1;
        return op;
    }
    op->buildIndex = buildIndex;
    op->mode = mode;
    TraceScene("load", buildList_[buildIndex].name, buildIndex);
    loads_.push_back({op, false});
    return op;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
    int i = BuildIndexOf(name);
    if (i < 0) {
        Log::Errorf("Scene '{}' cannot be loaded: it is not in the build list", name);
        auto op = std::make_shared<AsyncOperation>();
        op->isDone = true; // nothing will ever come of it; never leave a caller waiting forever
        op->progress = 1;
        return op;
    }
    return LoadSceneAsync(i, mode);
}

void Engine::ProcessLoads() {
    if (loads_.empty()) return;
    // Synchronous loads complete at the end of the frame that asked for them, in request order.
    for (size_t i = 0; i < loads_.size();) {
        if (loads_[i].sync) {
            auto op = loads_[i].op;
            loads_.erase(loads_.begin() + static_cast<long>(i));
            Activate(op->buildIndex, op->mode);
            op->progress = 1;
            op->isDone = true;
        } else {
            ++i;
        }
    }
    // Background progress of the asynchronous ones.
    int frames = std::max(1, options.asyncLoadFrames);
    for (auto& l : loads_) {
        if (l.op->framesLoaded < frames) {
            l.op->framesLoaded++;
            l.op->progress = 0.9f * static_cast<float>(l.op->framesLoaded) / static_cast<float>(frames);
        }
    }
    // At most one activation per frame, strictly in request order: a held operation holds back
    // every later one.
    if (!loads_.empty()) {
        auto op = loads_.front().op;
        if (op->framesLoaded >= frames && op->allowSceneActivation) {
            loads_.erase(loads_.begin());
            Activate(op->buildIndex, op->mode);
            op->progress = 1;
            op->isDone = true;
        }
    }
}

void Engine::UnloadScene(Scene* s) {
    s->loaded_ = false;
    auto roots = s->roots_;
    for (auto* r : roots)
        DestroyNow(r);
    for (const auto& hook : unloadHooks_)
        hook(*s);
    TraceScene("unload", s->name(), s->buildIndex());
}

void Engine::Activate(int buildIndex, LoadSceneMode mode) {
    const SceneInfo& info = buildList_[buildIndex];
    if (mode == LoadSceneMode::Single) {
        std::vector<std::unique_ptr<Scene>> old;
        old.swap(scenes_);
        activeScene_ = nullptr;
        for (auto& s : old)
            UnloadScene(s.get());
        ProcessDestroys();
    }
    scenes_.push_back(std::make_unique<Scene>(info.name, buildIndex, nextSceneHandle_++));
    Scene* s = scenes_.back().get();
    if (mode == LoadSceneMode::Single || !activeScene_) activeScene_ = s;
    Scene* prevBuilding = buildingScene_;
    buildingScene_ = s;
    building_++;
    if (info.build) info.build(*s);
    building_--;
    buildingScene_ = prevBuilding;
    TraceScene("activate", info.name, buildIndex);
    if (building_ == 0) FlushDeferred();
}

bool Engine::SetActiveScene(Scene* s) {
    for (auto& x : scenes_)
        if (x.get() == s) {
            activeScene_ = s;
            return true;
        }
    return false;
}

std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        out.push_back(s.get());
    return out;
}

Scene* Engine::GetSceneByName(std::string_view name) const {
    for (auto& s : scenes_)
        if (s->name() == name) return s.get();
    return nullptr;
}

} // namespace engine
