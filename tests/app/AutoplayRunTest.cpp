// The autoplay bot playing the whole game from launch, headless, on the fixed clock with a seed.
#include "app/GameSession.h"
#include "app/HeadlessRun.h"
#include "autoplay/AutoplayBot.h"
#include "engine/Engine.h"
#include "engine/Trace.h"
#include "game/GameManager.h"
#include "game/PlayerHealth.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A data directory of its own for one run, gone with the test whatever its outcome.
struct FreshDir {
    fs::path path;
    explicit FreshDir(const std::string& name)
        : path(fs::temp_directory_path() / ("rumbo-autoplay-" + std::to_string(::getpid()) + "-" + name)) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~FreshDir() { fs::remove_all(path); }
    FreshDir(const FreshDir&) = delete;
    FreshDir& operator=(const FreshDir&) = delete;
};

app::RunOptions Options(const fs::path& dir, uint64_t seed, int levels) {
    app::RunOptions o;
    o.headless = true;
    o.dataDir = dir;
    o.logFile = dir / "rumbo.log";
    o.seed = seed;
    o.levels = levels;
    // A bound, not a measure: three levels take well under this much game time.
    o.timeLimit = 900;
    return o;
}

// The records of a trace that say what happened in the game (not the per-frame log lines).
std::vector<nlohmann::json> Story(const fs::path& trace) {
    std::vector<nlohmann::json> out;
    std::ifstream f(trace);
    std::string line;
    while (std::getline(f, line)) {
        auto r = nlohmann::json::parse(line);
        const std::string ev = r["ev"];
        if (ev == "scene" || ev == "store" || ev == "analytics" || ev == "end" ||
            (ev == "active" && (r["object"] == "levelCompletePanel" || r["object"] == "levelFailedPanel")))
            out.push_back(r);
    }
    return out;
}

// A balance what-if for the harness, not the bot: the player of a level just loaded (whose health
// has not started yet) starts with `health`.
void GiveNewLevelsHealth(engine::Engine& e, int health) {
    auto* h = e.FindFirstObjectOfType<rumbo::PlayerHealth>();
    if (h && h->currentHealth == 0 && !h->IsDead()) h->maxHealth = health;
}

TEST(AutoplayRun, PlaysThreeLevelsFromLaunchAndReplaysTheSameWithTheSameSeed) {
    std::vector<std::vector<nlohmann::json>> stories;
    for (int run = 0; run < 2; ++run) {
        FreshDir dir("run" + std::to_string(run));
        app::RunOptions o = Options(dir.path, 11, 3);
        o.autoplay = true;
        o.traceFile = dir.path / "trace.jsonl";
        ASSERT_EQ(app::RunHeadless(o), 0);
        stories.push_back(Story(o.traceFile));
    }
    const auto& story = stories[0];
    ASSERT_FALSE(story.empty());
    EXPECT_EQ(story.back()["ev"], "end");
    EXPECT_EQ(story.back()["reason"], "levels") << "the run did not finish its levels in time";

    // The road of every level: menu, loading into the fight and its environment, a result, and
    // from the second level on a press of Next or Retry that went back through the menu.
    std::vector<std::string> activated, results;
    for (const auto& r : story) {
        if (r["ev"] == "scene" && r["op"] == "activate") activated.push_back(r["name"]);
        if (r["ev"] == "active" && r["active"] == true) results.push_back(r["object"]);
    }
    ASSERT_EQ(results.size(), 3u);
    std::vector<std::string> expected{"InitialLoading"};
    for (int level = 0; level < 3; ++level) {
        expected.push_back("MainMenu");
        expected.push_back("GamePlay");
        expected.push_back("Environment");
    }
    ASSERT_EQ(activated.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(activated[i].rfind(expected[i], 0), 0u) << i << ": " << activated[i];

    // A won level is stored, a lost one is not.
    int wins = 0;
    for (const auto& r : results)
        wins += r == "levelCompletePanel";
    int levelWrites = 0;
    for (const auto& r : story)
        levelWrites += r["ev"] == "store" && r["key"] == "Level";
    EXPECT_EQ(levelWrites, wins);

    // Same seed, same game, frame for frame.
    ASSERT_EQ(stories[0].size(), stories[1].size());
    for (size_t i = 0; i < stories[0].size(); ++i) {
        auto a = stories[0][i], b = stories[1][i];
        a.erase("t");
        b.erase("t");
        ASSERT_EQ(a, b) << "runs part at record " << i;
    }
}

TEST(AutoplayRun, ALostLevelIsRetriedThroughTheMenuAtTheSameLevelNumber) {
    FreshDir dir("retry");
    app::RunOptions o = Options(dir.path, 3, 5);
    o.timeLimit = 120;
    std::vector<std::string> story;
    const int sink = engine::Trace::AddSink([&story](std::string_view ev, const nlohmann::json& f) {
        if (ev == "scene" && f["op"] == "activate") story.push_back(f["name"]);
        if (ev == "active" && f["object"] == "levelFailedPanel" && f["active"] == true)
            story.push_back("failed");
        if (ev == "store" && f["key"] == "Level") story.push_back("stored");
    });
    {
        app::GameSession session(o);
        // A player who never hits and never sees a warning, with one blow of health: the level is lost.
        rumbo::AutoplayBot::Skill hopeless;
        hopeless.reachMin = hopeless.reachMax = 0;
        hopeless.noticeChance = hopeless.noticeFloor = 0;
        rumbo::AutoplayBot bot(session.engine(), o.seed, hopeless);
        auto levelsLoaded = [&story] {
            return std::count_if(story.begin(), story.end(),
                                 [](const std::string& s) { return s.rfind("Environment", 0) == 0; });
        };
        while (!session.Finished() && levelsLoaded() < 2) {
            session.Frame(o.fixedDt);
            GiveNewLevelsHealth(session.engine(), 5);
        }
        ASSERT_EQ(bot.levels().size(), 1u);
        EXPECT_FALSE(bot.levels()[0].won);
        EXPECT_EQ(bot.levels()[0].blows, 1);
        session.Frame(o.fixedDt); // the new level's first frame reads its number
        auto* game = session.engine().FindFirstObjectOfType<rumbo::GameManager>();
        ASSERT_NE(game, nullptr);
        EXPECT_FALSE(game->hasStarted());
        EXPECT_EQ(game->currentLevelIndex(), 0); // the same level again
        EXPECT_EQ(session.engine().store().GetInt("Level"), 0);
    }
    engine::Trace::RemoveSink(sink);
    const std::vector<std::string> expected{"InitialLoading", "MainMenu", "GamePlay", "Environment",
                                            "failed",         "MainMenu", "GamePlay", "Environment"};
    ASSERT_EQ(story.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(story[i].rfind(expected[i], 0), 0u) << i << ": " << story[i];
}

TEST(AutoplayRun, TheBotNeverDrawsFromTheGamesGenerator) {
    FreshDir dir("dice");
    app::RunOptions o = Options(dir.path, 8, 1);
    {
        app::GameSession session(o);
        rumbo::AutoplayBot bot(session.engine(), o.seed);
        engine::Engine& e = session.engine();
        int looks = 0, fighting = 0;
        // Menu, loading, the start and some twenty seconds of fighting.
        while (!session.Finished() && e.time.unscaledTime < 25) {
            session.Frame(o.fixedDt);
            engine::RandomGenerator before = e.random;
            bot.Tick();
            engine::RandomGenerator after = e.random;
            ASSERT_EQ(before.NextU32(), after.NextU32()) << "at " << e.time.unscaledTime << " s";
            ++looks;
            if (auto* game = e.FindFirstObjectOfType<rumbo::GameManager>(); game && game->hasStarted())
                ++fighting;
        }
        EXPECT_GT(fighting, 300);
        EXPECT_GT(looks, fighting);
    }
}

// How well the bot plays, by group size, over many levels and seeds. A measurement, not a
// check: run it by hand (--gtest_also_run_disabled_tests). RUMBO_AUTOPLAY_SEEDS and
// RUMBO_AUTOPLAY_LEVELS change how much is played; RUMBO_AUTOPLAY_MAX_HEALTH tries the fight with
// another player health (a balance what-if: the game is otherwise as built).
TEST(AutoplayRun, DISABLED_MeasureWinsByGroupSize) {
    const int seeds =
        std::getenv("RUMBO_AUTOPLAY_SEEDS") ? std::atoi(std::getenv("RUMBO_AUTOPLAY_SEEDS")) : 4;
    const int levels =
        std::getenv("RUMBO_AUTOPLAY_LEVELS") ? std::atoi(std::getenv("RUMBO_AUTOPLAY_LEVELS")) : 30;
    const int maxHealth =
        std::getenv("RUMBO_AUTOPLAY_MAX_HEALTH") ? std::atoi(std::getenv("RUMBO_AUTOPLAY_MAX_HEALTH")) : 0;
    struct Tally {
        int won = 0, lost = 0, healthLeft = 0, warnings = 0, blows = 0, shields = 0, hits = 0;
        double seconds = 0;
    };
    std::map<int, Tally> bySize;
    for (int seed = 1; seed <= seeds; ++seed) {
        FreshDir dir("measure" + std::to_string(seed));
        // The bot notes a result a frame after it shows, so the run's own level limit (which stops
        // in the frame of the result) is set past the count wanted.
        app::RunOptions o = Options(dir.path, uint64_t(seed), levels + 1);
        o.timeLimit = 120.0 * levels;
        std::vector<rumbo::AutoplayBot::LevelRecord> played;
        {
            app::GameSession session(o);
            rumbo::AutoplayBot bot(session.engine(), o.seed);
            while (!session.Finished() && int(bot.levels().size()) < levels) {
                session.Frame(o.fixedDt);
                if (maxHealth > 0) GiveNewLevelsHealth(session.engine(), maxHealth);
            }
            EXPECT_EQ(int(bot.levels().size()), levels) << "seed " << seed << ": " << session.endReasonText();
            played = bot.levels();
        }
        for (const auto& l : played) {
            Tally& t = bySize[l.enemies];
            (l.won ? t.won : t.lost)++;
            t.healthLeft += l.healthLeft;
            t.warnings += l.warnings;
            t.blows += l.blows;
            t.shields += l.shields;
            t.hits += l.hits;
            t.seconds += l.seconds;
        }
    }
    std::printf("enemies  won  lost  win%%  health left  warnings  blows  shields  hits  seconds (means per "
                "level)\n");
    for (const auto& [size, t] : bySize) {
        const int n = t.won + t.lost;
        std::printf("%7d %4d %5d %5.0f %12.1f %9.1f %6.1f %8.1f %5.1f %8.1f\n", size, t.won, t.lost,
                    100.0 * t.won / n, double(t.healthLeft) / n, double(t.warnings) / n, double(t.blows) / n,
                    double(t.shields) / n, double(t.hits) / n, t.seconds / n);
    }
}

} // namespace
