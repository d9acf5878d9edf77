#include "platform/sdl/UiDrawList.h"

#include <gtest/gtest.h>

#include <cmath>

using platform::sdl::UiDrawList;
using Fill = UiDrawList::Fill;
using FM = UiDrawList::FillMethod;

namespace {

float Area(const std::vector<std::pair<float, float>>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        auto [x0, y0] = p[i];
        auto [x1, y1] = p[(i + 1) % p.size()];
        a += x0 * y1 - x1 * y0;
    }
    return a * 0.5f; // positive: counter-clockwise
}

bool Has(const std::vector<std::pair<float, float>>& p, float x, float y) {
    for (auto [px, py] : p)
        if (std::fabs(px - x) < 1e-3f && std::fabs(py - y) < 1e-3f) return true;
    return false;
}

} // namespace

TEST(UiDrawList, FillsCoverTheirShareOfTheImageFromTheirOrigin) {
    const UiDrawList::Rect r{10, 20, 200, 100};
    const float full = 200 * 100;
    struct Case {
        FM method;
        int origin;
        bool clockwise;
        float amount;
        float px, py; // a point the fill must reach
    };
    const Case cases[] = {
        {FM::None, 0, true, 0.3f, 210, 120},       // no fill method: whole image
        {FM::Horizontal, 0, true, 0.25f, 60, 20},  // from the left
        {FM::Horizontal, 1, true, 0.25f, 160, 20}, // from the right
        {FM::Vertical, 0, true, 0.5f, 10, 70},     // from the bottom
        {FM::Vertical, 1, true, 0.1f, 10, 110},    // from the top
        {FM::Radial360, 0, true, 0.25f, 10, 20},   // bottom, clockwise: the bottom-left quarter
        {FM::Radial360, 0, false, 0.25f, 210, 20}, // counter-clockwise: bottom right
        {FM::Radial360, 2, true, 0.5f, 210, 20},   // from the top, clockwise: the right half
        {FM::Radial360, 1, true, 1.0f, 10, 120},   // full turn
        {FM::Radial180, 0, true, 0.5f, 10, 120},   // about the bottom middle, from the left
        {FM::Radial90, 0, true, 0.5f, 210, 120},   // about the bottom-left corner
    };
    for (const auto& c : cases) {
        Fill f;
        f.method = c.method;
        f.origin = c.origin;
        f.clockwise = c.clockwise;
        f.amount = c.amount;
        auto poly = UiDrawList::FillPolygon(r, f);
        ASSERT_GE(poly.size(), 3u) << int(c.method) << "/" << c.origin;
        float expect = c.method == FM::None ? full : full * c.amount;
        // Radial sweeps are even in angle, not in area, except at the quarter and half turns used here.
        EXPECT_NEAR(Area(poly), expect, full * 0.01f) << int(c.method) << "/" << c.origin << " " << c.amount;
        EXPECT_TRUE(Has(poly, c.px, c.py)) << int(c.method) << "/" << c.origin;
        for (auto [x, y] : poly) {
            EXPECT_GE(x, 10 - 1e-3f);
            EXPECT_LE(x, 210 + 1e-3f);
            EXPECT_GE(y, 20 - 1e-3f);
            EXPECT_LE(y, 120 + 1e-3f);
        }
    }
}

TEST(UiDrawList, RadialFillGrowsSteadilyAndEmptyFillDrawsNothing) {
    const UiDrawList::Rect r{0, 0, 100, 100};
    Fill f;
    f.method = FM::Radial360;
    float last = 0;
    for (float a = 0.05f; a <= 1.0f; a += 0.05f) {
        f.amount = a;
        float area = Area(UiDrawList::FillPolygon(r, f));
        EXPECT_GT(area, last);
        last = area;
    }
    f.amount = 0;
    EXPECT_TRUE(UiDrawList::FillPolygon(r, f).empty());
    f.amount = std::nanf("");
    EXPECT_TRUE(UiDrawList::FillPolygon(r, f).empty());
    UiDrawList list;
    list.AddImage(r, nullptr, {}, engine::Color::white(), 0, f);
    EXPECT_TRUE(list.indices().empty());
}

TEST(UiDrawList, BatchesByTextureAndSkipsWhatCannotShow) {
    UiDrawList list;
    int texA = 0, texB = 0;
    list.AddRoundedRect({0, 0, 100, 50}, engine::Color::white(), 10);
    list.AddImage({0, 0, 10, 10}, nullptr, {}, engine::Color::white(), 0, {});
    list.AddImage({0, 0, 10, 10}, &texA, {}, engine::Color::white(), 0, {});
    list.AddImage({0, 0, 10, 10}, &texA, {}, engine::Color::white(), 0, {});
    list.AddImage({0, 0, 10, 10}, &texB, {}, engine::Color::white(), 0, {});
    // Invisible, empty or broken shapes add nothing.
    list.AddRoundedRect({0, 0, 100, 50}, engine::Color(1, 1, 1, 0), 10);
    list.AddRoundedRect({0, 0, 0, 50}, engine::Color::white(), 10);
    list.AddImage({std::nanf(""), 0, 10, 10}, &texB, {}, engine::Color::white(), 0, {});
    ASSERT_EQ(list.commands().size(), 3u);
    EXPECT_EQ(list.commands()[0].texture, nullptr);
    EXPECT_EQ(list.commands()[0].indexCount, 12u);
    EXPECT_EQ(list.commands()[1].texture, &texA);
    EXPECT_EQ(list.commands()[1].indexCount, 12u);
    EXPECT_EQ(list.commands()[2].texture, &texB);
    uint32_t total = 0;
    for (auto& c : list.commands())
        total += c.indexCount;
    EXPECT_EQ(total, list.indices().size());
    for (uint32_t i : list.indices())
        EXPECT_LT(i, list.vertices().size());
}

TEST(UiDrawList, RoundedShapesCarryTheirGeometryForTheShader) {
    UiDrawList list;
    list.AddRoundedRect({100, 100, 200, 80}, engine::Color(1, 0, 0, 1), 500, 12);
    ASSERT_EQ(list.vertices().size(), 4u);
    for (auto& v : list.vertices()) {
        EXPECT_FLOAT_EQ(v.hw, 100);
        EXPECT_FLOAT_EQ(v.hh, 40);
        EXPECT_FLOAT_EQ(v.radius, 40); // a radius beyond the half height is a pill
        EXPECT_FLOAT_EQ(v.soft, 12);
        // The quad grows by the blur so the soft edge is not cut off.
        EXPECT_NEAR(std::fabs(v.lx), 112, 1e-3f);
        EXPECT_NEAR(v.x - v.lx, 200, 1e-3f);
        EXPECT_EQ(v.color, 0xff0000ffu);
    }
}
