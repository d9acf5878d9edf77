/*
 * Checks that analytics events end up in three places that agree: the list in memory, a file with
 * one JSON object per line, and the trace. The fixture gives the runtime a directory of its own
 * before a test calls Initialize, since events are held back until then. The remaining tests cover
 * what happens to the file: it rotates by size, grows across runs, falls back to the device's data
 * path, and may fail to open without losing events.
 */
#include "sdk/SdkTestSupport.h"

#include "sdk/Statly.h"
#include "sdk/StatlyService.h"

#include "engine/Log.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using namespace sdktest;

class StatlyStandIn : public SdkFixture {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                ("rumbo_statly_" + std::to_string(::getpid()) + "_" +
                                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    StatlyStandIn() {
        // Clears what an earlier process with the same id may have left, as the service appends
        // and old lines would upset the counts. The directory isn't created here: the service has
        // to do that itself.
        std::filesystem::remove_all(dir);
        runtime.SetDataDirectory(dir);
    }
    ~StatlyStandIn() override { std::filesystem::remove_all(dir); }

    // Parses the newest file line by line. A missing file gives an empty list, and a broken or
    // half-written line throws and so fails the test.
    std::vector<nlohmann::json> FileLines() {
        std::vector<nlohmann::json> out;
        std::ifstream in(dir / "analytics.jsonl");
        for (std::string line; std::getline(in, line);)
            out.push_back(nlohmann::json::parse(line));
        return out;
    }
};

TEST_F(StatlyStandIn, EventsAreAppendedAsJsonLinesAndTraced) {
    std::vector<nlohmann::json> traced;
    int sink = engine::Trace::AddSink([&](std::string_view ev, const nlohmann::json& j) {
        if (ev == "analytics") traced.push_back(j);
    });
    sdk::Statly::Initialize();
    // Moves the engine to frame 1, the number expected in the file's records below.
    Step();
    sdk::Statly::NewProgressionEvent(sdk::ProgressionStatus::Start, "mission3_started");
    sdk::Statly::NewDesignEvent("PlayButton");
    // Removed before the checks, because a failed ASSERT leaves the test at once and the sink
    // refers to a local vector.
    engine::Trace::RemoveSink(sink);

    auto lines = FileLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["type"], "progression");
    EXPECT_EQ(lines[0]["status"], "start");
    EXPECT_EQ(lines[0]["id"], "mission3_started");
    EXPECT_EQ(lines[0]["frame"], 1);
    EXPECT_EQ(lines[1]["type"], "design");
    EXPECT_EQ(lines[1]["id"], "PlayButton");
    ASSERT_EQ(traced.size(), 2u);
    // Compared as a whole, which shows that the traced record carries no frame number, unlike the
    // line in the file.
    EXPECT_EQ(traced[0],
              (nlohmann::json{{"type", "progression"}, {"status", "start"}, {"id", "mission3_started"}}));
}

TEST_F(StatlyStandIn, TheFileRotatesBySizeSoItNeverFillsTheDisk) {
    sdk::Statly::Initialize();
    Step();
    const std::string id(200, 'x');
    // The ids alone come to about four full files, and the JSON around them adds more. Only three
    // files are kept, so the oldest events must have been dropped by the end.
    const size_t events = 4 * (sdk::StatlyService::kFileBytes / id.size());
    for (size_t i = 0; i < events; ++i)
        sdk::Statly::NewDesignEvent(id);
    uintmax_t total = 0;
    for (const char* name : {"analytics.jsonl", "analytics.jsonl.1", "analytics.jsonl.2"}) {
        ASSERT_TRUE(std::filesystem::exists(dir / name)) << name;
        // The limit holds for each file, so rotation has to come before a line that would exceed
        // it, not after.
        EXPECT_LE(std::filesystem::file_size(dir / name), sdk::StatlyService::kFileBytes) << name;
        total += std::filesystem::file_size(dir / name);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "analytics.jsonl.3"));
    EXPECT_LE(total, (sdk::StatlyService::kOldFiles + 1) * sdk::StatlyService::kFileBytes);
    // Whole lines only: the newest file is still read line by line.
    auto lines = FileLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["id"], id);
}

TEST_F(StatlyStandIn, EventsBeforeInitialisationAreHeldNotLost) {
    // Sent before Initialize on purpose: it must appear neither in memory nor on disk until the
    // service starts.
    sdk::Statly::NewProgressionEvent(sdk::ProgressionStatus::Fail, "mission1_failed");
    EXPECT_TRUE(runtime.statly().sent().empty());
    EXPECT_TRUE(FileLines().empty());
    sdk::Statly::Initialize();
    sdk::Statly::Initialize(); // a second start changes nothing
    ASSERT_EQ(runtime.statly().sent().size(), 1u);
    EXPECT_EQ(runtime.statly().sent()[0].status, "fail");
    EXPECT_EQ(FileLines().size(), 1u);
    // Both calls are counted, yet the held event was written only once.
    EXPECT_EQ(runtime.statly().initializations(), 2);
}

TEST_F(StatlyStandIn, AppendsToTheEventsOfEarlierRuns) {
    std::filesystem::create_directories(dir);
    // The newline matters, because the service appends straight after it and two objects on one
    // line wouldn't parse.
    std::ofstream(dir / "analytics.jsonl") << R"({"id":"old"})" << '\n';
    sdk::Statly::Initialize();
    sdk::Statly::NewDesignEvent("new");
    auto lines = FileLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["id"], "old");
    EXPECT_EQ(lines[1]["id"], "new");
}

TEST_F(StatlyStandIn, WithoutADirectoryOfItsOwnItUsesTheDevicesDataPath) {
    // An empty path takes away the directory set by the fixture, which makes the service turn to
    // the device's path.
    runtime.SetDataDirectory({});
    engine.device.persistentDataPath = dir / "device";
    sdk::Statly::Initialize();
    sdk::Statly::NewDesignEvent("here");
    EXPECT_EQ(runtime.statly().file(), dir / "device" / "analytics.jsonl");
    EXPECT_TRUE(std::filesystem::exists(dir / "device" / "analytics.jsonl"));
}

TEST_F(StatlyStandIn, UnwritableDirectoryKeepsEventsInMemoryAndSaysSo) {
    std::filesystem::create_directories(dir);
    // A regular file in the directory's place makes writing fail for every user, whereas
    // permission bits wouldn't stop root.
    std::ofstream(dir / "blocker") << "a file, not a directory";
    runtime.SetDataDirectory(dir / "blocker");
    engine::LogCapture log;
    sdk::Statly::Initialize();
    sdk::Statly::NewDesignEvent("kept");
    EXPECT_EQ(log.Count("Cannot write analytics events to"), 1);
    ASSERT_EQ(runtime.statly().sent().size(), 1u);
    EXPECT_EQ(runtime.statly().sent()[0].id, "kept");
}

} // namespace
