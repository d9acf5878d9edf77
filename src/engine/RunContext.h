#pragma once
#include "engine/Engine.h"

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace engine {

// What one run of the game knows of itself beyond the engine's own state: how it was started
// (development keys, a bot at the controls) and what it has gathered since (levels finished,
// which controls were used last). The engine knows none of it: each layer above defines its own
// record, a plain struct with its defaults, and reaches it by type. The records live as long as
// the engine, across scene loads, so a fresh engine is a fresh run and nothing a test sets
// carries over to the next.
class RunContext {
public:
    explicit RunContext(Engine&) {}

    // The run's record of type T, made with its defaults on first use.
    template <class T> T& Get() {
        auto& slot = records_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }
    // Null when nothing asked for it yet.
    template <class T> const T* Find() const {
        auto it = records_.find(std::type_index(typeid(T)));
        return it == records_.end() ? nullptr : static_cast<const T*>(it->second.get());
    }

    // The current engine's record: what game code reaches while a frame runs.
    template <class T> static T& Current() { return Engine::Current().GetService<RunContext>().Get<T>(); }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> records_;
};

} // namespace engine
