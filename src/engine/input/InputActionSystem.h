#pragma once
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace engine {

class Engine;
class InputAction;
class InputActionMap;

// The enabled maps, shared with the maps themselves so that a map outliving the engine (or the
// engine outliving a map) never reaches a dead partner.
struct InputActionRegistry {
    std::vector<InputActionMap*> maps; // in the order they were enabled
};

// Engine service that updates the enabled action maps once per frame, in the input step after
// the device state (InputStage::Actions). While the hold condition is true (a modal panel has the
// screen) the maps rest: actions in progress are canceled once, and nothing starts until it ends.
class InputActionSystem {
public:
    explicit InputActionSystem(Engine& engine);
    InputActionSystem(const InputActionSystem&) = delete;
    InputActionSystem& operator=(const InputActionSystem&) = delete;

    std::weak_ptr<InputActionRegistry> Register(InputActionMap* map);
    static void Unregister(const std::weak_ptr<InputActionRegistry>& registry, InputActionMap* map);

    const std::vector<InputActionMap*>& enabledMaps() const { return registry_->maps; }
    // The first action of that name among the enabled maps, else null. Lets an on-screen control
    // follow whatever "Move" the player's input component enabled.
    InputAction* FindEnabledAction(std::string_view name) const;
    // Checked once per frame, before the maps are updated.
    void HoldWhile(std::function<bool()> condition) { hold_ = std::move(condition); }

    void Update();

private:
    Engine& engine_;
    std::shared_ptr<InputActionRegistry> registry_;
    std::vector<InputActionMap*> scratch_;
    std::function<bool()> hold_;
};

} // namespace engine
