// Records that the automation trace gets from the core.
#include "engine/Trace.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PersistentStore.h"
#include "engine/SceneObject.h"

#include <gtest/gtest.h>

namespace {
// Checks that engine actions reach the trace's sinks as named records with JSON fields, and that a
// removed sink hears nothing more. The collector registers its sink when constructed and removes
// it when destroyed, and in between keeps each record as one line of text for an exact comparison.
// The sink captures the collector's own address, so a collector must not be copied or moved while
// it is registered.
struct Collect {
    std::vector<std::string> lines;
    int id = 0;
    Collect() {
        id = engine::Trace::AddSink([this](std::string_view ev, const nlohmann::json& f) {
            lines.push_back(std::string(ev) + " " + f.dump());
        });
    }
    ~Collect() { engine::Trace::RemoveSink(id); }
};
} // namespace

TEST(Trace, CoreEventsReachTheSinks) {
    engine::Engine e;
    e.SetBuildList({{"Menu", [](engine::Scene& s) { s.CreateObject("m"); }}, {"GamePlay", {}}});
    Collect c;
    EXPECT_TRUE(engine::Trace::Enabled());
    e.LoadScene(0);
    e.Step(1.0 / 60);
    e.LoadScene("GamePlay");
    e.Step(1.0 / 60);
    e.SetTimeScale(0.5f);
    e.store().SetInt("Level", 2);
    engine::Log::Info("hello");
    e.CreateObject("panel")->SetActive(false);
    // The whole list is compared, so an extra or reordered record fails too: creating "m" and
    // "panel" must leave none. Keys appear alphabetically because nlohmann::json sorts them.
    EXPECT_EQ(c.lines, (std::vector<std::string>{
                           R"(scene {"index":0,"name":"Menu","op":"load"})",
                           R"(scene {"index":0,"name":"Menu","op":"activate"})",
                           R"(scene {"index":1,"name":"GamePlay","op":"load"})",
                           R"(scene {"index":0,"name":"Menu","op":"unload"})",
                           R"(scene {"index":1,"name":"GamePlay","op":"activate"})",
                           R"(timescale {"value":0.5})",
                           R"(store {"key":"Level","value":2})",
                           R"(log {"msg":"hello"})",
                           R"(active {"active":false,"object":"panel"})",
                       }));
}

TEST(Trace, RemovedSinkHearsNothing) {
    int heard = 0;
    int id = engine::Trace::AddSink([&](std::string_view, const nlohmann::json&) { ++heard; });
    engine::Trace::Emit("x", {});
    engine::Trace::RemoveSink(id);
    engine::Trace::Emit("x", {});
    EXPECT_EQ(heard, 1);
    // Holds only if no other sink is still registered, which is why the collector removes its own.
    EXPECT_FALSE(engine::Trace::Enabled());
}
