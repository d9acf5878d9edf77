#pragma once
#include "engine/Device.h"
#include "engine/MainThreadQueue.h"
#include "engine/PersistentStore.h"
#include "engine/Random.h"
#include "engine/Routine.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "engine/Tween.h"
#include "engine/TypeIndex.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

struct TimeState {
    double time = 0;         // scaled seconds since start
    double unscaledTime = 0; // real seconds since start
    float deltaTime = 0;     // scaled delta of this frame
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    uint64_t frameCount = 0; // frames started so far; the first frame is 1
};

// Points of the frame where the other engine systems (devices, input actions, UI, animation,
// camera rig, the store's retry and the audio's sync at the end) plug in. See Engine::Step for the
// order. The platform draws after the frame, from what it left; no phase draws.
enum class Phase { Input, Animation, Camera, EndOfFrame, Count };

struct EngineOptions {
    // Frames an asynchronous load spends before it reaches 0.9 (loading "in the background").
    int asyncLoadFrames = 3;
    // Frame times above this are cut to it, so a stall never turns into a burst of movement.
    float maximumDeltaTime = 0.1f;
};

// The engine: owns the objects of every loaded scene, runs the frame, and holds the engine-wide
// services. One engine is current at a time (tests make one each); game code reaches it through
// Engine::Current() and the static helpers below.
class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    TimeState time;
    RandomGenerator random;
    TweenManager tweens;
    RoutineScheduler routines;
    MainThreadQueue mainThread;
    Device device;
    EngineOptions options;

    PersistentStore& store() { return *store_; }

    // Engine-wide services of the layers above the core (input devices, physics world, audio...),
    // made on first use with `T(Engine&)` and destroyed with the engine, after every object.
    template <class T> T& GetService() {
        auto key = std::type_index(typeid(T));
        auto it = services_.find(key);
        if (it == services_.end()) {
            auto p = std::make_shared<T>(*this);
            T& ref = *p;
            services_.emplace(key, std::shared_ptr<void>(p, p.get()));
            serviceOrder_.push_back(std::shared_ptr<void>(p, p.get()));
            return ref;
        }
        return *static_cast<T*>(it->second.get());
    }
    template <class T> T* FindService() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }
    void SetStore(std::unique_ptr<PersistentStore> s);

    // One frame:
    //  1. clock (unscaled delta sanitised and capped; scaled = unscaled x time scale)
    //  2. main-thread queue, then the Input hooks (devices, actions, UI pointer events)
    //  3. pending Start calls, then Update
    //  4. tweens
    //  5. timed routines and delayed calls
    //  6. Animation hooks
    //  7. pending Start calls, LateUpdate, then the Camera hooks
    //  8. destroys take effect; scene loads advance and activate
    //  9. EndOfFrame hooks (work that wants the frame's final state: the store's held writes, audio)
    void Step(double unscaledDt);
    void AddHook(Phase phase, std::function<void()> hook);
    // Called as a scene unloads, after its objects are gone: for services that keep something per
    // scene (a scene's render settings) and must not keep it past the scene.
    void AddSceneUnloadHook(std::function<void(const Scene&)> hook);

    void SetTimeScale(float scale);

    // Objects. New objects go to the scene being built, else to the active scene.
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
    // Takes effect at the end of the frame; children go with their parent.
    void Destroy(SceneObject* o);
    void Destroy(Component* c);
    // Moves the object's root into the scene that is never unloaded.
    void DontDestroyOnLoad(SceneObject* o);

    // First component of type T on an active object, over all loaded scenes in creation order
    // (Component::creationOrder). Disabled components count; an object or a component queued
    // for destroy does not.
    template <class T> T* FindFirstObjectOfType() const {
        static_assert(IsDeclaredComponent<T>() && !std::is_same_v<T, Component>);
        return index_.First<T>();
    }
    template <class T> std::vector<T*> FindObjectsOfType() const {
        static_assert(IsDeclaredComponent<T>() && !std::is_same_v<T, Component>);
        return index_.All<T>();
    }
    // First active object of that name.
    SceneObject* Find(std::string_view name) const;
    size_t ObjectCount() const { return objects_.size(); }

    // Scenes.
    void SetBuildList(std::vector<SceneInfo> scenes);
    const std::vector<SceneInfo>& buildList() const { return buildList_; }
    int BuildIndexOf(std::string_view name) const;
    // Replaces (Single) or adds to (Additive) the loaded scenes at the end of this frame.
    void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                                   LoadSceneMode mode = LoadSceneMode::Single);
    Scene* activeScene() const { return activeScene_; }
    bool SetActiveScene(Scene* s);
    std::vector<Scene*> loadedScenes() const; // without the survivors' scene
    Scene* GetSceneByName(std::string_view name) const;
    Scene* survivorsScene() const { return persistent_.get(); }

private:
    // Scene objects, components and scenes tell the engine of their changes through these.
    friend class Component;
    friend class Scene;
    friend class SceneObject;

    // Delayed calls by name (Component::Invoke).
    struct DelayedCall {
        Ref<Component> target;
        std::string name;
        double due;
        uint64_t sinceFrame;
    };

    // The frame (Engine.cpp).
    void RunHooks(Phase phase);
    void RunPendingStarts();
    void RebuildUpdateLists();
    void ResumeDelayedCalls();

    // Object life (EngineObjects.cpp).
    SceneObject* NewObject(std::string name, Scene* scene, SceneObject* parent);
    // Life points for a component that was just attached.
    void OnAttached(Component* c);
    // An object's active-in-hierarchy flag changed.
    void OnActiveChanged(SceneObject* o, bool nowActive);
    void ComponentEnabledChanged(Component* c);
    void CallAwakeAndEnable(SceneObject* o);
    void FlushDeferred();
    void Disable(Component* c);
    void Enable(Component* c);
    void ProcessDestroys();
    void DestroyNow(SceneObject* o);
    // Drops components that are about to be freed from the pending Start list.
    void ForgetPendingStarts(std::vector<Component*> freed);

    // Scene loading (EngineScenes.cpp).
    void ProcessLoads();
    void Activate(int buildIndex, LoadSceneMode mode);
    void UnloadScene(Scene* s);

    std::vector<std::unique_ptr<SceneObject>> objects_; // creation order
    std::vector<Component*> components_;                // creation order; null after destroy
    TypeIndex index_;
    uint64_t objectsMade_ = 0;
    std::vector<Component*> pendingStart_;
    // Handles, not pointers: a queued object can be freed with an ancestor before its turn comes.
    std::vector<Ref<SceneObject>> destroyQueue_;
    std::vector<Ref<Component>> componentDestroyQueue_;
    std::vector<SceneObject*> deferredAwake_; // objects created during a scene build
    int building_ = 0;
    Scene* buildingScene_ = nullptr;

    std::vector<SceneInfo> buildList_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* activeScene_ = nullptr;
    int nextSceneHandle_ = 1;
    struct PendingLoad {
        std::shared_ptr<AsyncOperation> op;
        bool sync;
    };
    std::vector<PendingLoad> loads_;
    std::vector<DelayedCall> delayed_;
    // A deque so that a hook that adds hooks is not moved while it runs.
    std::deque<std::function<void()>> hooks_[static_cast<int>(Phase::Count)];
    std::vector<std::function<void(const Scene&)>> unloadHooks_;
    std::unique_ptr<PersistentStore> store_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::shared_ptr<void>> serviceOrder_; // destroyed newest first
    bool componentsDirty_ = false;
    std::vector<Component*> updaters_;     // components_ less those without Update
    std::vector<Component*> lateUpdaters_; // components_ less those without LateUpdate
    bool listsDirty_ = true;
    bool startsDirty_ = true;
};

// Static helpers over the current engine, for game code.
struct Time {
    static float deltaTime() { return Engine::Current().time.deltaTime; }
    static float unscaledDeltaTime() { return Engine::Current().time.unscaledDeltaTime; }
    static double time() { return Engine::Current().time.time; }
    static double unscaledTime() { return Engine::Current().time.unscaledTime; }
    static float timeScale() { return Engine::Current().time.timeScale; }
    static void SetTimeScale(float s) { Engine::Current().SetTimeScale(s); }
    static uint64_t frameCount() { return Engine::Current().time.frameCount; }
};

struct Random {
    static int Range(int min, int max) { return Engine::Current().random.Range(min, max); }
    static float Range(float min, float max) { return Engine::Current().random.Range(min, max); }
    static float value() { return Engine::Current().random.value(); }
    static void InitState(uint64_t seed) { Engine::Current().random.InitState(seed); }
};

} // namespace engine
