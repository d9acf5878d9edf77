// The mover grid against a plain search of every capsule: crowds that gather, spread far beyond the
// grid's window, wander off and come back, join and leave, must be found exactly where they are.
#include "engine/physics/MoverGrid.h"
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using engine::Vector3;
using engine::physics::Capsule;
using engine::physics::MoverGrid;

constexpr float kCell = 2.0f;

// What a query must return: every mover whose centre's cell touches the rectangle.
std::vector<uint32_t> Expected(const MoverGrid& g, float x0, float z0, float x1, float z1) {
    auto cell = [](float v) { return std::floor(v / kCell); };
    std::vector<uint32_t> out;
    for (uint32_t id = 0; id < g.size(); ++id) {
        const Vector3 c = g.shape(id).center;
        if (!std::isfinite(c.x) || !std::isfinite(c.z)) continue;
        if (cell(c.x) >= cell(x0) && cell(c.x) <= cell(x1) && cell(c.z) >= cell(z0) && cell(c.z) <= cell(z1))
            out.push_back(id);
    }
    return out;
}

std::vector<uint32_t> Found(const MoverGrid& g, float x0, float z0, float x1, float z1) {
    std::vector<uint32_t> out;
    g.Query(x0, z0, x1, z1, [&](uint32_t id, const Capsule& s) {
        // The shape handed over is the mover's own, as last updated.
        EXPECT_EQ(s.center, g.shape(id).center);
        out.push_back(id);
    });
    std::sort(out.begin(), out.end());
    EXPECT_TRUE(std::adjacent_find(out.begin(), out.end()) == out.end()) << "a mover found twice";
    return out;
}

TEST(MoverGrid, FindsWhatAPlainSearchFindsWhereverTheCrowdGoes) {
    engine::RandomGenerator rng(99);
    MoverGrid g(kCell);
    // Owners are only handed back; the grid never looks at them.
    std::vector<int> owners(4096);
    auto owner = [&](size_t i) { return reinterpret_cast<engine::CharacterController*>(&owners[i]); };
    // Spread: a tight crowd, an arena, a crowd far wider than the window, and wanderers.
    const float spreads[] = {10, 60, 400, 5000};
    int queries = 0;
    for (int round = 0; round < 4; ++round) {
        const float spread = spreads[round];
        const Vector3 middle{rng.Range(-1000.0f, 1000.0f), 0, rng.Range(-1000.0f, 1000.0f)};
        auto somewhere = [&] {
            return middle +
                   Vector3{rng.Range(-spread, spread), rng.Range(0.0f, 2.0f), rng.Range(-spread, spread)};
        };
        for (int step = 0; step < 600; ++step) {
            const int action = rng.Range(0, 10);
            if (action < 3 || g.size() < 8) {
                g.Add(owner(g.size() % owners.size()), {somewhere(), 0.5f, 0.5f});
            } else if (action < 4) {
                g.Remove(static_cast<uint32_t>(rng.Range(0, static_cast<int>(g.size()))));
            } else if (action < 8) {
                // A step, a jump across the crowd, or a fall to nowhere (a non-finite place).
                const auto id = static_cast<uint32_t>(rng.Range(0, static_cast<int>(g.size())));
                Capsule s = g.shape(id);
                const int kind = rng.Range(0, 20);
                s.center = kind == 0  ? Vector3{std::numeric_limits<float>::quiet_NaN(), 0, 0}
                           : kind < 5 ? somewhere()
                                      : s.center + Vector3{rng.Range(-1.0f, 1.0f), 0, rng.Range(-1.0f, 1.0f)};
                g.Update(id, s);
            } else {
                const Vector3 at = somewhere();
                const float w = rng.Range(0.0f, spread * 0.3f), d = rng.Range(0.0f, spread * 0.3f);
                ASSERT_EQ(Found(g, at.x - w, at.z - d, at.x + w, at.z + d),
                          Expected(g, at.x - w, at.z - d, at.x + w, at.z + d))
                    << "round " << round << " step " << step;
                ++queries;
            }
        }
        // And everyone, wherever they are.
        EXPECT_EQ(Found(g, -1e5f, -1e5f, 1e5f, 1e5f), Expected(g, -1e5f, -1e5f, 1e5f, 1e5f))
            << "round " << round;
    }
    EXPECT_GT(queries, 400);
}

TEST(MoverGrid, CellsListEachOccupiedCellWithItsCorner) {
    MoverGrid g(kCell);
    int o = 0;
    auto* owner = reinterpret_cast<engine::CharacterController*>(&o);
    g.Add(owner, {{0.5f, 0, 0.5f}, 0.5f, 0.5f});
    g.Add(owner, {{1.5f, 0, 1.5f}, 0.5f, 0.5f}); // same cell
    g.Add(owner, {{-3, 0, 5}, 0.5f, 0.5f});      // another
    g.Add(owner, {{900, 0, -900}, 0.5f, 0.5f});  // far beyond the window
    std::vector<MoverGrid::CellView> cells;
    g.Cells(-1000, -1000, 1000, 1000, cells);
    ASSERT_EQ(cells.size(), 3u);
    std::vector<std::pair<float, float>> corners;
    size_t movers = 0;
    for (const auto& c : cells) {
        corners.push_back({c.x0, c.z0});
        g.ForEachInCell(c, [&](uint32_t, const Capsule&) { ++movers; });
    }
    std::sort(corners.begin(), corners.end());
    EXPECT_EQ(corners, (std::vector<std::pair<float, float>>{{-4, 4}, {0, 0}, {900, -900}}));
    EXPECT_EQ(movers, 4u);
}

} // namespace
