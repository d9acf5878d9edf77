#include "engine/Engine.h"

#include "engine/Log.h"
#include "engine/Trace.h"

#include <algorithm>
#include <cassert>
#include <cmath>

// The engine's frame (Step) and what it owns for its whole life: the current engine, services,
// hooks, the clock.
namespace engine {
namespace {
Engine* gCurrent = nullptr;
} // namespace

Engine::Engine(EngineOptions opts) : options(opts) {
    assert(!gCurrent && "one engine at a time");
    gCurrent = this;
    Log::AttachMainThread(mainThread);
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
    Log::DetachMainThread(mainThread);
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
    RunHooks(Phase::EndOfFrame);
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

} // namespace engine
