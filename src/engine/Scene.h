#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;
class Scene;

// Builds a scene's objects when the scene activates.
using SceneBuilder = std::function<void(Scene&)>;

struct SceneInfo {
    std::string name;
    SceneBuilder build;
};

enum class LoadSceneMode { Single, Additive };

// A loaded scene. Objects are owned by the engine; the scene lists its roots in creation order.
class Scene {
public:
    Scene(std::string name, int buildIndex, int handle)
        : name_(std::move(name)), buildIndex_(buildIndex), handle_(handle) {}

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<SceneObject*>& roots() const { return roots_; }

    // Creates an object in this scene (under parent if given).
    SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);

private:
    friend class Engine;
    friend class SceneObject;
    std::string name_;
    int buildIndex_;
    int handle_;
    bool loaded_ = true;
    std::vector<SceneObject*> roots_;
};

// Progress of an asynchronous scene load. Loading reaches 0.9 in the background; with activation
// held it stays there. Operations activate in the order they were requested, at the end of a frame.
class AsyncOperation {
public:
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;

private:
    friend class Engine;
    int buildIndex = -1;
    LoadSceneMode mode = LoadSceneMode::Single;
    int framesLoaded = 0;
};

} // namespace engine
