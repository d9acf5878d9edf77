/*
 * Checks how anchors, sizes and offsets in reference units become pixel rectangles, and how large
 * a button's touch area is. The tests overwrite the fixture's device size and read the results
 * straight back, because scaleFactor() and ScreenRect() follow the device without a frame being
 * run. The touch test also taps, so it does need frames to deliver its queued events.
 */
#include "engine/ui/Button.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UiFixture.h"

#include <cmath>

namespace uitest {
namespace {

using engine::Rect;
using LayoutTest = UiFixture;

void ExpectRect(Rect got, Rect want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

TEST_F(LayoutTest, CanvasScalesTheReferenceLayoutToTheScreen) {
    struct Case {
        int w, h;
        float match, scale;
    } cases[] = {{1280, 720, 0.5f, 1},
                 {2560, 1440, 0.5f, 2},
                 {1280, 1440, 0, 1},
                 {1280, 1440, 1, 2},
                 {2340, 1080, 0.5f, std::sqrt((2340 / 1280.f) * (1080 / 720.f))}};
    // The match value blends the width and height ratios against 1280x720: 0 takes the width, 1
    // the height, and 0.5 their geometric mean. At 1280x1440 the ratios are 1 and 2, so the match
    // alone decides the scale.
    for (const auto& c : cases) {
        engine.device.screenWidth = c.w;
        engine.device.screenHeight = c.h;
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << c.w << "x" << c.h;
    }
}

TEST_F(LayoutTest, AnchorsPlaceElementsInTheirParentAndScaleWithTheScreen) {
    // Bottom-right corner button, 80 units in from both edges.
    auto* corner = Element("corner", {1, 0}, {100, 100}, {-80, 80});
    auto* panel = Element("panel", {0.5f, 0.5f}, {400, 200});
    auto* inner = engine.CreateObject("inner", panel);
    inner->AddComponent<engine::RectTransform>()->Stretch(10);
    auto rt = [](engine::SceneObject* o) { return o->GetComponent<engine::RectTransform>(); };

    // The anchor is the point (1280, 0) and y grows upward. The offset puts the centre at (1200,
    // 80), and half the size takes the rectangle's origin to (1150, 30).
    ExpectRect(rt(corner)->ScreenRect(), {1280 - 80 - 50, 80 - 50, 100, 100});
    ExpectRect(rt(inner)->ScreenRect(), {640 - 200 + 10, 360 - 100 + 10, 380, 180});
    engine.device.screenWidth = 2560;
    engine.device.screenHeight = 1440;
    ExpectRect(rt(corner)->ScreenRect(), {2 * (1280 - 130), 2 * 30, 200, 200});
    // A transform scale grows the element and its children about its pivot (a label popping).
    engine.device.screenWidth = 1280;
    engine.device.screenHeight = 720;
    // About its centre (640, 360) the 400x200 panel becomes 800x400, and the inner margin of 10
    // grows to 20.
    panel->transform().SetLocalScale({2, 2, 1});
    ExpectRect(rt(panel)->ScreenRect(), {640 - 400, 360 - 200, 800, 400});
    ExpectRect(rt(inner)->ScreenRect(), {640 - 400 + 20, 360 - 200 + 20, 760, 360});
}

TEST_F(LayoutTest, SmallButtonsOnAPhoneStillGetA48dpTouchTarget) {
    engine.device.screenWidth = 2340; // a phone held sideways, 440 dpi
    engine.device.screenHeight = 1080;
    engine.device.dpi = 440;
    auto* button = Control<engine::Button>("tiny", {0.5f, 0.5f}, {40, 40});
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // 48 dp at 440 dpi is 132 px, while the button is drawn about 66 px wide. The near miss below
    // lies 64 px from the centre, outside the picture but inside the target.
    const float minPx = 48 * 440 / 160.0f;
    Rect hit = button->HitRect();
    EXPECT_GE(hit.width, minPx - 1e-3f);
    EXPECT_GE(hit.height, minPx - 1e-3f);
    EXPECT_LT(button->sceneObject()->GetComponent<engine::RectTransform>()->ScreenRect().width, minPx);
    // A finger just outside the drawn button, within the touch target, presses it.
    Vector2 nearMiss = Center(button) + Vector2{minPx / 2 - 2, 0};
    Tap(1, nearMiss);
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace uitest
