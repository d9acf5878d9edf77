// Frame times a clock should never give but one day will (a suspended phone's ten-minute frame, a
// zero, a NaN from a broken timer) never reach the fight as NaN or as a burst of movement: a fight
// played by the bot, with such frames mixed in, keeps every fighter finite, inside the arena, and
// moving no further in one bad frame than in the longest frame the engine allows.
#include "app/GameSession.h"
#include "enemies/EnemyScript.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/math/Vector3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using engine::Vector3;

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

float Distance(const Vector3& a, const Vector3& b) {
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Where every fighter stands, by object (enemies that are knocked out stay in the map).
std::map<const engine::SceneObject*, Vector3> Fighters(engine::Engine& e) {
    std::map<const engine::SceneObject*, Vector3> out;
    if (auto* player = e.Find("Player")) out[player] = player->transform().position();
    for (auto* enemy : e.FindObjectsOfType<rumbo::EnemyScript>())
        out[enemy->sceneObject()] = enemy->sceneObject()->transform().position();
    return out;
}

TEST(FrameTimeAbuse, BadFrameTimesNeverReachTheFightAsNaNOrABurst) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<double> badFrames{0.0, 600.0, nan, inf, -5.0, 600.0, 0.0, nan};

    fs::path dir = fs::temp_directory_path() / ("rumbo-dt-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    app::RunOptions o;
    o.headless = true;
    o.dataDir = dir;
    o.logFile = dir / "rumbo.log";
    o.seed = 5;
    o.autoplay = true;
    o.level = "Environment3"; // its biggest group has six enemies around the player
    o.levels = 1;

    float longestNormalStep = 0; // furthest any fighter moved in one 1/60 s frame
    float longestBadStep = 0;    // ... in one bad frame
    int badFramesRun = 0;
    {
        app::GameSession session(o);
        ASSERT_FALSE(session.Finished()) << session.endReasonText();
        engine::Engine& e = session.engine();
        const double maxDt = e.options.maximumDeltaTime;
        auto before = Fighters(e);
        for (int frame = 0; frame < 60 * 90 && !session.Finished(); ++frame) {
            const bool bad = frame > 120 && frame % 25 == 0;
            const double dt = bad ? badFrames[badFramesRun % badFrames.size()] : o.fixedDt;
            const double timeBefore = e.time.time, unscaledBefore = e.time.unscaledTime;
            session.Frame(dt);

            SCOPED_TRACE("frame " + std::to_string(frame) + " dt " + std::to_string(dt));
            ASSERT_TRUE(std::isfinite(e.time.time) && std::isfinite(e.time.unscaledTime));
            ASSERT_TRUE(std::isfinite(e.time.deltaTime) && std::isfinite(e.time.timeScale));
            ASSERT_LE(e.time.unscaledTime - unscaledBefore, maxDt + 1e-9);
            ASSERT_GE(e.time.time, timeBefore);
            auto after = Fighters(e);
            for (const auto& [object, at] : after) {
                ASSERT_TRUE(Finite(at)) << object->name << " is at a NaN or infinite position";
                ASSERT_LT(std::abs(at.x) + std::abs(at.z), 60.0f) << object->name << " left the arena";
                ASSERT_LT(std::abs(at.y), 10.0f) << object->name << " left the ground";
                auto was = before.find(object);
                if (was == before.end()) continue;
                const float step = Distance(at, was->second);
                (bad ? longestBadStep : longestNormalStep) =
                    std::max(bad ? longestBadStep : longestNormalStep, step);
            }
            badFramesRun += bad;
            before = std::move(after);
        }
        EXPECT_GT(badFramesRun, 40) << "the fight ended before the bad frames had their say";
    }
    // The longest frame the engine lets through is six normal frames long; no bad frame moves a
    // fighter further than six of the fastest normal frames would.
    ASSERT_GT(longestNormalStep, 0.01f) << "nobody moved: the fight never started";
    EXPECT_LE(longestBadStep, 6 * longestNormalStep + 1e-3f)
        << "a bad frame moved a fighter " << longestBadStep << " units; the fastest normal frame moved "
        << longestNormalStep;
    fs::remove_all(dir);
}

} // namespace
