#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"

namespace rumbo {

class myAdManager;
class MX_Manager;
class AdsOnOff;

// The service locator: the one place game code reaches the advertisement manager and the
// analytics wrapper from (`Instance::GetInstance()->my_AdManager->showBanner()`).
//
// The first one created keeps itself in `instance` and survives scene loads; a later one (a scene
// holding it loaded again) destroys its whole scene object at creation. Put the switchboard, the
// advertisement manager and the analytics wrapper on the locator's object or below it, so that
// they survive with it and a duplicate takes its own copies down with it.
class Instance : public engine::Component {
    RUMBO_COMPONENT(Instance, engine::Component)
public:
    engine::Ref<myAdManager> my_AdManager; // scene setting
    engine::Ref<MX_Manager> mx_Manager;    // scene setting
    engine::Ref<AdsOnOff> ads_OnOff;       // scene setting

    // The live locator, or none before the first one is created. Main thread.
    static Instance* GetInstance();

    void Awake() override;

private:
    static engine::Ref<Instance> instance;
};

} // namespace rumbo
