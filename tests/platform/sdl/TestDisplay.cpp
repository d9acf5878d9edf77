/*
 * Gives the test process an X display, starting a virtual X server when none is set. The server's
 * pid is kept at file level, where EnsureDisplay records it once the server answers and the exit
 * handler uses it to stop the server.
 */
#include "platform/sdl/TestDisplay.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace sdltest {
namespace {

pid_t xvfb = 0;

// Waiting after the signal reaps the child. Clearing the pid makes a second call do nothing.
void StopXvfb() {
    if (xvfb > 0) {
        kill(xvfb, SIGTERM);
        waitpid(xvfb, nullptr, 0);
        xvfb = 0;
    }
}

} // namespace

bool EnsureDisplay(std::string& why) {
    const char* d = std::getenv("DISPLAY");
    // An empty DISPLAY counts as unset.
    if (d && *d) return true;
    if (xvfb > 0) return true;
    const char* xvfbPath = "/usr/bin/Xvfb";
    if (!std::filesystem::exists(xvfbPath)) {
        why = "no DISPLAY and no Xvfb";
        return false;
    }
    // A display number of our own, away from the usual ones, free of sockets and lock files.
    for (int n = 90 + int(getpid() % 97); n < 400; n += 7) {
        // The pid picks the start, so test processes running side by side tend to try different
        // numbers: pid 1000 gives 90 + 30 = 120, then 127, 134 and so on below 400.
        std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
        std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        if (std::filesystem::exists(sock) || std::filesystem::exists(lock)) continue;
        std::string disp = ":" + std::to_string(n);
        const char* argv[] = {xvfbPath,       disp.c_str(), "-screen", "0",
                              "2560x1440x24", "-nolisten",  "tcp",     nullptr};
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        int rc = posix_spawn(&pid, xvfbPath, &fa, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&fa);
        if (rc != 0) continue;
        // The socket appearing means the server is ready to be connected to; this waits up to 100
        // * 50 ms, five seconds.
        for (int i = 0; i < 100 && !std::filesystem::exists(sock); ++i) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) break; // it gave up (the number was taken)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!std::filesystem::exists(sock)) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            continue;
        }
        xvfb = pid;
        // SDL reads DISPLAY when its video starts, so EnsureDisplay must run before that.
        setenv("DISPLAY", disp.c_str(), 1);
        std::atexit(StopXvfb);
        return true;
    }
    why = "could not start Xvfb";
    return false;
}

} // namespace sdltest
