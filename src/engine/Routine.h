#pragma once
#include "engine/Coroutine.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

struct ObjectLife;

// What a suspended routine is waiting for. Every wait resumes at the earliest in the frame after
// the one it started in, during the routine phase (after the per-frame updates and tweens).
enum class WaitKind : uint8_t { None, Seconds, RealSeconds, NextFrame, Until, Routine };

struct RoutineState {
    co::coroutine_handle<> handle;
    std::shared_ptr<ObjectLife> ownerLife;     // the scene object the routine belongs to
    std::shared_ptr<ObjectLife> componentLife; // the component whose member function it is
    WaitKind wait = WaitKind::None;
    double until = 0;        // scaled or unscaled clock value for the second waits
    uint64_t sinceFrame = 0; // frame in which the current wait began
    std::function<bool()> predicate;
    std::shared_ptr<RoutineState> awaited;
    bool running = false; // inside resume(): stopping must wait for the next suspension
    bool stopRequested = false;
    bool done = false;

    bool OwnerAlive() const;
    ~RoutineState();
};

// Return type of a timed routine. Write routines as member functions of the component that runs
// them (never as lambdas: a coroutine lambda's captures die before it resumes).
class [[nodiscard]] Routine {
public:
    struct promise_type {
        std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
        Routine get_return_object() {
            state->handle = co::coroutine_handle<promise_type>::from_promise(*this);
            return Routine(state);
        }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };

    Routine(Routine&& o) noexcept : state_(std::move(o.state_)) {}
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    // A routine that was never started frees its coroutine frame here (the frame holds the
    // state, so nothing else would).
    ~Routine();

    std::shared_ptr<RoutineState> Release() { return std::move(state_); }

private:
    explicit Routine(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
    std::shared_ptr<RoutineState> state_;
};

// Handle to a started routine. Stopping ends it where it stands; stopping an ended routine (or an
// empty handle) does nothing.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}

    bool IsRunning() const;
    void Stop();
    explicit operator bool() const { return state_ != nullptr; }
    const std::shared_ptr<RoutineState>& state() const { return state_; }

    // co_await a handle: resume when that routine has ended.
    bool await_ready() const { return !IsRunning(); }
    template <class P> void await_suspend(co::coroutine_handle<P> h) { Suspend(*h.promise().state); }
    void await_resume() const {}

private:
    void Suspend(RoutineState& self) const;
    std::shared_ptr<RoutineState> state_;
};

namespace detail {
void SuspendOn(RoutineState& s, WaitKind kind, double seconds);
}

// Waits seconds of scaled game time (frozen while the time scale is 0).
struct WaitForSeconds {
    double seconds;
    explicit WaitForSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    template <class P> void await_suspend(co::coroutine_handle<P> h) {
        detail::SuspendOn(*h.promise().state, WaitKind::Seconds, seconds);
    }
    void await_resume() const noexcept {}
};

// Waits seconds of unscaled time, whatever the time scale.
struct WaitForSecondsRealtime {
    double seconds;
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    template <class P> void await_suspend(co::coroutine_handle<P> h) {
        detail::SuspendOn(*h.promise().state, WaitKind::RealSeconds, seconds);
    }
    void await_resume() const noexcept {}
};

// Resumes in the next frame.
struct WaitForNextFrame {
    bool await_ready() const noexcept { return false; }
    template <class P> void await_suspend(co::coroutine_handle<P> h) {
        detail::SuspendOn(*h.promise().state, WaitKind::NextFrame, 0);
    }
    void await_resume() const noexcept {}
};

// Resumes in the first frame (after this one) in which the predicate holds; tested once a frame.
// Give it a closure that captures only `this` or plain values, or one named before the co_await:
// GCC 12 destroys a closure temporary made inside the co_await expression twice, and a Ref or a
// shared_ptr captured there loses a count at every wait.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    bool await_ready() const noexcept { return false; }
    template <class P> void await_suspend(co::coroutine_handle<P> h) {
        auto& s = *h.promise().state;
        s.predicate = std::move(predicate);
        detail::SuspendOn(s, WaitKind::Until, 0);
    }
    void await_resume() const noexcept {}
};

// Runs and resumes routines for the engine. Owned by Engine; game code uses Component::StartRoutine.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // The routine ends when the owner (its scene object) or, if given, its component is destroyed.
    RoutineHandle Start(Routine r, std::shared_ptr<ObjectLife> owner,
                        std::shared_ptr<ObjectLife> component = {});
    // The routine phase of a frame.
    void Resume(uint64_t frame, double scaledTime, double unscaledTime);
    size_t LiveCount() const { return live_.size(); }

    static void Run(RoutineState& s); // resume once and clean up if it ended or was stopped

private:
    std::vector<std::shared_ptr<RoutineState>> live_;
};

} // namespace engine
