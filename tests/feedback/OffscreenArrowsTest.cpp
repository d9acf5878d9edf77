// The arrows at the screen's edge that point at a warned attacker out of sight.
#include "FeedbackArena.h"

#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "feedback/OffscreenArrows.h"

#include <gtest/gtest.h>

#include <cmath>

namespace feedbacktest {
namespace {

// Placement is worked out from a camera and a screen size alone, so a bare engine is enough here.
TEST(OffscreenArrows, AnArrowPointsAtAWarnedAttackerOutOfSight) {
    engine::Engine e;
    auto* o = e.CreateObject("cam");
    auto* cam = o->AddComponent<engine::Camera>();
    const engine::Vector2 screen{1280, 720};
    // An empty result means that no arrow is needed.
    EXPECT_FALSE(feedback::OffscreenArrows::PlacementFor(*cam, {0, 0, 10}, screen)); // in sight

    // Forty units to the side and five ahead is about 83 degrees off the view axis, well outside
    // the picture.
    auto right = feedback::OffscreenArrows::PlacementFor(*cam, {40, 0, 5}, screen);
    ASSERT_TRUE(right);
    EXPECT_NEAR(right->pixel.x, 1280 - feedback::OffscreenArrows::kEdgeMargin, 1);
    // Zero degrees points up and negative angles turn clockwise, so right is -90.
    EXPECT_NEAR(right->degrees, -90, 8); // pointing right

    // A point behind the camera comes out mirrored in a plain projection, which could send the
    // arrow to the wrong edge. This one is slightly below the camera and belongs at the bottom,
    // where pixel y is small.
    auto behind = feedback::OffscreenArrows::PlacementFor(*cam, {0, -1, -5}, screen);
    ASSERT_TRUE(behind);
    EXPECT_NEAR(behind->pixel.y, feedback::OffscreenArrows::kEdgeMargin, 1); // bottom edge
    // 180 and -180 are the same direction, hence the absolute value.
    EXPECT_NEAR(std::fabs(behind->degrees), 180, 1);                         // pointing down
}

TEST(OffscreenArrows, AnArrowShowsOnlyWhileTheAttackerIsOutOfSight) {
    Arena a({{0, 0, 5}, {3, 0, 5}});
    engine::SceneObject* canvas = GiveCanvas(a.e);
    auto* arrows =
        AddWired<feedback::OffscreenArrows>(a.e, "offscreenArrows", [&](feedback::OffscreenArrows& c) {
            for (int i = 0; i < 2; ++i) {
                auto* arrow = a.e.CreateObject("arrow" + std::to_string(i), canvas);
                arrow->AddComponent<engine::RectTransform>()->Place({0.5f, 0.5f}, {60, 60});
                auto* image = arrow->AddComponent<engine::Image>();
                // Both images start switched off, so an arrow seen later was switched on by the
                // component.
                image->SetEnabled(false);
                auto* pointer = a.e.CreateObject("pointer", arrow);
                pointer->AddComponent<engine::RectTransform>()->Place({0.5f, 1}, {20, 20});
                pointer->AddComponent<engine::Image>()->SetEnabled(false);
                c.arrows.emplace_back(image);
            }
        });
    rumbo::EnemyScript* enemy = a.enemies[0];
    enemy->SetAttack();
    // Behind the camera.
    const Vector3 eye = engine::Camera::main()->transform().position();
    const Vector3 back = engine::Camera::main()->transform().forward() * -3.0f;
    // Three units back along the view, then dropped to the ground at height 0.
    enemy->transform().SetPosition({eye.x + back.x, 0, eye.z + back.z});
    a.Step();
    EXPECT_TRUE(arrows->arrows[0]->enabled());
    EXPECT_FALSE(arrows->arrows[1]->enabled()) << "one arrow per warned attacker";
    enemy->StopMoving();
    // The enemy is still out of sight; the arrow goes because the warning has ended.
    a.combat->OnCounterAttack.Invoke(enemy);
    a.Step();
    EXPECT_FALSE(arrows->arrows[0]->enabled());
}

} // namespace
} // namespace feedbacktest
