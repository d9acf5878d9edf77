#include "engine/Routine.h"

#include "engine/Engine.h"
#include "engine/Object.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool RoutineState::OwnerAlive() const {
    return (!ownerLife || ownerLife->ptr != nullptr) && (!componentLife || componentLife->ptr != nullptr);
}

RoutineState::~RoutineState() {
    if (handle) handle.destroy();
}

namespace {
// Frame times are floats summed into a double clock, so N frames of dt can add up to a hair
// under N x dt; a wait of exactly that long still ends on the Nth frame.
constexpr double kWaitSlack = 1e-6;

void Finish(RoutineState& s) {
    s.done = true;
    s.predicate = nullptr;
    s.awaited.reset();
    if (s.handle) {
        auto h = s.handle;
        s.handle = nullptr;
        h.destroy();
    }
}
} // namespace

Routine::~Routine() {
    if (state_ && state_->handle && !state_->done) Finish(*state_);
}

bool RoutineHandle::IsRunning() const {
    return state_ && !state_->done && !state_->stopRequested && state_->OwnerAlive();
}

void RoutineHandle::Stop() {
    if (!state_ || state_->done) return;
    if (state_->running)
        state_->stopRequested = true;
    else
        Finish(*state_);
}

void RoutineHandle::Suspend(RoutineState& self) const {
    self.awaited = state_;
    detail::SuspendOn(self, WaitKind::Routine, 0);
}

void detail::SuspendOn(RoutineState& s, WaitKind kind, double seconds) {
    Engine& e = Engine::Current();
    if (std::isnan(seconds)) seconds = 0; // a NaN wait would never end
    s.wait = kind;
    s.sinceFrame = e.time.frameCount;
    if (kind == WaitKind::Seconds)
        s.until = e.time.time + seconds;
    else if (kind == WaitKind::RealSeconds)
        s.until = e.time.unscaledTime + seconds;
}

void RoutineScheduler::Run(RoutineState& s) {
    s.running = true;
    s.wait = WaitKind::None;
    s.handle.resume();
    s.running = false;
    if (s.handle.done() || s.stopRequested) Finish(s);
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : live_)
        Finish(*s);
}

RoutineHandle RoutineScheduler::Start(Routine r, std::shared_ptr<ObjectLife> owner,
                                      std::shared_ptr<ObjectLife> component) {
    auto s = r.Release();
    s->ownerLife = std::move(owner);
    s->componentLife = std::move(component);
    live_.push_back(s);
    Run(*s);
    return RoutineHandle(s);
}

void RoutineScheduler::Resume(uint64_t frame, double scaledTime, double unscaledTime) {
    // Routines started while resuming others wait at least until the next frame, so a snapshot
    // of the count is enough.
    const size_t n = live_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState& s = *live_[i];
        if (s.done) continue;
        if (!s.OwnerAlive()) {
            Finish(s);
            continue;
        }
        if (s.sinceFrame >= frame) continue;
        bool ready = false;
        switch (s.wait) {
        case WaitKind::None:
            ready = false;
            break;
        case WaitKind::Seconds:
            ready = scaledTime >= s.until - kWaitSlack;
            break;
        case WaitKind::RealSeconds:
            ready = unscaledTime >= s.until - kWaitSlack;
            break;
        case WaitKind::NextFrame:
            ready = true;
            break;
        case WaitKind::Until:
            ready = !s.predicate || s.predicate();
            break;
        case WaitKind::Routine:
            ready = !s.awaited || s.awaited->done || !s.awaited->OwnerAlive();
            break;
        }
        if (!ready) continue;
        // Resuming can start routines and grow live_, so hold this one by value.
        auto keep = live_[i];
        Run(*keep);
    }
    live_.erase(std::remove_if(live_.begin(), live_.end(), [](const auto& s) { return s->done; }),
                live_.end());
}

} // namespace engine
