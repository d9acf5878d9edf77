/*
 * Forces the options into a headless bot run, hands them to RunHeadless and passes its status on,
 * with any scratch directory made before and deleted after.
 */
#include "app/NoDisplayDemo.h"

#include "app/HeadlessRun.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace app {

int RunNoDisplayDemo(RunOptions options) {
    options.headless = true;
    options.autoplay = true;
    if (!options.levels) options.levels = 3;
    options.printLevels = true;
    std::filesystem::path scratch;
    if (!options.dataDirGiven) {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "rumbo-demo-XXXXXX").string();
        // mkdtemp writes the final name into pattern itself. scratch is set only on success, so
        // the cleanup never touches a directory the user named.
        if (ec || !mkdtemp(pattern.data())) {
            std::fprintf(stderr, "rumbo: cannot make a directory for the demo's save; no demo\n");
            return 2;
        }
        scratch = pattern;
        options.dataDir = scratch;
    }
    const int status = RunHeadless(options);
    if (!scratch.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }
    return status;
}

} // namespace app
