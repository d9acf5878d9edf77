#pragma once
#include "engine/Component.h"

namespace rumbo {

// The first scene's only job: wait two seconds, then open the main menu (build index 1).
class InitialLoading : public engine::Component {
    RUMBO_COMPONENT(InitialLoading, engine::Component)
public:
    void Start() override;

private:
    engine::Routine LoadSceneAfterTime(float time);
};

} // namespace rumbo
