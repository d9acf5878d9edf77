#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class Engine;

// What happens to the application as a whole, reported by the platform: the window losing the
// keyboard focus, the app going to the background (minimised, hidden, a phone locked or another
// app in front) and coming back. Game components subscribe and decide what it means for them
// (pause a fight, hold the music); the platform only reports.
enum class ApplicationEvent { FocusLost, FocusGained, Background, Foreground };

// An engine service (Engine::GetService<ApplicationEvents>()). Raised on the main thread, outside
// the frame, as the platform sees the event; listeners run at once, in subscription order.
class ApplicationEvents {
public:
    using Listener = std::function<void(ApplicationEvent)>;

    explicit ApplicationEvents(Engine&) {}

    // Returns an id for Unsubscribe. A listener that unsubscribes itself or another while the event
    // is being delivered is not called again for it.
    uint64_t Subscribe(Listener listener);
    void Unsubscribe(uint64_t id);
    void Raise(ApplicationEvent event);

    bool inBackground() const { return background_; }
    bool hasFocus() const { return focus_; }

    // The other way: the player asked to leave the game (the menu's Quit). Whoever runs the
    // frames ends the run after the frame; a phone app is never quit from inside.
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    struct Entry {
        uint64_t id;
        Listener fn;
    };
    std::vector<Entry> listeners_;
    uint64_t nextId_ = 1;
    bool background_ = false;
    bool focus_ = true;
    bool quitRequested_ = false;
};

} // namespace engine
