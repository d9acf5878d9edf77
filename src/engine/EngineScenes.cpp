#include "engine/Engine.h"

#include "engine/Log.h"
#include "engine/Trace.h"

#include <algorithm>

// Scene loading: the build list, load requests, their progress, and activation (unloading the
// scenes a single load replaces, building the new one, then Awake for all of it).
namespace engine {
namespace {
void TraceScene(const char* op, const std::string& name, int index) {
    if (Trace::Enabled()) Trace::Emit("scene", {{"op", op}, {"name", name}, {"index", index}});
}
} // namespace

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
    // Only what was asked before this pass. A load asked while a scene activates (from an Awake
    // or OnEnable of its objects) waits for the next frame's pass like any other: carried out
    // here, a scene that reloads itself would never let the frame end, and a redirect would
    // replace a scene whose objects never had their first frame.
    std::vector<PendingLoad> pending;
    pending.swap(loads_);
    // Synchronous loads complete at the end of the frame that asked for them, in request order.
    for (size_t i = 0; i < pending.size();) {
        if (pending[i].sync) {
            auto op = pending[i].op;
            pending.erase(pending.begin() + static_cast<long>(i));
            Activate(op->buildIndex, op->mode);
            op->progress = 1;
            op->isDone = true;
        } else {
            ++i;
        }
    }
    // Background progress of the asynchronous ones.
    int frames = std::max(1, options.asyncLoadFrames);
    for (auto& l : pending) {
        if (l.op->framesLoaded < frames) {
            l.op->framesLoaded++;
            l.op->progress = 0.9f * static_cast<float>(l.op->framesLoaded) / static_cast<float>(frames);
        }
    }
    // At most one activation per frame, strictly in request order: a held operation holds back
    // every later one.
    if (!pending.empty()) {
        auto op = pending.front().op;
        if (op->framesLoaded >= frames && op->allowSceneActivation) {
            pending.erase(pending.begin());
            Activate(op->buildIndex, op->mode);
            op->progress = 1;
            op->isDone = true;
        }
    }
    // The ones still loading keep their place ahead of those asked during this pass.
    pending.insert(pending.end(), std::make_move_iterator(loads_.begin()),
                   std::make_move_iterator(loads_.end()));
    loads_.swap(pending);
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
