#pragma once
#include "engine/UIEvent.h"

namespace engine {

class Engine;

// What happens to the application as a whole, reported by the platform: the window losing the
// keyboard focus, the app going to the background (minimised, hidden, a phone locked or another
// app in front) and coming back. Game components subscribe and decide what it means for them
// (pause a fight, hold the music); the platform only reports.
enum class ApplicationEvent { FocusLost, FocusGained, Background, Foreground };

// An engine service (Engine::GetService<ApplicationEvents>()). Raised on the main thread, outside
// the frame, as the platform sees the event; listeners (AddListener / RemoveListener) run at once,
// in the order they were added.
class ApplicationEvents {
public:
    explicit ApplicationEvents(Engine&) {}

    UIEvent<ApplicationEvent> changed;
    void Raise(ApplicationEvent event) { changed.Invoke(event); }

    // The other way: the player asked to leave the game (the menu's Quit). Whoever runs the
    // frames ends the run after the frame; a phone app is never quit from inside.
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    bool quitRequested_ = false;
};

} // namespace engine
