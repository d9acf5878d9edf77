#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

namespace rumbo {

// Keeps the scene object that carries the loading screen alive across every scene load, so a
// level load survives the unloading of the menu that started it. The first one registered stays
// the only one: a later duplicate destroys its own scene object.
class LoadingInstance : public engine::Component {
    RUMBO_COMPONENT(LoadingInstance, engine::Component)
public:
    void Awake() override;
    static LoadingInstance* GetInstance() { return instance.get(); }

    static inline engine::Ref<LoadingInstance> instance;
};

} // namespace rumbo
