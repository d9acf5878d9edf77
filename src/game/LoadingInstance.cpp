#include "game/LoadingInstance.h"

#include "engine/Engine.h"

namespace rumbo {

void LoadingInstance::Awake() {
    // A Ref turns to none when the registered object dies with its engine (tests make many),
    // so a stale registration never blocks the next run.
    if (!instance) {
        instance = this;
        engine::Engine::Current().DontDestroyOnLoad(sceneObject());
    } else {
        engine::Engine::Current().Destroy(sceneObject());
    }
}

} // namespace rumbo
