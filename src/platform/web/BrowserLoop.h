#pragma once
#include "platform/GameHost.h"

#include <filesystem>
#include <memory>
#include <string>

namespace platform::sdl {
class FrameRenderer;
class WindowedGame;
class Window;
} // namespace platform::sdl

namespace platform::web {

// Where the trace goes besides its file in the page's memory (which the page can always hand out
// as a download).
enum class TraceOutput { None, Console, Download };

struct PageSettings {
    TraceOutput traceOutput = TraceOutput::None;
    std::filesystem::path traceFile; // the host writes it; read back as it grows
};

// Everything a running page holds, in the order it was made; it goes in the reverse order (the
// front-end, the host and with it the engine and its sound device, the GL objects, the window).
struct PageParts {
    std::unique_ptr<sdl::Window> window;
    std::unique_ptr<sdl::FrameRenderer> renderer;
    std::unique_ptr<GameHost> host;
    std::unique_ptr<sdl::WindowedGame> game;
};

// The game in a browser page. The SDL front-end does what it does in a window (the canvas is the
// window, WebGL 2 its context, touches its fingers, Web Audio its sound device, the page hidden
// its window hidden, which the game takes as going to the background); this adds what only a page
// needs:
//  - the frames come from the browser (requestAnimationFrame), never from a loop of our own;
//  - the data directory is an in-memory file system backed by IndexedDB: after each committed
//    store write the page copies it out (the copies coalesce, so a burst of writes costs one);
//  - the safe-area insets the page reports (CSS env(safe-area-inset-*)) reach the user interface,
//    and a copy to IndexedDB that fails reaches the save notice;
//  - a screen where nothing plays (menu, pause) draws at 30 frames a second or less;
//  - the trace, when asked for, goes to the console line by line or stays for a download.
// One per page: Run returns at once, the browser calls the frames, the end tells the page.
class BrowserLoop {
public:
    static void Run(PageParts parts, const PageSettings& settings);
    // The page's safe-area insets in CSS pixels (from the page's script, on load and each resize).
    static void SetSafeArea(float left, float top, float right, float bottom);
    // Whether the page's copies of the save reach IndexedDB (see rumbo_set_storage_problem).
    static void SetStorageProblem(int problem);

private:
    static void Frame(void* self);
};

// Asks the page to copy the data directory to IndexedDB (coalesced with any copy under way).
void PersistFiles();
// Shows a run that could not start (bad URL parameters, no WebGL 2) on the page.
void ShowFailure(const std::string& message);

} // namespace platform::web
