// The run's own records: one of each type per engine, made with its defaults, kept across scene
// loads, and gone with the engine.
#include "engine/RunContext.h"

#include "engine/Engine.h"
#include "support/Frames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Settings {
    bool dev = false;
    std::string start = "menu";
};
struct Tally {
    int levels = 0;
};

TEST(RunContext, EachRecordIsTheRunsOwnAndLastsUntilTheEngineGoes) {
    {
        engine::Engine e;
        auto& run = e.GetService<engine::RunContext>();
        EXPECT_EQ(run.Find<Tally>(), nullptr);
        EXPECT_EQ(run.Get<Settings>().start, "menu"); // made with its defaults
        run.Get<Settings>().dev = true;
        engine::RunContext::Current<Tally>().levels = 2; // the current engine's, from game code
        EXPECT_EQ(&run.Get<Tally>(), run.Find<Tally>());

        e.SetBuildList({{"A", [](engine::Scene& s) { s.CreateObject("a"); }},
                        {"B", [](engine::Scene& s) { s.CreateObject("b"); }}});
        e.LoadScene("A");
        testsupport::FrameDriver(e).Step();
        e.LoadScene("B");
        testsupport::FrameDriver(e).Step();
        EXPECT_TRUE(run.Get<Settings>().dev) << "kept across scene loads";
        EXPECT_EQ(run.Get<Tally>().levels, 2);
    }
    engine::Engine next; // the next run starts from the defaults
    EXPECT_FALSE(engine::RunContext::Current<Settings>().dev);
    EXPECT_EQ(engine::RunContext::Current<Tally>().levels, 0);
}

} // namespace
