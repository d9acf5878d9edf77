/*
 * Follows a page's URL parameters through two stages: WebArgumentsOf turns them into an argument
 * list, page settings and an error text, and ParseCommandLine then reads that list as it would any
 * command line. A parameter the page refuses shows up as the error text of the first stage; a
 * misspelt name or bad value passes through and fails in the second.
 */
#include "app/WebArguments.h"
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>

using app::WebArgumentsOf;
using platform::web::TraceOutput;

namespace {

// The page's arguments as the command line reads them, with the page's data directory moved to
// a temporary one (the parser makes the directory).
app::ParseResult ParseForPage(const app::WebArguments& w) {
    // Works on a copy, so the caller can still compare w with the parsed result.
    std::vector<std::string> args = w.args;
    const auto dir =
        std::filesystem::temp_directory_path() / ("rumbo-web-args-" + std::to_string(::getpid()));
    // rfind from position 0 matches only at the start, so this is a prefix test and other
    // arguments stay as they are.
    for (auto& a : args)
        if (a.rfind("--data-dir=", 0) == 0) a = "--data-dir=" + dir.string();
    return app::ParseCommandLine(args);
}

} // namespace

TEST(WebArguments, UrlParametersBecomeTheCommandLinesOptions) {
    // Covers a switch in its three forms: "=1" and the bare name turn it on, "=0" turns it off.
    auto w = WebArgumentsOf(
        {"--autoplay=1", "--seed=7", "--levels=2", "--fixed-step", "--fixed-dt=0.05", "--dev=0"});
    ASSERT_TRUE(w.error.empty()) << w.error;
    EXPECT_EQ(w.args.back(), "--data-dir=/rumbo"); // the IndexedDB-backed folder, always
    auto r = ParseForPage(w);
    ASSERT_EQ(r.kind, app::ParseResult::Kind::Run) << r.message;
    EXPECT_TRUE(r.options.autoplay);
    EXPECT_FALSE(r.options.dev);
    EXPECT_TRUE(r.options.fixedStep);
    EXPECT_EQ(r.options.seed, 7u);
    EXPECT_EQ(*r.options.levels, 2);
    EXPECT_DOUBLE_EQ(r.options.fixedDt, 0.05);
    EXPECT_TRUE(r.options.traceFile.empty());
    EXPECT_EQ(w.page.traceOutput, TraceOutput::None);
}

TEST(WebArguments, TraceSaysWhereTheTraceGoes) {
    struct Case {
        const char* arg;
        TraceOutput output;
    };
    // A bare --trace means the same as 1 or console.
    for (const Case& c :
         {Case{"--trace=1", TraceOutput::Console}, Case{"--trace", TraceOutput::Console},
          Case{"--trace=console", TraceOutput::Console}, Case{"--trace=download", TraceOutput::Download},
          Case{"--trace=0", TraceOutput::None}}) {
        auto w = WebArgumentsOf({c.arg});
        ASSERT_TRUE(w.error.empty()) << c.arg << ": " << w.error;
        EXPECT_EQ(w.page.traceOutput, c.output) << c.arg;
        // Always the page's own file, never a path from the URL.
        const bool traced = c.output != TraceOutput::None;
        // For --trace=0, traced is false and the path must be empty; for the other cases it must
        // be set.
        EXPECT_EQ(w.page.traceFile.empty(), !traced) << c.arg;
        auto r = ParseForPage(w);
        ASSERT_EQ(r.kind, app::ParseResult::Kind::Run) << c.arg << ": " << r.message;
        // The game must write the very file the page will look for; with tracing off both paths
        // are empty.
        EXPECT_EQ(r.options.traceFile, w.page.traceFile) << c.arg;
    }
}

TEST(WebArguments, WhatOnlyThePageDecidesOrCannotBeReadIsAClearError) {
    for (const char* arg : {"--data-dir=/etc", "--window=100x100", "--headless", "--screenshot=/tmp/x.png",
                            "--max-fps=30", "--trace=/tmp/elsewhere.jsonl", "autoplay"}) {
        // The valid seed in front shows that a good parameter does not hide the bad one after it.
        auto w = WebArgumentsOf({"--seed=3", arg});
        EXPECT_FALSE(w.error.empty()) << arg;
        EXPECT_EQ(w.error.find('\n'), std::string::npos) << arg;
    }
    // Unknown names and bad values are the command line's errors, in its words.
    for (const char* arg : {"--sede=3", "--seed=abc", "--levels=-1", "--fixed-dt=nan"}) {
        auto w = WebArgumentsOf({arg});
        // The first stage must let these through, or the parser's own error would never be
        // reached.
        ASSERT_TRUE(w.error.empty()) << arg;
        EXPECT_EQ(ParseForPage(w).kind, app::ParseResult::Kind::Error) << arg;
    }
}
