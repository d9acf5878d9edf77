/*
 * Keeps the first locator created in a static reference and on its own through scene loads; a
 * later one destroys its scene object.
 */
#include "monetisation/Instance.h"

#include "engine/Engine.h"

namespace rumbo {

engine::Ref<Instance> Instance::instance;

Instance* Instance::GetInstance() {
    return instance.get();
}

void Instance::Awake() {
    engine::Engine& e = engine::Engine::Current();
    if (!instance) {
        instance = this;
        e.DontDestroyOnLoad(sceneObject());
    } else {
        e.Destroy(sceneObject());
    }
}

} // namespace rumbo
