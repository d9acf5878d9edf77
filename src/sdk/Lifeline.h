#pragma once
#include <memory>
#include <mutex>
#include <utility>

namespace sdk {

// Lets an object hand callbacks to code that may run them on another thread, and still go away
// safely: a callback made through Guard() runs only while the lifeline is uncut, and Cut() waits
// for a callback that is running right now to return. A guarded callback may call another one of
// the same lifeline on the same thread (a stand-in that answers inside the call does this).
// Never call Cut() from inside a guarded callback of another thread's lifeline you are waiting on.
class Lifeline {
public:
    Lifeline() : state_(std::make_shared<State>()) {}
    ~Lifeline() { Cut(); }
    Lifeline(const Lifeline&) = delete;
    Lifeline& operator=(const Lifeline&) = delete;

    template <class F> auto Guard(F f) const {
        return [weak = std::weak_ptr<State>(state_), f = std::move(f)](auto&&... args) mutable {
            if (auto s = weak.lock()) {
                std::lock_guard lock(s->mutex);
                if (s->alive) f(std::forward<decltype(args)>(args)...);
            }
        };
    }

    void Cut() {
        std::lock_guard lock(state_->mutex);
        state_->alive = false;
    }
    bool alive() const {
        std::lock_guard lock(state_->mutex);
        return state_->alive;
    }

private:
    struct State {
        std::recursive_mutex mutex;
        bool alive = true;
    };
    std::shared_ptr<State> state_;
};

} // namespace sdk
