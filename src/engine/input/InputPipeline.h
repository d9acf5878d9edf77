#pragma once
#include <functional>
#include <vector>

namespace engine {

class Engine;

// The steps of the frame's input phase, in the order they run: feeders queue device events
// (scripted input, bots), the device state takes them in, input actions read the device state
// and raise their callbacks, then the user interface routes pointers to its controls.
enum class InputStage { Feed, Devices, Actions, Pointer, Count };

// Engine service that owns the engine's Input hook and runs the stages in their fixed order,
// whatever order the systems were created in. Make it (through any input service) outside the
// frame's Input hooks: a hook added while the hooks run would disturb them.
class InputPipeline {
public:
    explicit InputPipeline(Engine& engine);
    InputPipeline(const InputPipeline&) = delete;
    InputPipeline& operator=(const InputPipeline&) = delete;

    void Add(InputStage stage, std::function<void()> step);
    void Run();

private:
    std::vector<std::function<void()>> steps_[static_cast<int>(InputStage::Count)];
};

} // namespace engine
