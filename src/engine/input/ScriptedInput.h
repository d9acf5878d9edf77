#pragma once
#include "engine/input/Key.h"
#include "engine/input/ScriptCommand.h"
#include "engine/math/Vector2.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

// Scripted input (--input FILE, and the autoplay bot): commands that act through the same device
// events and pointer routing as a real keyboard and touchscreen, so a scripted click on a hidden
// or covered button does what a real tap would. Engine service
// (Engine::GetService<ScriptedInput>()); once per frame, first in the input step, it queues the
// device events of the commands due on the unscaled clock.
//
// A script is JSON Lines, one ScriptCommand per line (blank lines allowed). Fingers of scripted
// input have ids from 1000 up, clear of real fingers.
//  - tap, click: a finger down this frame, lifted the next.
//  - key: down this frame, up the next.
//  - stick: a finger held on the on-screen stick at the given deflection until a stick command of
//    0,0; it goes down only where the stick is the control that would get it (it waits while the
//    stick is hidden or covered), and it goes down again if the stick went away meanwhile.
//  - drag: a finger on the touch field moved by dx, dy during this frame; it stays down while
//    drags follow frame after frame and lifts in the first frame without one.
class ScriptedInput {
public:
    // A million commands fit in this; a longer file is refused rather than read into memory.
    static constexpr size_t kMaxScriptBytes = 64u << 20;

    explicit ScriptedInput(Engine& engine);
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

    // Replace the script. On a malformed line, or an unreadable file, nothing changes and false
    // comes back with error() naming the file and line.
    bool LoadFile(const std::filesystem::path& path);
    bool LoadText(std::string_view text, std::string_view sourceName = "script");
    const std::string& error() const { return error_; }

    // For an in-process bot: applied at the next input step, whatever its "at".
    void Push(ScriptCommand command);
    // The same from a JSON object ({"do":"key","key":"e"}); false with `error` on bad input.
    bool Push(std::string_view json, std::string* error = nullptr);

    // A "quit" was applied. onQuit (if set) is also called then.
    bool quitRequested() const { return quit_; }
    std::function<void()> onQuit;

    // Script commands not yet due.
    size_t pending() const { return script_.size() - next_; }
    // Every command applied and every scripted finger and key let go.
    bool finished() const;

    // The frame's step (registered in the input pipeline; also callable by a harness that runs
    // its own loop).
    void Apply();

private:
    void Execute(const ScriptCommand& c);
    void ReleaseDue();
    void KeepStick();
    void KeepDrag();
    int NewFinger();
    std::string Where(const ScriptCommand& c) const;

    Engine& engine_;
    std::string source_ = "script";
    std::string error_;
    std::vector<ScriptCommand> script_;
    size_t next_ = 0;
    std::vector<ScriptCommand> pushed_;
    bool quit_ = false;
    int nextFinger_ = 1000;

    struct Lift {
        int finger;
        Vector2 at;
    };
    std::vector<Lift> lifts_;           // taps and clicks to lift at the next step
    std::vector<Key> keyUps_;           // keys to release at the next step
    std::vector<GamepadButton> padUps_; // pad buttons to release at the next step

    static constexpr int kNone = -1;
    Vector2 stickTarget_{};
    int stickFinger_ = kNone;
    Vector2 stickAt_{};
    bool stickWarned_ = false;

    Vector2 dragThisFrame_{};
    bool dragDue_ = false;
    int dragFinger_ = kNone;
    Vector2 dragAt_{};
    bool dragWarned_ = false;
};

} // namespace engine
