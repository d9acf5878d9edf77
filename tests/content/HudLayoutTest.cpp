// The fight's interface and the menu's coins at the screen sizes players have: nothing on top of
// anything else, nothing under a banner or outside the safe area; and which controls make way for
// a keyboard (how they fade: tests/feedback).
#include "FightLevel.h"

#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "feedback/FightHints.h"
#include "feedback/TouchControlsFade.h"
#include "sdk/BannerLayout.h"
#include "sdk/BannerView.h"
#include "sdk/SdkRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace rumbo::contenttest {
namespace {

// A missing object fails the test but yields an empty rectangle, so the remaining elements are
// still checked.
engine::Rect ScreenRectOf(engine::Engine& e, const char* name) {
    engine::SceneObject* o = e.Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o ? o->GetComponent<engine::RectTransform>()->ScreenRect() : engine::Rect{};
}

// Half a pixel of slack for rounding.
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    // Two rectangles overlap only if they cross on both axes by more than the slack. If a ends at
    // 100, a b starting at 99.6 merely touches it, while one starting at 99 overlaps.
    return a.xMin() < b.xMax() - 0.5f && b.xMin() < a.xMax() - 0.5f && a.yMin() < b.yMax() - 0.5f &&
           b.yMin() < a.yMax() - 0.5f;
}

// Screen y grows upwards here, so the bottom inset limits yMin and the top inset is taken off the
// height: with a height of 1280 and a top inset of 40, yMax may reach 1240.5.
bool Inside(const engine::Rect& r, const engine::Device& d) {
    const engine::ScreenInsets& in = d.safeAreaInsets;
    return r.xMin() >= in.left - 0.5f && r.xMax() <= float(d.screenWidth) - in.right + 0.5f &&
           r.yMin() >= in.bottom - 0.5f && r.yMax() <= float(d.screenHeight) - in.top + 0.5f;
}

struct Screen {
    int width, height;
    engine::ScreenInsets insets;
};

class HudLayoutAt : public ::testing::TestWithParam<Screen> {};

TEST_P(HudLayoutAt, TheTopRowAndTheControlsKeepApartAndClearOfTheBannerAndTheSafeArea) {
    const Screen screen = GetParam();
    FightLevel level("Environment1");
    engine::Device& d = level.engine.device;
    d.screenWidth = screen.width;
    d.screenHeight = screen.height;
    d.orientation = screen.width < screen.height ? engine::ScreenOrientation::Portrait
                                                 : engine::ScreenOrientation::LandscapeLeft;
    d.safeAreaInsets = screen.insets;
    level.Tap();
    // The banner that shows with the pause and result panels, along the top.
    auto banner = std::make_shared<sdk::BannerView>("top", sdk::AdSize::Banner(), sdk::AdPosition::Top);
    banner->LoadAd({});
    ASSERT_TRUE(level.RunUntil(2, [&] { return banner->IsVisible(); }));
    level.Step(2);

    const char* top[] = {"pauseButton",  "healthIcon", "healthBar", "levelText",
                         "animateCoins", "coinsText",  "comboText", "hintBack"};
    const char* controls[] = {"joystick", "hitButton", "counterButton"};
    const auto b = sdk::BannerLayout::Place(sdk::SdkRuntime::Get().admob().Banners().at(0), d.screenWidth,
                                            d.screenHeight);
    const engine::Rect bannerRect{b.x, b.y, b.width, b.height};
    std::vector<std::pair<const char*, engine::Rect>> all;
    for (const char* n : top)
        all.emplace_back(n, ScreenRectOf(level.engine, n));
    for (const char* n : controls)
        all.emplace_back(n, ScreenRectOf(level.engine, n));
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_TRUE(Inside(all[i].second, d)) << all[i].first << " leaves the safe area";
        EXPECT_FALSE(Overlap(all[i].second, bannerRect)) << all[i].first << " is under the banner";
        for (size_t j = i + 1; j < all.size(); ++j)
            EXPECT_FALSE(Overlap(all[i].second, all[j].second))
                << all[i].first << " overlaps " << all[j].first;
    }
    // The hint sits over the fighters' heads, not across them: above the player's head as the
    // fight camera frames it at the start, and above a standing enemy's. (It shows only while the
    // fight runs, which no banner covers.)
    banner->Destroy();
    level.Step(2);
    const engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    const engine::Rect hint = ScreenRectOf(level.engine, "hintBack");
    const auto headOf = [&](engine::SceneObject* o) {
        return cam->WorldToScreenPoint(o->transform().position() + engine::Vector3::up() * 1.9f);
    };
    EXPECT_GT(hint.yMin(), headOf(level.player()).y);
    for (EnemyScript* e : level.enemies()) {
        const engine::Vector3 head = headOf(e->sceneObject());
        const bool inFront = head.z > 0 && head.x > hint.xMin() && head.x < hint.xMax();
        if (inFront) {
            EXPECT_GT(hint.yMin(), head.y) << e->sceneObject()->name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, HudLayoutAt,
                         ::testing::Values(Screen{720, 1280, {}}, Screen{2560, 1080, {}},
                                           Screen{1280, 720, {}}, Screen{1080, 2340, {0, 0, 120, 60}},
                                           Screen{2340, 1080, {110, 110, 0, 40}}),
                         [](const auto& p) {
                             // Names each case by its size, such as 720x1280, with a suffix when
                             // there is a top or left inset. Test names must be unique within the
                             // suite.
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height) +
                                    (p.param.insets.top + p.param.insets.left > 0 ? "WithInsets" : "");
                         });

TEST(HudLayout, TheMenusCoinsKeepClearOfItsBanner) {
    FightLevel::Switches switches;
    engine::Engine e;
    // The size is set before the menu starts, unlike in the fight test above, so this checks the
    // layout as first built.
    e.device.screenWidth = 720;
    e.device.screenHeight = 1280;
    ASSERT_EQ(content::Start(e, {"MainMenu", ""}), "");
    auto banner = std::make_shared<sdk::BannerView>("top", sdk::AdSize::Banner(), sdk::AdPosition::Top);
    banner->LoadAd({});
    // Allows up to 120 frames for the banner to load; the extra step afterwards gives the menu a
    // frame to make way for it.
    for (int i = 0; i < 120 && !banner->IsVisible(); ++i)
        e.Step(kFrame);
    e.Step(kFrame);
    const auto b = sdk::BannerLayout::Place(sdk::SdkRuntime::Get().admob().Banners().at(0), 720, 1280);
    EXPECT_FALSE(Overlap(ScreenRectOf(e, "coinsBack"), {b.x, b.y, b.width, b.height}));
    banner->Destroy();
}

TEST(TouchControls, TheStickFadesAtAKeyTheButtonsAfterTheFirstCounterAndATouchBringsThemBack) {
    FightLevel level("Environment1");
    level.Tap();
    auto alpha = [&](const char* name) {
        return level.engine.Find(name)->GetComponent<engine::CanvasGroup>()->alpha;
    };
    EXPECT_EQ(alpha("joystick"), 1);
    level.Script(R"({"do":"key","key":"j"})");
    level.RunFor(0.5);
    EXPECT_EQ(alpha("joystick"), 0);
    // HIT and COUNTER teach their keys on their badges until the player has countered once.
    for (const char* n : {"hitButton", "counterButton"})
        EXPECT_EQ(alpha(n), 1) << n;
    level.engine.store().SetInt(feedback::FightHints::kCounterKey, 1);
    level.RunFor(0.5);
    for (const char* n : {"hitButton", "counterButton"})
        EXPECT_EQ(alpha(n), 0) << n;
    EXPECT_EQ(level.engine.Find("healthBar")->GetComponent<engine::CanvasGroup>(), nullptr)
        << "what is not a touch control stays";
    // Still there for a finger: a press on the faded HIT button attacks, and brings them back.
    level.RunFor(1.5);
    const int coinsBefore = level.game()->coinsEarned();
    level.Click("hitButton");
    level.RunFor(0.5);
    EXPECT_EQ(alpha("joystick"), 1);
    EXPECT_TRUE(level.combat()->isAttackingEnemy || level.game()->coinsEarned() > coinsBefore);
}

} // namespace
} // namespace rumbo::contenttest
