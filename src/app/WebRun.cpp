#include "app/WebRun.h"

#include "app/CommandLine.h"
#include "app/GameSession.h"
#include "app/WindowedRun.h"
#include "platform/sdl/FrameRenderer.h"
#include "platform/sdl/Window.h"

namespace app {
namespace {

// The log file would only fill the page's memory: the console has the lines that matter.
constexpr const char* kLogFile = "/tmp/rumbo.log";

} // namespace

int RunWeb(const std::vector<std::string>& urlArgs) {
    WebArguments w = WebArgumentsOf(urlArgs);
    if (!w.error.empty()) {
        platform::web::ShowFailure("rumbo: " + w.error);
        return 2;
    }
    ParseResult parsed = ParseCommandLine(w.args);
    if (parsed.kind != ParseResult::Kind::Run) {
        platform::web::ShowFailure(parsed.message);
        return 2;
    }
    RunOptions options = parsed.options;
    options.logFile = kLogFile;

    using namespace platform::sdl;
    platform::web::PageParts parts;
    WindowSettings ws;
    ws.width = options.windowWidth;
    ws.height = options.windowHeight;
    ws.gles = true;
    std::string why;
    parts.window = Window::Open(ws, why);
    if (!parts.window) {
        platform::web::ShowFailure("rumbo: this browser cannot show the game (" + why + ")");
        return 2;
    }
    parts.renderer = std::make_unique<FrameRenderer>();
    if (!parts.renderer->Init(GlShader::Dialect::Es300, why)) {
        platform::web::ShowFailure("rumbo: cannot draw with this browser's WebGL 2: " + why);
        return 2;
    }
    auto session = std::make_unique<GameSession>(options);
    if (session->failed()) {
        // The one-line reason went to the console with the log; the page shows it too.
        platform::web::ShowFailure("rumbo: " + session->failure());
        return 2;
    }
    FrontEndSettings fs = FrontEndSettingsOf(options);
    // The browser paces the frames; a cap of our own would have to block the page.
    fs.maxFps = 0;
    parts.game = std::make_unique<WindowedGame>(*session, fs, *parts.window, *parts.renderer);
    parts.host = std::move(session);
    platform::web::BrowserLoop::Run(std::move(parts), w.page);
    return 0;
}

} // namespace app
