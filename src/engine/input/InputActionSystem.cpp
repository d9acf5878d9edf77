#include "engine/input/InputActionSystem.h"

#include "engine/Engine.h"
#include "engine/input/InputActionMap.h"
#include "engine/input/InputDevices.h"
#include "engine/input/InputPipeline.h"
#include "engine/input/PathText.h"

#include <algorithm>

namespace engine {

InputActionSystem::InputActionSystem(Engine& engine)
    : engine_(engine), registry_(std::make_shared<InputActionRegistry>()) {
    engine.GetService<InputDevices>(); // the device step must exist before actions read it
    engine.GetService<InputPipeline>().Add(InputStage::Actions, [this] { Update(); });
}

std::weak_ptr<InputActionRegistry> InputActionSystem::Register(InputActionMap* map) {
    auto& maps = registry_->maps;
    if (std::find(maps.begin(), maps.end(), map) == maps.end()) maps.push_back(map);
    return registry_;
}

void InputActionSystem::Unregister(const std::weak_ptr<InputActionRegistry>& registry, InputActionMap* map) {
    if (auto r = registry.lock())
        r->maps.erase(std::remove(r->maps.begin(), r->maps.end(), map), r->maps.end());
}

InputAction* InputActionSystem::FindEnabledAction(std::string_view name) const {
    for (InputActionMap* m : registry_->maps)
        for (auto& a : m->actions())
            if (PathText::EqualsNoCase(a->name(), name)) return a.get();
    return nullptr;
}

void InputActionSystem::Update() {
    const InputDevices& devices = engine_.GetService<InputDevices>();
    // A callback may enable or disable maps (a restart reloads the scene, a death disables the
    // player's input): walk a copy, and skip maps that left the list meanwhile.
    const bool held = hold_ && hold_();
    scratch_ = registry_->maps;
    for (InputActionMap* m : scratch_) {
        const auto& now = registry_->maps;
        if (std::find(now.begin(), now.end(), m) == now.end()) continue;
        if (m->SetHeld(held, devices, engine_.time.unscaledTime)) continue;
        m->Update(devices, engine_.time.unscaledTime, engine_.time.frameCount);
    }
}

} // namespace engine
