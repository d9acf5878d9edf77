#include "app/WebArguments.h"

#include <algorithm>
#include <array>

namespace app {
namespace {

// The page's own memory-backed folders: the data directory is mounted on IndexedDB by the page
// before the game starts; the trace lives in memory only.
constexpr const char* kDataDir = "/rumbo";
constexpr const char* kTraceFile = "/tmp/rumbo-trace.jsonl";

// Options whose answer is the page's: its size, its storage, its pacing.
constexpr std::array kPageOwned = {"headless", "realtime",   "data-dir",      "window", "fullscreen",
                                   "max-fps",  "screenshot", "screenshot-at", "help",   "version"};

} // namespace

WebArguments WebArgumentsOf(const std::vector<std::string>& urlArgs) {
    WebArguments w;
    w.args.push_back("rumbo");
    for (const std::string& a : urlArgs) {
        if (a.rfind("--", 0) != 0) {
            w.error = "unexpected page argument '" + a + "'";
            return w;
        }
        const size_t eq = a.find('=');
        const std::string name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
        const std::string value = eq == std::string::npos ? "" : a.substr(eq + 1);
        if (std::find(kPageOwned.begin(), kPageOwned.end(), name) != kPageOwned.end()) {
            w.error = "the URL parameter '" + name + "' has no meaning in a browser page";
            return w;
        }
        if (name == "trace") {
            if (value == "0" || value == "false") continue;
            if (value.empty() || value == "1" || value == "true" || value == "console")
                w.page.traceOutput = platform::web::TraceOutput::Console;
            else if (value == "download")
                w.page.traceOutput = platform::web::TraceOutput::Download;
            else {
                w.error = "trace=" + value + ": use trace=1 (the console) or trace=download";
                return w;
            }
            w.page.traceFile = kTraceFile;
            w.args.push_back(std::string("--trace=") + kTraceFile);
            continue;
        }
        w.args.push_back(a);
    }
    w.args.push_back(std::string("--data-dir=") + kDataDir);
    return w;
}

} // namespace app
