#include "app/CommandLine.h"

#include "Version.h"

#include "engine/BoundedFile.h"
#include "engine/input/ScriptedInput.h"
#include "sdk/RemoteConfigService.h"
#include "sdk/SdkSettings.h"

#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <regex>
#include <vector>

namespace app {
namespace {

// $HOME, else the home the password database gives the user; empty when neither names one (a
// save must not land in whatever directory the game was started from).
std::filesystem::path HomeDir() {
    const char* h = std::getenv("HOME");
    if (h && *h && std::filesystem::path(h).is_absolute()) return h;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        return pw->pw_dir;
    return {};
}

std::filesystem::path XdgDir(const char* var, const char* fallback) {
    const char* v = std::getenv(var);
    if (v && *v && std::filesystem::path(v).is_absolute()) return std::filesystem::path(v) / "rumbo";
    const std::filesystem::path home = HomeDir();
    return home.empty() ? home : home / fallback / "rumbo";
}

// A seed as a person writes it: decimal digits, 0 to 2^64-1. Signs, exponents and values past the
// top would wrap or saturate, and two different seeds would replay one run.
bool ParseSeed(const std::string& text, uint64_t& out) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc{} && end == text.data() + text.size();
}

bool Within(const std::filesystem::path& inner, const std::filesystem::path& outer) {
    auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    // A trailing separator leaves an empty last element.
    return o == outer.end() || (std::next(o) == outer.end() && o->empty());
}

// Why the run may not write its output to `path`, or empty: outputs never go over the game's own
// files (its directories, under any spelling or link, and hard links into them) nor the files the
// run reads, and only to a regular file or a new one (a FIFO would block the open for ever, a
// device would take the write or be replaced by it).
std::string NotAnOutput(const std::filesystem::path& path, const std::vector<std::filesystem::path>& ownDirs,
                        const std::vector<std::filesystem::path>& readFiles) {
    if (std::string why = engine::BoundedFile::NotRegular(path); !why.empty()) return why;
    std::error_code ec;
    const auto real = std::filesystem::weakly_canonical(std::filesystem::absolute(path, ec), ec);
    struct stat target {};
    const bool exists = ::stat(path.c_str(), &target) == 0;
    auto same = [&](const std::filesystem::path& other) {
        struct stat st {};
        return exists && ::stat(other.c_str(), &st) == 0 && st.st_dev == target.st_dev &&
               st.st_ino == target.st_ino;
    };
    for (const auto& dir : ownDirs) {
        std::error_code dec;
        const auto realDir = std::filesystem::weakly_canonical(dir, dec);
        if (!dec && !ec && Within(real, realDir)) return "is inside the game's directory " + dir.string();
        if (!exists) continue;
        for (auto it = std::filesystem::directory_iterator(dir, dec);
             !dec && it != std::filesystem::directory_iterator(); it.increment(dec))
            if (same(it->path())) return "is the game's file " + it->path().string();
    }
    for (const auto& file : readFiles)
        if (!file.empty() && same(file)) return "is the file " + file.string() + " the run reads";
    return {};
}

// Creates the output file now, so that a path that cannot be written is a bad argument rather than
// a run that ends later. Non-blocking: the path may have become a FIFO since it was checked.
std::string CannotCreate(const std::filesystem::path& path) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) return std::strerror(errno);
    ::close(fd);
    return {};
}

// A file the run will read: there, a regular file, readable and not beyond what its loader takes
// (the loader checks again when it reads). CLI11's ExistingFile checks none of the rest.
CLI::Validator ReadableFile(size_t maxBytes) {
    return CLI::Validator(
        [maxBytes](const std::string& p) {
            // CLI11 takes an empty string from a validator as acceptance and any other as the
            // reason for refusal, so an empty result is passed on as it is.
            std::string why = engine::BoundedFile::Check(p, maxBytes);
            return why.empty() ? why : p + ": " + why;
        },
        "FILE");
}

// A bound as a person writes it: 0.1, 1e-04, 3600.
std::string Readable(double v) {
    char buf[32];
    // %g keeps six significant digits and at most a short exponent, so the text always fits the
    // buffer.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// A finite number within [lo, hi] (above lo when lowOpen). CLI11's ranges let NaN through (every
// comparison with it is false) and print an unbounded side as 309 digits.
CLI::Validator Number(double lo, double hi, bool lowOpen = false) {
    return CLI::Validator(
        [=](const std::string& text) -> std::string {
            char* end = nullptr;
            const double v = std::strtod(text.c_str(), &end);
            if (end == text.c_str() || *end != '\0') return {}; // not a number: the conversion says so
            if (!std::isfinite(v)) return "must be a finite number, not " + text;
            // With lowOpen the bound itself is refused: for --time-limit, lo is 0, so 0 fails v >
            // lo and the message reads "must be more than 0, not 0".
            const bool low = lowOpen ? !(v > lo) : !(v >= lo);
            if (low || !(v <= hi)) {
                const std::string from = (lowOpen ? "more than " : "at least ") + Readable(lo);
                return "must be " + (std::isfinite(hi) ? from + " and at most " + Readable(hi) : from) +
                       ", not " + text;
            }
            return {};
        },
        "NUMBER");
}

// As hi, infinity lets every finite value pass the upper test and drops the "at most" half of the
// message.
constexpr double kUnbounded = std::numeric_limits<double>::infinity();

} // namespace

std::filesystem::path DefaultDataDir() {
    return XdgDir("XDG_DATA_HOME", ".local/share");
}
std::filesystem::path DefaultLogDir() {
    return XdgDir("XDG_STATE_HOME", ".local/state");
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    RunOptions& o = r.options;
    CLI::App app{"Rumbo: a third-person 3D brawler.", "rumbo"};
    app.set_version_flag("--version", std::string("rumbo ") + rumbo::kVersion);

    std::string dataDir, inputFile, traceFile, remoteConfig, sdkConfig, window, screenshot;
    double timeLimit = -1, screenshotAt = -1;
    int levels = -1;

    app.add_flag("--headless", o.headless, "Run without a window, on the fixed clock");
    app.add_flag("--realtime", o.realtime, "Pace the headless clock to the wall clock");
    app.add_flag("--verbose", o.verbose, "Info lines of the log on the console too");
    app.add_flag("--dev", o.dev, "Development facilities: debug keys, scene reload, overlay");
    auto* dataDirOption = app.add_option("--data-dir", dataDir, "Where the save file, log and analytics go");
    std::string seed;
    auto* seedOption = app.add_option(
        "--seed", seed, "Seed of the random generator, 0 to 18446744073709551615 (a seed replays a run)");
    app.add_option("--fixed-dt", o.fixedDt, "Seconds per frame of the fixed clock (headless, --fixed-step)")
        ->check(Number(1e-4, 0.1));
    app.add_option("--time-limit", timeLimit, "End after this many seconds of unscaled time")
        ->check(Number(0, kUnbounded, true));
    app.add_option("--input", inputFile, "Scripted input, JSON Lines")
        ->check(ReadableFile(engine::ScriptedInput::kMaxScriptBytes));
    app.add_option("--trace", traceFile, "Write the event trace, JSON Lines");
    app.add_flag("--autoplay", o.autoplay, "A bot plays the game");
    app.add_option("--mode", o.mode, "level or gauntlet: what the bot plays, and what --level starts")
        ->check(CLI::IsMember({"level", "gauntlet"}));
    app.add_option("--levels", levels, "End after this many finished levels")->check(Number(1, kUnbounded));
    app.add_option("--remote-config", remoteConfig, "Remote configuration document (JSON)")
        ->check(ReadableFile(sdk::RemoteConfigService::kMaxDocumentBytes));
    app.add_option("--window", window, "Window size, WxH");
    app.add_flag("--fullscreen", o.fullscreen, "Start in fullscreen");
    app.add_option("--max-fps", o.maxFps, "Cap the windowed frame rate (30, 60...; 0: unpaced, no vsync)")
        ->check(CLI::Range(0, 1000));
    app.add_flag("--fixed-step", o.fixedStep,
                 "Windowed: step each frame by --fixed-dt, not the wall clock (a seed replays its frames)");
    app.add_option("--quality", o.quality,
                   "Windowed: pin the picture's quality (low, medium, high); by default it follows the frame "
                   "rate (high under --fixed-step)")
        ->check(CLI::IsMember({"low", "medium", "high"}));
    app.add_option("--screenshot", screenshot, "Write a PNG of one frame");
    app.add_option("--screenshot-at", screenshotAt, "Unscaled time of the screenshot frame")
        ->check(Number(0, kUnbounded));
    auto* dev = app.add_option_group("development");
    dev->add_option("--level", o.level, "Start a fight at once in Environment1, Environment2 or Environment3")
        ->check(CLI::IsMember({"Environment1", "Environment2", "Environment3"}));
    dev->add_option("--scene", o.scene, "Start at this scene of the build list");
    dev->add_option("--sdk-config", sdkConfig,
                    "How the ad, analytics and remote-config stand-ins behave (JSON)")
        ->check(ReadableFile(sdk::SdkSettings::kMaxFileBytes));

    std::vector<std::string> rev(args.rbegin(), args.rend());
    if (!rev.empty()) rev.pop_back(); // program name
    try {
        app.parse(rev);
    } catch (const CLI::CallForHelp&) {
        r.kind = ParseResult::Kind::Exit;
        r.message = app.help();
        return r;
    } catch (const CLI::CallForVersion&) {
        r.kind = ParseResult::Kind::Exit;
        r.message = std::string("rumbo ") + rumbo::kVersion + "\n";
        return r;
    } catch (const CLI::ParseError& e) {
        r.kind = ParseResult::Kind::Error;
        r.exitCode = 2;
        std::string what = e.what();
        // CLI11 messages can span lines; the contract is one line.
        for (auto& ch : what)
            if (ch == '\n') ch = ' ';
        r.message = "rumbo: " + what + " (see rumbo --help)";
        return r;
    }

    auto fail = [&](std::string msg) {
        r.kind = ParseResult::Kind::Error;
        r.exitCode = 2;
        // A value quoted back may hold a line break or an escape; the contract is one plain line.
        for (auto& ch : msg)
            if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) ch = '?';
        r.message = "rumbo: " + msg + " (see rumbo --help)";
        return r;
    };

    if (seedOption->count() > 0 && !ParseSeed(seed, o.seed))
        return fail("--seed must be a whole number from 0 to 18446744073709551615, not '" + seed + "'");

    if (!window.empty()) {
        std::smatch m;
        static const std::regex re(R"(^(\d{2,5})x(\d{2,5})$)");
        if (!std::regex_match(window, m, re)) return fail("--window must be WIDTHxHEIGHT, e.g. 1280x720");
        o.windowWidth = std::stoi(m[1]);
        o.windowHeight = std::stoi(m[2]);
        if (o.windowWidth < 160 || o.windowHeight < 120) return fail("--window is smaller than 160x120");
    }
    // An empty name must not quietly become the player's real save.
    if (dataDirOption->count() > 0 && dataDir.empty()) return fail("--data-dir needs a directory name");
    if (!screenshot.empty() && screenshotAt < 0) return fail("--screenshot needs --screenshot-at SECONDS");
    if (screenshot.empty() && screenshotAt >= 0) return fail("--screenshot-at needs --screenshot FILE");
    if (!o.level.empty() && !o.scene.empty()) return fail("--level and --scene cannot be used together");

    if (timeLimit > 0) o.timeLimit = timeLimit;
    if (levels > 0) o.levels = levels;
    o.inputFile = inputFile;
    o.traceFile = traceFile;
    o.remoteConfig = remoteConfig;
    o.sdkConfig = sdkConfig;
    o.screenshotFile = screenshot;
    o.screenshotAt = screenshotAt < 0 ? 0 : screenshotAt;
    if (dataDir.empty()) {
        o.dataDir = DefaultDataDir();
        if (o.dataDir.empty())
            return fail(
                "no home directory to keep the save in (HOME is not set); name one with --data-dir DIR");
        const std::filesystem::path logDir = DefaultLogDir();
        o.logFile = (logDir.empty() ? o.dataDir : logDir) / "rumbo.log";
    } else {
        o.dataDir = std::filesystem::absolute(dataDir);
        o.logFile = o.dataDir / "rumbo.log";
        o.dataDirGiven = true;
    }
    std::error_code ec;
    std::filesystem::create_directories(o.dataDir, ec);
    if (!std::filesystem::is_directory(o.dataDir, ec))
        return fail("cannot use data directory " + o.dataDir.string());
    const std::vector<std::filesystem::path> ownDirs = {o.dataDir, o.logFile.parent_path()};
    const std::vector<std::filesystem::path> readFiles = {o.inputFile, o.remoteConfig, o.sdkConfig};
    for (const auto& [option, file] :
         {std::pair{"--trace", traceFile}, std::pair{"--screenshot", screenshot}}) {
        if (file.empty()) continue;
        if (std::string why = NotAnOutput(file, ownDirs, readFiles); !why.empty())
            return fail(std::string(option) + " " + file + ": " + why);
    }
    if (!traceFile.empty())
        if (std::string why = CannotCreate(traceFile); !why.empty())
            return fail("cannot write trace file " + traceFile + " (" + why + ")");
    return r;
}

} // namespace app
