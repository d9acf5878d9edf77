#include "engine/input/InputPipeline.h"

#include "engine/Engine.h"

namespace engine {

InputPipeline::InputPipeline(Engine& engine) {
    engine.AddHook(Phase::Input, [this] { Run(); });
}

void InputPipeline::Add(InputStage stage, std::function<void()> step) {
    steps_[static_cast<int>(stage)].push_back(std::move(step));
}

void InputPipeline::Run() {
    for (auto& stage : steps_)
        // Index loop: a step may make another input service, which adds its own step.
        for (size_t i = 0; i < stage.size(); ++i) {
            auto step = stage[i];
            step();
        }
}

} // namespace engine
