/*
 * Links a component to its scene object and to the engine's shared services. Delayed calls sit in
 * one engine-wide list and are matched by component and name; cancelling clears an entry's target
 * and leaves the entry in place, so the list does not shift under a loop over it.
 */
#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"

#include <algorithm>

namespace engine {

Transform& Component::transform() const {
    return object_->transform();
}
const std::string& Component::name() const {
    return object_->name;
}

void Component::SetEnabled(bool on) {
    // Setting the same value again does not notify the engine.
    if (enabled_ == on) return;
    enabled_ = on;
    Engine::Current().ComponentEnabledChanged(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && object_ && object_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine r) {
    return Engine::Current().routines.Start(std::move(r), object_->life(), life());
}

void Component::Invoke(std::string_view name, float delay) {
    Engine& e = Engine::Current();
    // A negative delay counts as zero: -1 asked at time 10 is due at 10, not 9. The frame number
    // is stored alongside the due time.
    e.delayed_.push_back(
        {Ref<Component>(this), std::string(name), e.time.time + std::max(0.0f, delay), e.time.frameCount});
}

void Component::CancelInvoke(std::string_view name) {
    auto& calls = Engine::Current().delayed_;
    for (auto& c : calls)
        if (c.target == this && c.name == name) c.target = nullptr;
}

void Component::CancelInvoke() {
    for (auto& c : Engine::Current().delayed_)
        if (c.target == this) c.target = nullptr;
}

bool Component::IsInvoking(std::string_view name) const {
    auto& calls = Engine::Current().delayed_;
    return std::any_of(calls.begin(), calls.end(), [&](const Engine::DelayedCall& c) {
        return c.target.get() == this && c.name == name;
    });
}

void Component::SendMessage(std::string_view name, const MessageArg& arg) const {
    object_->SendMessage(name, arg);
}

} // namespace engine
